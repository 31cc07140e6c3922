#include "world/WorldFixture.h"

#include "core/DataFilesFixture.h"
#include "render/CBigMobComponent.h"
#include "render/LightLevels.h"
#include "gump/CGumpManager.h"
#include "windows/CRadarGump.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/WorldWriter.h"

#include <algorithm>
#include <cmath>

namespace {
using worldtest::AddStatic;
using worldtest::MapFn;
using worldtest::Statics;

class MapManagerTest : public worldtest::WorldTest {
protected:
    // A static that blocks sight (flag 0x40) and stands 10 high.
    CObj* Blocker(int x, int y, int z = 0) {
        Item(0x0100).flags = TileFlag::BlocksSight;
        Item(0x0100).height = 10;
        CObj* o = NewStaticObj(0x0100);
        o->AddToWorld(x, y, z);
        return o;
    }
    int LandTilesIn(int x, int y) {
        int n = 0;
        for (CDrawItem* i : Cell(x, y))
            if (i->IsLand() && i->locX == x && i->locY == y) ++n;
        return n;
    }
    CDrawItem* LandAt(int x, int y) {
        for (CDrawItem* i : Cell(x, y))
            if (i->IsLand() && i->locX == x && i->locY == y) return i;
        return nullptr;
    }
};

TEST_F(MapManagerTest, DistanceWrapsOnTheTorusOnly) {
    struct Case {
        MapPoint a, b;
        int expected;
    } cases[] = {
        {{5110, 10}, {5, 4091}, 15},     // wrapped in both axes
        {{5110, 10}, {5125, 10}, 9999},  // one point beyond the torus
        {{5125, 10}, {5110, 10}, 9999},
        {{5200, 10}, {5300, 30}, 100},   // both beyond: plain differences
        {{5200, 0}, {6100, 4000}, 4000}, // no wrap out there
        {{-5, 10}, {5110, 10}, 5},       // seam-corrected x (5115)
        {{-10, 0}, {5115, 0}, 5},        // raw difference beyond 5120: reduced first
        {{0, -10}, {0, 4095}, 9},        // seam-corrected y (4086)
        {{100, 100}, {103, 98}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapManager::GetDistance(c.a, c.b), c.expected) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_EQ(MapManager::GetDistanceTo(MapPoint{5110, 10}, 5, 4091), 15);
}

// While the centre stands just west of the seam, an object reported at x <= 18 is placed at
// x + 5120: measured from its cell on the torus, it is a neighbour, not a point beyond it.
TEST_F(MapManagerTest, DistanceFromSeamCorrectedPlacesStaysCorrect) {
    struct Case {
        int centerX;
        MapPoint a, b;
        int expected;
    } cases[] = {
        {5110, {5110, 10}, {5123, 10}, 13},  // reported at x 3: 5110 to 5119 and on to 3
        {5110, {5123, 12}, {5110, 10}, 13},  // either order
        {5110, {5119, 10}, {5120, 10}, 1},   // reported at x 0, one step east
        {5110, {5110, 10}, {5138, 10}, 28},  // the farthest the correction places (x 18)
        {5110, {5110, 10}, {5139, 10}, 9999}, // farther out: never a corrected place
        {5110, {5110, 4090}, {5121, 4100}, 11}, // corrected in both axes (y 4)
        {5101, {5101, 10}, {5123, 10}, 9999}, // the correction does not act from here
        {0, {5110, 10}, {5125, 10}, 9999},     // centre elsewhere: beyond the torus
        {5200, {5110, 10}, {5125, 10}, 9999},  // centre beyond the torus
    };
    for (const Case& c : cases) {
        MapManager::centerX = c.centerX;
        EXPECT_EQ(MapManager::GetDistance(c.a, c.b), c.expected)
            << c.centerX << ": " << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }

    // The whole way: a mobile reported across the seam is found near the player.
    MapManager::centerX = 5110;
    MapManager::centerY = 10;
    CObjectManager::HandleMove(0x00000321, 400, 0, 0, 3, 10, 0, 0, 0, 0);
    CObj* m = CObjectManager::GetObjectBySerial(0x00000321);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->locX, 5123);
    EXPECT_EQ(MapManager::GetDistance(MapPoint{5110, 10}, MapPoint{m->locX, m->locY}), 13);
    m->Release();
    MapManager::centerX = MapManager::centerY = 0;
}

TEST_F(MapManagerTest, WrapIsATrueModulo) {
    EXPECT_EQ(MapManager::WrapX(-1), 5119);
    EXPECT_EQ(MapManager::WrapX(-5120), 0);
    EXPECT_EQ(MapManager::WrapX(-5121), 5119);
    EXPECT_EQ(MapManager::WrapX(5125), 5);
    EXPECT_EQ(MapManager::WrapY(-18), 4078);
    EXPECT_EQ(MapManager::WrapY(4100), 4);
}

TEST_F(MapManagerTest, LandOutsideTheMapAndCornersAtTheEdges) {
    MapFn() = [](int x, int y, uint16_t* land, int8_t* z) {
        *land = uint16_t(x == 6143 ? 7 : 3);
        if (x == 6143 && y == 0) *z = 11;
        if (x == 0 && y == 0) *z = 22;
        if (x == 0 && y == 1) *z = 33;
        if (x == 6143 && y == 1) *z = 44;
        if (x == 10 && y == 4095) *z = 5;
        if (x == 11 && y == 0) *z = 6;
        if (x == 10 && y == 0) *z = 7;
    };
    for (auto [x, y] : {std::pair{6144, 0}, {-1, 0}, {0, -1}, {0, 4096}, {-5, -5}})
        EXPECT_EQ(MapManager::GetLandTile(x, y), 0x8001) << x << "," << y;
    EXPECT_EQ(MapManager::GetLandTile(6143, 0), 7);

    const int8_t* c = MapManager::GetCornerHeights(6143, 0);
    EXPECT_EQ(c[0], 11);
    EXPECT_EQ(c[1], 22); // (0, 0): the corner wraps at 6144, not at 5120
    EXPECT_EQ(c[2], 33); // (0, 1)
    EXPECT_EQ(c[3], 44);
    c = MapManager::GetCornerHeights(10, 4095);
    EXPECT_EQ(c[0], 5);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 6); // (11, 0)
    EXPECT_EQ(c[3], 7); // (10, 0)
    c = MapManager::GetCornerHeights(6144, 3);
    EXPECT_EQ(c[0] | c[1] | c[2] | c[3], 0);
}

// The 3 x 3 read that lights a slope gives each cell what GetCornerHeights gives it, at the
// map's corners and edges too; inside the map it reads each cell once.
TEST_F(MapManagerTest, CornerHeightsAroundMatchTheCellByCellRead) {
    static int reads = 0;
    MapFn() = [](int x, int y, uint16_t* land, int8_t* z) {
        ++reads;
        *land = 3;
        *z = int8_t((x * 7 + y * 13) % 101 - 50);
    };
    const std::pair<int, int> places[] = {{100, 200}, {0, 0},    {6143, 4095}, {6143, 0}, {0, 4095},
                                          {-1, 10},   {6144, 5}, {10, -1},     {10, 4096}, {5119, 4095},
                                          {5120, 7},  {-2, -2}};
    for (auto [x, y] : places) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        int8_t around[3][3][4];
        reads = 0;
        MapManager::GetCornerHeightsAround(x, y, around);
        // Inside, the 4 x 4 cells once each; at an edge, no more than the inside cells' corners.
        int inside = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) inside += x + i >= 0 && x + i < 6144 && y + j >= 0 && y + j < 4096;
        EXPECT_EQ(reads, inside == 9 ? 16 : 4 * inside);
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int8_t* want = MapManager::GetCornerHeights(x + i, y + j);
                for (int k = 0; k < 4; ++k) EXPECT_EQ(around[j + 1][i + 1][k], want[k]) << i << "," << j << " " << k;
            }
    }
}

TEST_F(MapManagerTest, LandTilesAcrossTheSeamKeepTheirPlace) {
    MapFn() = [](int x, int, uint16_t* land, int8_t* z) {
        *land = uint16_t(100 + x % 7);
        *z = 0;
    };
    MapManager::centerX = 3;
    MapManager::centerY = 100;
    MapManager::CreateLandTile(-15, 100);
    CDrawItem* t = LandAt(-15, 100);
    ASSERT_NE(t, nullptr);
    // Read from map cell 5105 (5105 % 7 = 2), listed at x = -15.
    EXPECT_EQ(static_cast<CLandTile*>(t)->graphic, 102);
    EXPECT_FALSE(t->IsStretchedLand());

    MapManager::centerX = 5125;
    MapManager::CreateLandTileBounded(5110, 100);
    t = LandAt(5110, 100);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<CLandTile*>(t)->graphic, 580);
    MapManager::CreateLandTileBounded(5130, 100);
    EXPECT_EQ(static_cast<CLandTile*>(LandAt(5130, 100))->graphic, 100 + 5130 % 7);
}

TEST_F(MapManagerTest, FlatOrStretchedByCornersAndNeighbours) {
    Land(5).texture = 1; // textured land
    Land(6).texture = 0; // never stretched
    static std::map<std::pair<int, int>, int> heights;
    heights.clear();
    MapFn() = [](int x, int y, uint16_t* land, int8_t* z) {
        *land = uint16_t(x >= 200 ? 6 : 5);
        auto it = heights.find({x, y});
        *z = int8_t(it == heights.end() ? 0 : it->second);
    };

    // All 16 cells of the 4 x 4 around (100, 100) flat: flat.
    MapManager::CreateLandTile(100, 100);
    EXPECT_FALSE(LandAt(100, 100)->IsStretchedLand());

    // One neighbour two after the cell in both axes differs: stretched at the common height.
    heights[{52, 52}] = 9;
    MapManager::CreateLandTile(50, 50);
    ASSERT_TRUE(LandAt(50, 50)->IsStretchedLand());
    EXPECT_EQ(LandAt(50, 50)->z, 0);

    // A cell three after lies outside the 4 x 4: flat.
    heights[{73, 70}] = 9;
    MapManager::CreateLandTile(70, 70);
    EXPECT_FALSE(LandAt(70, 70)->IsStretchedLand());

    // Corners that differ: stretched at (c0 + c1 + c2 + c3) >> 2 = (0 + 8 + 0 - 3) >> 2 = 1.
    heights[{31, 30}] = 8;
    heights[{30, 31}] = -3;
    MapManager::CreateLandTile(30, 30);
    ASSERT_TRUE(LandAt(30, 30)->IsStretchedLand());
    EXPECT_EQ(LandAt(30, 30)->z, 1);
    auto* s = static_cast<CStretchedLandTile*>(LandAt(30, 30));
    EXPECT_EQ(s->cornerZ[1], 8);
    EXPECT_EQ(s->cornerZ[3], -3);
    // Negative sums shift arithmetically: (-1 + 0 + 0 + 0) >> 2 = -1.
    heights[{10, 10}] = -1;
    MapManager::CreateLandTile(10, 10);
    EXPECT_EQ(LandAt(10, 10)->z, -1);

    // Without a texture the tile is flat at corner 0 whatever the corners say.
    heights[{201, 200}] = 12;
    heights[{200, 200}] = 4;
    MapManager::CreateLandTile(200, 200);
    EXPECT_FALSE(LandAt(200, 200)->IsStretchedLand());
    EXPECT_EQ(LandAt(200, 200)->z, 4);

    // Next to the map's edge the 4 x 4 leaves the map: flat.
    MapManager::CreateLandTile(0, 300);
    EXPECT_FALSE(LandAt(0, 300)->IsStretchedLand());
}

TEST_F(MapManagerTest, FlatStretchedTileIsLitFromStraightAbove) {
    const int8_t flat[4] = {0, 0, 0, 0};
    CStretchedLandTile* t = NewStretchedLandTile(5, LandLocation{100, 100, 0}, flat);
    ASSERT_NE(t, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t->cornerLight[k], 23 * 256 / 1000);
    EXPECT_EQ(t->backFacing, 0);
    EXPECT_EQ(t->triangleTop[0], t->triangles[0][0]);
    EXPECT_EQ(t->triangleTop[1], t->triangles[1][0]);
    t->Release();
    const int8_t steepBack[4] = {0, 0, 11, 0};
    t = NewStretchedLandTile(5, LandLocation{100, 100, 0}, steepBack);
    EXPECT_EQ(t->backFacing, 1);
    t->Release();
}

// A stretched tile answers its altitudes from its corners and is keyed by its centre: with
// corners 0, 0, 20, 4 the split runs 1-3 (|0 - 4| < |0 - 20|), so the centre is (0 + 4) / 2 = 2,
// while the corners' average z is 6.
TEST_F(MapManagerTest, StretchedLandIsKeyedAndMeasuredByItsCorners) {
    const int8_t corners[4] = {0, 0, 20, 4};
    CStretchedLandTile* t = NewStretchedLandTile(5, LandLocation{100, 100, 6}, corners);
    EXPECT_EQ(t->GetTopZ(), 2);
    EXPECT_EQ(t->GetBottomZ(), 0);
    // Toward a corner (odd directions) its height; toward an edge (even) the edge's middle.
    struct Toward {
        int dir, z;
    } towards[] = {{1, 0}, {3, 20}, {5, 4}, {7, 0}, {0, 0}, {2, 10}, {4, 12}, {6, 2}};
    for (const Toward& w : towards) EXPECT_EQ(t->GetZToward(w.dir), w.z) << w.dir;
    t->AddToDrawList();
    EXPECT_EQ(t->drawKey, 1);
    t->Release();
}

TEST_F(MapManagerTest, SlopesAreLitByTheirCornerNormals) {
    // z rising by one per cell eastwards: every cell's normal is (-88, -88, 968), of length
    // 975.97; scaled to 256 that is (-23, -23, 253), lit (-2300 + 690 + 5819) / 1000 = 4.
    static int sign = 1;
    MapFn() = [](int x, int, uint16_t* land, int8_t* z) {
        *land = 5;
        *z = int8_t(sign * (x - 100));
    };
    const int8_t rising[4] = {0, 1, 1, 0};
    CStretchedLandTile* t = NewStretchedLandTile(5, LandLocation{100, 100, 0}, rising);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t->cornerLight[k], 4) << k;
    // |c1 - c3| = 1 >= |c0 - c2| = 1: split along 0-2, the higher corner first found on top.
    EXPECT_EQ(t->triangles[0][0], 0);
    EXPECT_EQ(t->triangles[0][2], 2);
    EXPECT_EQ(t->triangleTop[0], 1);
    EXPECT_EQ(t->triangleTop[1], 2);
    t->Release();
    // Falling eastwards: (23, 23, 253), lit (2300 - 690 + 5819) / 1000 = 7.
    sign = -1;
    const int8_t falling[4] = {0, -1, -1, 0};
    t = NewStretchedLandTile(5, LandLocation{100, 100, 0}, falling);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t->cornerLight[k], 7) << k;
    t->Release();
    sign = 1;
}

// Uneven ground: each corner of a slope takes the mean normal of the four cells that meet at it
// (corner 0 at (x, y) is shared by cells (x - 1, y - 1) to (x, y), corner 2 at (x + 1, y + 1)
// by (x, y) to (x + 1, y + 1)), worked out here from the heights.
TEST_F(MapManagerTest, UnevenSlopesAreLitCornerByCorner) {
    static int pattern = 0;
    MapFn() = [](int x, int y, uint16_t* land, int8_t* z) {
        *land = 5;
        const int h[3] = {(x * x * 3 + y * 7) % 23 - 11, (x * 5 - y * y) % 17, (x * y) % 9 * 4 - 16};
        *z = int8_t(h[pattern]);
    };
    auto Z = [](int x, int y) {
        uint16_t land;
        int8_t z;
        MapFn()(x, y, &land, &z);
        return int(z);
    };
    auto Light = [&](int cornerX, int cornerY) {
        int vx = 0, vy = 0;
        for (int cy = cornerY - 1; cy <= cornerY; ++cy)
            for (int cx = cornerX - 1; cx <= cornerX; ++cx) {
                vx += 88 * (Z(cx, cy + 1) - Z(cx + 1, cy));
                vy += 88 * (Z(cx, cy) - Z(cx + 1, cy + 1));
            }
        vx >>= 2;
        vy >>= 2;
        const double len = std::sqrt(double(vx) * vx + double(vy) * vy + 968.0 * 968.0);
        const int light = (100 * int(vx * 256.0 / len) - 30 * int(vy * 256.0 / len) + 23 * int(968 * 256.0 / len)) / 1000;
        return std::clamp(light, 0, 15);
    };
    int distinct = 0;
    for (pattern = 0; pattern < 3; ++pattern)
        for (auto [x, y] : {std::pair{100, 100}, {101, 97}, {2000, 3001}}) {
            SCOPED_TRACE(std::to_string(pattern) + " " + std::to_string(x) + "," + std::to_string(y));
            const int8_t corners[4] = {int8_t(Z(x, y)), int8_t(Z(x + 1, y)), int8_t(Z(x + 1, y + 1)),
                                       int8_t(Z(x, y + 1))};
            CStretchedLandTile* t = NewStretchedLandTile(5, LandLocation{int16_t(x), int16_t(y), 0}, corners);
            const int want[4] = {Light(x, y), Light(x + 1, y), Light(x + 1, y + 1), Light(x, y + 1)};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(t->cornerLight[k], want[k]) << k;
            distinct += want[0] != want[1] || want[1] != want[2] || want[2] != want[3];
            t->Release();
        }
    EXPECT_GT(distinct, 5);  // the corners do differ, so a corner given another's cells shows
    pattern = 0;
}

TEST_F(MapManagerTest, RefreshFillsTheViewOnceAndReleasesWhatLeft) {
    MapManager::centerX = 1000;
    MapManager::centerY = 1000;
    const long before = MapManager::landTilesCreated;
    MapManager::Refresh();
    EXPECT_EQ(MapManager::landTilesCreated - before, 37 * 37);
    for (auto [x, y] : {std::pair{982, 982}, {1018, 1018}, {1000, 1000}, {982, 1018}}) EXPECT_EQ(LandTilesIn(x, y), 1);
    EXPECT_EQ(LandTilesIn(981, 1000), 0);
    MapManager::Refresh();
    EXPECT_EQ(MapManager::landTilesCreated - before, 37 * 37);

    // One step east: one new column of 37 tiles.
    MapManager::centerX = 1001;
    MapManager::Refresh();
    EXPECT_EQ(MapManager::landTilesCreated - before, 37 * 38);
}

// What a land tile holds once listed: graphic, place, slope, light, key and picture.
std::vector<int> LandRecord(const CDrawItem* t) {
    std::vector<int> r{t->locX, t->locY, t->z, t->drawKey, t->screenRect.left, t->screenRect.top,
                       t->screenRect.right, t->screenRect.bottom, t->IsStretchedLand()};
    if (!t->IsStretchedLand()) {
        r.push_back(static_cast<const CLandTile*>(t)->graphic);
        return r;
    }
    const auto* s = static_cast<const CStretchedLandTile*>(t);
    r.push_back(s->graphic);
    r.push_back(s->backFacing);
    for (int k = 0; k < 4; ++k) r.insert(r.end(), {s->cornerZ[k], s->cornerLight[k]});
    for (int i = 0; i < 2; ++i) r.insert(r.end(), {s->triangles[i][0], s->triangles[i][1], s->triangles[i][2], s->triangleTop[i]});
    return r;
}

TEST_F(MapManagerTest, RefreshMakesTheTilesOfTheCellByCellPathEverywhere) {
    for (int id = 1; id < 12; id += 2) Land(id).texture = uint16_t(id);
    static long reads = 0;
    // Flat patches (flat tiles, and flat ones stretched by a neighbour at their rim) among
    // uneven ground, land ids 1..11 of which the odd ones are textured.
    MapFn() = [](int x, int y, uint16_t* land, int8_t* z) {
        ++reads;
        *land = uint16_t(1 + (x * 3 + y * 5 + 1100) % 11);
        *z = (x % 13 < 6 && y % 11 < 5) ? 2 : int8_t((x * 7 + y * 13 + 8000) % 41 - 20);
    };
    const auto view = [&]() {
        std::vector<std::vector<int>> v;
        for (int y = MapManager::centerY - 18; y <= MapManager::centerY + 18; ++y)
            for (int x = MapManager::centerX - 18; x <= MapManager::centerX + 18; ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                EXPECT_EQ(LandTilesIn(x, y), 1);
                if (CDrawItem* t = LandAt(x, y)) v.push_back(LandRecord(t));
            }
        return v;
    };
    struct Case {
        int x, y, dx, dy;
    };
    // Inside, at the map's edges and corners, on both sides of the seam, beyond it (no wrap),
    // at the last row that wraps, centres outside the map (wrapped onto the torus: the light
    // of a slope is read at its unwrapped place), and steps that leave a strip.
    const Case cases[] = {{1000, 1000, 0, 0},  {1000, 1000, 3, 0},  {1000, 1000, -2, 5}, {0, 0, 0, 0},
                          {18, 19, 1, 1},      {19, 20, 0, 0},      {5119, 100, 0, 0},   {5100, 200, 2, 0},
                          {5101, 4077, 0, 1},  {3, 4095, 0, 0},     {100, 4078, 0, -1},  {5120, 300, 0, 0},
                          {5125, 100, 1, 0},   {5138, 4080, 0, 0},  {6130, 10, 0, 0},    {6141, 4094, -1, 0},
                          {6150, 2000, 0, 0},  {-5, 2000, 0, 0},    {2000, -10, 0, 3},   {2000, 4100, 0, 0},
                          {-3000, -1000, 0, 0}, {-30, 500, 2, 0},   {1000, 4200, 0, 1},  {5140, 4200, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " +" + std::to_string(c.dx) + "," +
                     std::to_string(c.dy));
        MapManager::centerX = c.x;
        MapManager::centerY = c.y;
        MapManager::Refresh();
        MapManager::centerX = c.x + c.dx;
        MapManager::centerY = c.y + c.dy;
        MapManager::Refresh();
        const auto refreshed = view();
        PurgeDrawTable();
        for (int y = MapManager::centerY - 18; y <= MapManager::centerY + 18; ++y)
            for (int x = MapManager::centerX - 18; x <= MapManager::centerX + 18; ++x)
                if (MapManager::centerX < MapManager::kWrapWidth) MapManager::CreateLandTile(x, y);
                else MapManager::CreateLandTileBounded(x, y);
        EXPECT_EQ(refreshed, view());
        PurgeDrawTable();
    }

    // Inside the map a whole view reads its 37 x 37 cells and the 3 around once each (one by
    // one: 5 a flat tile, 21 a sloped one), a step of three columns 3 + 3 columns of 40.
    MapManager::centerX = 3000;
    MapManager::centerY = 3000;
    reads = 0;
    MapManager::Refresh();
    EXPECT_EQ(reads, 40 * 40);
    MapManager::centerX = 3003;
    reads = 0;
    MapManager::Refresh();
    EXPECT_EQ(reads, 6 * 40);
}

TEST_F(MapManagerTest, StaticsFollowTheSixBySixWindow) {
    // Window of centre (100, 100): first block ((100 - 18) >> 3) = 10, blocks 10..15.
    AddStatic(80, 80, 0, 0x0064);   // block (10, 10): inside
    AddStatic(127, 127, 5, 0x0065); // block (15, 15): inside
    AddStatic(128, 100, 0, 0x0066); // block (16, 12): outside
    AddStatic(81, 81, 2, 0x4005);   // a graphic past 0x3FFF becomes 1
    MapManager::centerX = MapManager::centerY = 100;
    MapManager::LoadStatics();
    std::vector<CObj*> placed;
    for (CObj* o = CObjectManager::worldObjects.head; o; o = o->worldLinks.next) placed.push_back(o);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->graphic, 0x0064);
    EXPECT_EQ(placed[0]->locX, 80);
    EXPECT_EQ(placed[1]->graphic, 1);
    EXPECT_EQ(placed[2]->graphic, 0x0065);
    EXPECT_EQ(placed[2]->z, 5);
    EXPECT_EQ(MapManager::staticsBlocksLoaded > 0, true);

    // The same window again reads nothing.
    const long loads = MapManager::staticsBlocksLoaded;
    MapManager::LoadStatics();
    EXPECT_EQ(MapManager::staticsBlocksLoaded, loads);

    // Eight cells east: blocks 11..16; block 10's statics go, block 16's come, none twice.
    MapManager::centerX = 108;
    MapManager::LoadStatics();
    EXPECT_EQ(MapManager::staticsBlocksLoaded - loads, 6);
    std::vector<int> graphics;
    for (CObj* o = CObjectManager::worldObjects.head; o; o = o->worldLinks.next) graphics.push_back(o->graphic);
    EXPECT_EQ(graphics, (std::vector<int>{0x0065, 0x0066}));
}

TEST_F(MapManagerTest, StaticsBadRecordsAndMapEdges) {
    // A record whose x lies outside its block is dropped with a report; a short item's tail
    // (not a whole record) is ignored.
    auto& b = Statics()[10 * 512 + 10];
    const uint8_t bad[7] = {0x64, 0, 9, 0, 0, 0, 0};
    b.insert(b.end(), bad, bad + 7);
    AddStatic(82, 82, 0, 0x0064);
    b.push_back(0x12);
    // Near the origin the window reaches blocks -2..3: the negative ones are skipped.
    AddStatic(3, 3, 0, 0x0070);
    MapManager::centerX = MapManager::centerY = 100;
    MapManager::LoadStatics();
    EXPECT_EQ(CObjectManager::worldObjects.Count(), 1);
    EXPECT_TRUE(Saw("MapManager::LoadStatics"));
    MapManager::centerX = MapManager::centerY = 2;
    MapManager::LoadStatics();
    ASSERT_EQ(CObjectManager::worldObjects.Count(), 1);
    EXPECT_EQ(CObjectManager::worldObjects.head->graphic, 0x0070);
}

TEST_F(MapManagerTest, ScrollAcrossTheSeamShiftsEveryItem) {
    MapManager::centerX = 5119;
    MapManager::centerY = 100;
    CObj* a = NewStaticObj(0x0064);
    a->AddToWorld(5117, 100, 0);
    CObj* b = NewStaticObj(0x0064);
    b->AddToWorld(5130, 101, 0); // a seam-corrected neighbour
    MapManager::Scroll(1, 0, 7);
    EXPECT_EQ(MapManager::centerX, 0);
    EXPECT_EQ(MapManager::centerZ, 7);
    EXPECT_EQ(a->locX, -3);
    EXPECT_EQ(b->locX, 10);
    EXPECT_TRUE(a->inDrawList);
    const auto cell = Cell(-3, 100);
    EXPECT_NE(std::find(cell.begin(), cell.end(), a), cell.end());
    EXPECT_EQ(a->diagonal, -3 + 100);

    MapManager::Scroll(-1, 0, 0);
    EXPECT_EQ(MapManager::centerX, 5119);
    EXPECT_EQ(a->locX, 5117);

    MapManager::centerY = 4095;
    MapManager::Scroll(0, 1, 0);
    EXPECT_EQ(MapManager::centerY, 0);
    EXPECT_EQ(a->locY, 100 - 4096);

    // Beyond x 5120 nothing wraps.
    MapManager::centerX = 6143;
    MapManager::Scroll(1, 0, 0);
    EXPECT_EQ(MapManager::centerX, 6144);
}

// A corpse-like figure tall enough to be cut into slices in the cells below it.
class SlicedFigure : public CContainerObj {
public:
    int pictureBottom = 150; // a new frame of another height changes it between listings
    void CalcScreenRect() override {
        screenRect = ClipRect{100, 0, 140, pictureBottom};
        cellShift = 0;
        bandTop = 40;
    }
    void AddToDrawList() override { ListFigure(this, locX, locY, 1, true); }
    void RemoveFromDrawList() override { UnlistFigure(this, locX, locY, "mismatch", false); }
};

// Relisting a figure places its slices again; the shift must not list them a second time.
TEST_F(MapManagerTest, ScrollAcrossTheSeamRelistsSlicedFiguresOnce) {
    MapManager::centerX = 5119;
    MapManager::centerY = 100;
    SlicedFigure fig;
    fig.locX = 5117;
    fig.locY = 100;
    fig.AddToDrawList();
    ASSERT_NE(fig.bigMobComponents, nullptr);
    MapManager::Scroll(1, 0, 0);
    EXPECT_EQ(fig.locX, -3);
    int slices = 0, inTable = 0;
    for (CBigMobComponent* c = fig.bigMobComponents; c; c = c->nextMobComp) {
        ++slices;
        EXPECT_EQ(c->owner, &fig);
        // Band g sits g cells further down (slices keep table cells, 0 to 63).
        const int g = (c->locX - fig.locX) & 63;
        EXPECT_GE(g, 1);
        EXPECT_LE(g, 3);
        EXPECT_EQ((c->locY - fig.locY) & 63, g);
    }
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col)
            for (CDrawItem* i = DrawCellHeadByIndex(col, row); i; i = i->nextDraw) inTable += i->IsBigMobComponent();
    EXPECT_EQ(slices, 3); // bands [40, 84), [84, 128), [128, 150)
    EXPECT_EQ(inTable, 3);
    fig.RemoveFromDrawList();
    // Out of the table; the figure keeps its slices for the next listing.
    inTable = 0;
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col)
            for (CDrawItem* i = DrawCellHeadByIndex(col, row); i; i = i->nextDraw) inTable += i->IsBigMobComponent();
    EXPECT_EQ(inTable, 0);
    for (CBigMobComponent* c = fig.bigMobComponents; c; c = c->nextMobComp) EXPECT_FALSE(c->inDrawList);
}

// A figure relisted by the shift with a picture of another height: a shorter one releases its
// surplus slices at once, so the shift must not hold on to them (under ASan a freed slice read
// here is a failure); a taller one gets new slices. Each band is listed once.
TEST_F(MapManagerTest, ScrollAcrossTheSeamWithAFigureOfNewHeightKeepsNoFreedSlice) {
    struct Case {
        int bottomBefore, bottomAfter, slicesAfter;
    } cases[] = {
        {150, 100, 2}, // bands [40, 84), [84, 100)
        {150, 60, 1},  // [40, 60)
        {100, 150, 3}, // [40, 84), [84, 128), [128, 150)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bottomBefore) + " to " + std::to_string(c.bottomAfter));
        MapManager::centerX = 5119;
        MapManager::centerY = 100;
        SlicedFigure fig;
        fig.pictureBottom = c.bottomBefore;
        fig.locX = 5117;
        fig.locY = 100;
        fig.AddToDrawList();
        fig.pictureBottom = c.bottomAfter;
        MapManager::Scroll(1, 0, 0);
        ASSERT_EQ(MapManager::centerX, 0);
        EXPECT_EQ(fig.locX, -3);
        int slices = 0, inTable = 0;
        for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) {
            ++slices;
            EXPECT_TRUE(s->inDrawList);
            const int band = (s->locX - fig.locX) & 63; // band g lies g cells further down
            EXPECT_GE(band, 1);
            EXPECT_LE(band, c.slicesAfter);
        }
        for (int row = 0; row < 64; ++row)
            for (int col = 0; col < 64; ++col)
                for (CDrawItem* i = DrawCellHeadByIndex(col, row); i; i = i->nextDraw) inTable += i->IsBigMobComponent();
        EXPECT_EQ(slices, c.slicesAfter);
        EXPECT_EQ(inTable, c.slicesAfter);
        fig.RemoveFromDrawList();
    }
}

TEST_F(MapManagerTest, LineOfSightLooksAtTheCellsBetweenOnly) {
    EXPECT_TRUE(MapManager::LineOfSight(5, 5, 0, 5, 5, 0, 0x40));
    Blocker(0, 0);
    Blocker(4, 0);
    EXPECT_TRUE(MapManager::LineOfSight(0, 0, 0, 4, 0, 0, 0x40)); // the ends do not count
    EXPECT_TRUE(MapManager::LineOfSight(0, 0, 0, 1, 0, 0, 0x40)); // adjacent: always clear
    for (int x = 1; x <= 3; ++x) {
        CObj* o = Blocker(x, 0);
        EXPECT_FALSE(MapManager::LineOfSight(0, 0, 0, 4, 0, 0, 0x40)) << x;
        EXPECT_TRUE(MapManager::LineOfSight(0, 0, 0, 4, 0, 0, 0x20)) << "mask shares no bit";
        o->Release();
    }
    // A blocker standing above the line (z 20..29) lets it pass.
    CObj* high = Blocker(2, 0, 20);
    EXPECT_TRUE(MapManager::LineOfSight(0, 0, 0, 4, 0, 0, 0x40));
    high->Release();

    // (0, 0) to (3, 6): steps of (0.5, 1) visit (0,1) (1,2) (1,3) (2,4) (2,5).
    CObj* off = Blocker(1, 1);
    EXPECT_TRUE(MapManager::LineOfSight(0, 0, 0, 3, 6, 0, 0x40));
    off->Release();
    CObj* on = Blocker(1, 3);
    EXPECT_FALSE(MapManager::LineOfSight(0, 0, 0, 3, 6, 0, 0x40));
    on->Release();
}

TEST_F(MapManagerTest, RoofTestHasFourCases) {
    MapFn() = [](int, int, uint16_t* land, int8_t* z) {
        *land = 3;
        *z = 40;
    };
    MapManager::centerX = MapManager::centerY = 500;
    auto refreshAt = [](int z) {
        ClearDirtyRects();
        const int before = wholeViewDirtyCount;
        MapManager::centerZ = z;
        MapManager::Refresh();
        return wholeViewDirtyCount - before;
    };
    refreshAt(30); // the land tiles are made while standing in the open
    ASSERT_EQ(DrawManager::clipRoofs, 0);
    // Under land (16 + 0 < 40), not yet clipping: clip at 16.
    EXPECT_EQ(refreshAt(0), 1);
    EXPECT_EQ(DrawManager::clipRoofs, 1);
    EXPECT_EQ(DrawManager::roofClipZ, 16);
    // Still under, another level: the level moves.
    EXPECT_EQ(refreshAt(4), 1);
    EXPECT_EQ(DrawManager::roofClipZ, 20);
    // Still under, same level: nothing.
    EXPECT_EQ(refreshAt(4), 0);
    // Out from under (30 + 16 >= 40): clipping ends.
    EXPECT_EQ(refreshAt(30), 1);
    EXPECT_EQ(DrawManager::clipRoofs, 0);
    // Out and not clipping: nothing.
    EXPECT_EQ(refreshAt(30), 0);
    EXPECT_EQ(DrawManager::clipRoofs, 0);
}

TEST_F(MapManagerTest, RecenterAndScrollRefreshOnlyWithThePlayerPlaced) {
    const long before = MapManager::landTilesCreated;
    MapManager::Recenter(300, 300, 5, 7);
    EXPECT_EQ(MapManager::centerX, 300);
    EXPECT_EQ(MapManager::centerZ, 5);
    EXPECT_EQ(MapManager::boundsId, 7);
    EXPECT_EQ(MapManager::landTilesCreated, before); // no player: nothing loaded

    auto* me = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(300, 300, 5);
    MapManager::Recenter(-1, 0, 0, 3); // x -1 keeps the centre
    EXPECT_EQ(MapManager::centerX, 300);
    EXPECT_EQ(MapManager::boundsId, 3);
    EXPECT_EQ(MapManager::landTilesCreated, before);
    MapManager::Recenter(300, 300, 5, 3);
    EXPECT_EQ(MapManager::landTilesCreated - before, 37 * 37);
    // An open radar re-renders with every refresh.
    CRadarGump radar;
    CGumpManager::radarGump = &radar;
    const int renders = CRadarGump::renders;
    MapManager::Scroll(0, 1, 5);
    EXPECT_EQ(MapManager::landTilesCreated - before, 37 * 38);
    EXPECT_EQ(CRadarGump::renders, renders + 1);
    CGumpManager::radarGump = nullptr;
    EXPECT_TRUE(me->inDrawList); // the purge of the row that left keeps the player listed
    me->RemoveFromWorld();
    pPlayerObject = nullptr;
    delete me;
}

TEST_F(MapManagerTest, ReachNeedsRangeThreeAndASightLine) {
    auto* me = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = me;
    me->AddToWorld(100, 100, 0);
    MapManager::centerX = MapManager::centerY = 100;
    CDynamicObj* near = NewDynamicObj(0x40000001, 0x0EED, 0);
    near->AddToWorld(103, 100, 0);
    CDynamicObj* far = NewDynamicObj(0x40000002, 0x0EED, 0);
    far->AddToWorld(104, 100, 0);
    EXPECT_TRUE(near->IsInReach());
    EXPECT_FALSE(far->IsInReach());
    // A wall between them, tall enough to cut the line at the player's z + 12.
    Item(0x0100).flags = TileFlag::BlocksSight;
    Item(0x0100).height = 20;
    CObj* wall = NewStaticObj(0x0100);
    wall->AddToWorld(101, 100, 0);
    EXPECT_FALSE(near->IsInReach());
    wall->Release();
    me->RemoveFromWorld();
    pPlayerObject = nullptr;
    delete me;
}

TEST_F(MapManagerTest, PersonalLightCountsWhilePlaced) {
    auto* me = new CPlayerMobile(0x00000001, 400, 0);
    pPlayerObject = me;
    const int level = personalLightLevel;
    CRadarGump radar;
    CGumpManager::radarGump = &radar;
    const int renders = CRadarGump::renders;
    me->SetPersonalLight(4); // not placed: stored only
    EXPECT_EQ(personalLightLevel, level);
    EXPECT_EQ(CRadarGump::renders, renders);
    me->AddToWorld(10, 10, 0);
    EXPECT_EQ(personalLightLevel, level + 4);
    me->SetPersonalLight(6);
    EXPECT_EQ(personalLightLevel, level + 6);
    me->SetPersonalLight(6); // no change: nothing redone
    me->RemoveFromWorld();
    EXPECT_EQ(personalLightLevel, level);
    EXPECT_EQ(CRadarGump::renders, renders + 3); // placed, changed, removed
    CGumpManager::radarGump = nullptr;
    // Other objects have no personal light.
    CObj* lamp = NewStaticObj(0x0A25);
    lamp->SetPersonalLight(9);
    lamp->Release();
    pPlayerObject = nullptr;
    delete me;
    EXPECT_EQ(personalLightLevel, level);
}

// The synthetic world as norvane-mkdata writes it, read back through the cache.
class WorldFilesTest : public DataFilesTest {};

TEST_F(WorldFilesTest, SmallWorldReadsBackThroughTheCache) {
    writeSettings(false);
    ASSERT_TRUE(datagen::WriteCacheDataFiles(path("hd"))); // every other data file the cache maps
    ASSERT_TRUE(datagen::WriteWorldFiles(path("hd")));
    // map0.mul has the map's full size (and holes where nothing was written).
    EXPECT_EQ(std::filesystem::file_size(path("hd/map0.mul")), uint64_t(768) * 512 * 196);
    CApp::hdConfig = 1;
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();

    using namespace datagen::world;
    for (auto [x, y] : {std::pair{kStartX, kStartY}, {RiverX(1030), 1030}, {1036, 1030}, {kOriginX, kOriginY}, {10, 10}})
        EXPECT_EQ(MapManager::GetLandTile(x, y), datagen::WorldLandAt(x, y)) << x << "," << y;
    EXPECT_EQ(MapManager::GetCornerHeights(1036, 1030)[0], datagen::WorldHeightAt(1036, 1030));
    EXPECT_GT(datagen::WorldHeightAt(1036, 1030), 20); // the hill
    EXPECT_EQ(datagen::WorldHeightAt(RiverX(1030) + 1, 1030), kRiverZ);

    // Around the start the statics window holds the yard's wall, the house and its roof.
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    MapManager::startup();
    MapManager::centerX = kStartX;
    MapManager::centerY = kStartY;
    MapManager::LoadStatics();
    int walls = 0, roofs = 0, stairs = 0;
    for (CObj* o = CObjectManager::worldObjects.head; o; o = o->worldLinks.next) {
        walls += o->graphic == kWall.graphic;
        roofs += o->graphic == kRoof.graphic && o->z == kRoofZ;
        stairs += o->graphic == kStairs.graphic;
    }
    EXPECT_GT(walls, 20);
    EXPECT_EQ(roofs, (kHouseX1 - kHouseX0) * (kHouseY1 - kHouseY0));
    EXPECT_EQ(stairs, 4);
    for (int guard = 0; CObjectManager::worldObjects.head && guard < 100000; ++guard)
        CObjectManager::worldObjects.head->Release();
    PurgeDrawTable();
    CObjectManager::FreeTileData();
    EXPECT_TRUE(boxes.empty());
}

} // namespace

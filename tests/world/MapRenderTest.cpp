// A map refresh of the synthetic world, drawn through the draw lists into a back buffer.
#include "core/DataFilesFixture.h"
#include "render/DrawTestSupport.h"

#include "core/CApp.h"
#include "render/ArtBlit.h"
#include "render/CLandTile.h"
#include "render/LandBlit.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"
#include "support/PlayerWithoutRoof.h"

namespace {
using namespace datagen::world;

class MapRenderTest : public DataFilesTest {
protected:
    // Statics are drawn only once a player exists and the roof clip has been computed.
    nvtest::PlayerWithoutRoof player;
    void SetUp() override {
        DataFilesTest::SetUp();
        writeSettings(false);
        const std::string hd = path("hd");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(hd));
        ASSERT_TRUE(datagen::WriteArtFiles(hd));
        ASSERT_TRUE(datagen::WriteTexmapFiles(hd));
        ASSERT_TRUE(datagen::WriteWorldFiles(hd));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        for (uint16_t land : {kLandGrass, kLandDirt, kLandStone, kLandWater}) CObjectManager::landTileData[land].texture = land;
        for (const auto& k : kKinds) {
            CObjectManager::itemTileData[k.graphic].height = k.height;
            CObjectManager::itemTileData[k.graphic].flags = k.flags;
        }
        MapManager::startup();
        ResetDrawTable();
        DrawManager::clipRoofs = 0;
        ClearDirtyRects();
    }
    void TearDown() override {
        for (int guard = 0; CObjectManager::worldObjects.head && guard < 100000; ++guard)
            CObjectManager::worldObjects.head->Release();
        PurgeDrawTable();
        ResetDrawTable();
        CObjectManager::FreeTileData();
        viewScreenOffsetX = viewScreenOffsetY = 0;
        DataFilesTest::TearDown();
    }
    static CObj* StaticAt(int x, int y, uint16_t graphic) {
        for (CObj* o = CObjectManager::worldObjects.head; o; o = o->worldLinks.next)
            if (o->locX == x && o->locY == y && o->graphic == graphic) return o;
        return nullptr;
    }
};

TEST_F(MapRenderTest, RefreshShowsLandAndStatics) {
    nvtest::TestBackBuffer buffer(640, 480);
    MapManager::centerX = kStartX;
    MapManager::centerY = kStartY;
    MapManager::centerZ = kStartZ;
    // The view centred on the start cell.
    viewScreenOffsetX = (kStartX + 6144 - kStartY) * 22 - 320;
    viewScreenOffsetY = (kStartX + kStartY) * 22 - 240;
    MapManager::Refresh();
    DrawCellsInRect(ClipRect{0, 0, 640, 480});
    EXPECT_TRUE(buffer.GuardsIntact());

    // The start cell is flat stone: its diamond's middle row is stored row 21 (from pixel 462).
    CDrawItem* land = nullptr;
    for (CDrawItem* i = DrawCellHead(kStartX, kStartY); i; i = i->nextDraw)
        if (i->IsLand() && i->locX == kStartX && i->locY == kStartY) land = i;
    ASSERT_NE(land, nullptr);
    ASSERT_FALSE(land->IsStretchedLand());
    EXPECT_EQ(static_cast<CLandTile*>(land)->graphic, kLandStone);
    const uint16_t* stone = GetLandArtPixels(kLandStone);
    ASSERT_NE(stone, nullptr);
    const int lx = land->screenRect.left - viewScreenOffsetX, ly = land->screenRect.top - viewScreenOffsetY;
    for (int col : {2, 21, 40}) EXPECT_EQ(buffer.ViewPixel(lx + col, ly + 21), stone[462 + col]) << col;

    // A piece of the yard's south wall in view: the top 22 rows of its picture, above the next
    // piece in front of it (one cell down the screen).
    CObj* wall = StaticAt(kGateX + 2, kYardY1, kWall.graphic);
    ASSERT_NE(wall, nullptr);
    const ArtEntry* art = GetArt(0x4000 + kWall.graphic);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(wall->screenRect.right - wall->screenRect.left, art->width);
    EXPECT_EQ(wall->screenRect.bottom, wall->diagonal * 22 + 43);
    int checked = 0;
    const int wx = wall->screenRect.left - viewScreenOffsetX, wy = wall->screenRect.top - viewScreenOffsetY;
    ASSERT_TRUE(wx >= 0 && wx + art->width <= 640 && wy >= 0 && wy + 22 <= 480) << wx << "," << wy;
    for (int row = 0; row < 22; ++row)
        for (int col = 0; col < art->width; ++col) {
            const uint16_t p = GetArtPixel(art, col, row);
            if (!p) continue;
            EXPECT_EQ(buffer.ViewPixel(wx + col, wy + row), p) << col << "," << row;
            ++checked;
        }
    EXPECT_GT(checked, 0);
    // Land 2 is never drawn: no land of the world may use it.
    for (uint16_t land : {kLandGrass, kLandDirt, kLandStone, kLandWater}) EXPECT_NE(land, 2);
    // Hills are stretched, textured land.
    int stretched = 0;
    for (int y = kStartY - 18; y <= kStartY + 18; ++y)
        for (int x = kStartX - 18; x <= kStartX + 18; ++x)
            for (CDrawItem* i = DrawCellHead(x, y); i; i = i->nextDraw)
                if (i->IsStretchedLand() && i->locX == x && i->locY == y) ++stretched;
    EXPECT_GT(stretched, 0);
}

} // namespace

namespace {

TEST_F(MapRenderTest, StretchedTileDrawsOnlyWithAFrontAndATexture) {
    nvtest::TestBackBuffer buffer(640, 480);
    viewScreenOffsetX = (100 + 6144 - 100) * 22 - 320;
    viewScreenOffsetY = (100 + 100) * 22 - 240;
    auto drawn = [&](int land, int8_t c2, int texture) {
        CObjectManager::landTileData[land].texture = uint16_t(texture);
        std::fill(buffer.bits(), buffer.bits() + 640 * 480, 0);
        const int8_t corners[4] = {0, 0, c2, 0};
        CStretchedLandTile* t = NewStretchedLandTile(land, LandLocation{100, 100, 0}, corners);
        t->AddToDrawList();
        t->DrawClip(ClipRect{0, 0, 640, 480});
        t->Release();
        int n = 0;
        for (int i = 0; i < 640 * 480; ++i) n += buffer.bits()[i] != 0;
        return n;
    };
    EXPECT_GT(drawn(kLandGrass, 10, kLandGrass), 0);
    EXPECT_EQ(drawn(kLandGrass, 11, kLandGrass), 0); // the bottom corner 11 above the top: back side
    EXPECT_EQ(drawn(kLandGrass, 5, 4096), 0);         // no such texture id
    EXPECT_EQ(drawn(kLandGrass, 5, 0), 0);
    EXPECT_EQ(drawn(2, 5, kLandGrass), 0); // land 2 is never drawn
    EXPECT_TRUE(buffer.GuardsIntact());
}

} // namespace

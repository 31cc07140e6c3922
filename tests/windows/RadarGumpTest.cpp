// The radar over the synthetic world: each map cell's colour (land, statics over it, lit) lands
// on its two pixels of the turned frame; the wrap at the map's edge, the far side, the light
// level and the blinking marker.
#include <gtest/gtest.h>

#include "core/DataFilesFixture.h"
#include "core/FileManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "render/HueManager.h"
#include "render/LightLevels.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/RadarWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "windows/CRadarGump.h"
#include "world/CObj.h"
#include "world/MapManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The map the radar reads: a function of the cell (land id, z); blocks are built on demand.
std::function<void(int, int, uint16_t*, int8_t*)> cellFn;
std::map<int, std::vector<uint8_t>> mapBlocks, staticBlocks;

const uint8_t* ReadBlock(int number) {
    auto it = mapBlocks.find(number);
    if (it != mapBlocks.end()) return it->second.data();
    std::vector<uint8_t> b(196, 0);
    const int bx = number / 512, by = number % 512;
    for (int c = 0; c < 64; ++c) {
        uint16_t land = 0;
        int8_t z = 0;
        cellFn(bx * 8 + c % 8, by * 8 + c / 8, &land, &z);
        b[4 + c * 3] = uint8_t(land);
        b[5 + c * 3] = uint8_t(land >> 8);
        b[6 + c * 3] = uint8_t(z);
    }
    return mapBlocks.emplace(number, std::move(b)).first->second.data();
}
const uint8_t* ReadStatics(int number, int32_t* length) {
    auto it = staticBlocks.find(number);
    *length = it == staticBlocks.end() ? 0 : int32_t(it->second.size());
    return it == staticBlocks.end() ? nullptr : it->second.data();
}
void AddStatic(int x, int y, int z, int graphic, int hue = 0) {
    auto& b = staticBlocks[(x / 8) * 512 + y / 8];
    const uint8_t rec[7] = {uint8_t(graphic), uint8_t(graphic >> 8), uint8_t(x & 7), uint8_t(y & 7),
                            uint8_t(int8_t(z)), uint8_t(hue), uint8_t(hue >> 8)};
    b.insert(b.end(), rec, rec + 7);
}

// A 5-5-5 colour lit at level L, bit 0 set (worked out here, not by the radar's routine).
uint16_t Lit(uint16_t c, int level) {
    if (c == 0x7FFF) c = uint16_t(30 << 10 | 30 << 5 | 30);
    const int k = 32 - level;
    return uint16_t(((c >> 10 & 31) * k / 32) << 10 | ((c >> 5 & 31) * k / 32) << 5 | (c & 31) * k / 32 | 1);
}

// The install folder holds the data writer's radarcol.mul unless a test removes it.
class RadarGumpTest : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        writeSettings(false);
        ASSERT_TRUE(datagen::WriteRadarColors(path("hd")));
        FileManager::startup();
        art.Put(5010, 200, 200, datagen::RadarFramePixels(200));  // the install's frame
        cellFn = [](int x, int y, uint16_t* land, int8_t* z) {
            *land = datagen::WorldLandAt(x, y);
            *z = datagen::WorldHeightAt(x, y);
        };
        mapBlocks.clear();
        staticBlocks.clear();
        for (const datagen::WorldStatic& s : datagen::WorldStatics()) AddStatic(s.x, s.y, s.z, s.graphic, s.hue);
        CRadarGump::setReadersForTests(ReadBlock, ReadStatics);
        globalLightLevel = personalLightLevel = 0;
        CApp::use565 = 0;
        colors = datagen::InstallRadarColors();
    }
    void TearDown() override {
        CRadarGump::setReadersForTests(nullptr, nullptr);
        CGumpManager::radarGump = nullptr;
        DataFilesTest::TearDown();
    }
    std::unique_ptr<CRadarGump> Open() {
        auto radar = std::make_unique<CRadarGump>(0, 0, 5010);
        // Tests that colour their own ids change the table read from the file.
        std::memcpy(radar->radarColors, colors.data(), 65536 * 2);
        radar->Render();
        return radar;
    }
    // The two frame pixels of the cell dx, dy from the centre.
    static std::pair<uint16_t, uint16_t> CellPixels(const CRadarGump& r, int dx, int dy) {
        const int i = dx + r.mapWidth / 2, row = dy + r.mapHeight / 2;
        const int W = r.rotatedFrame->width;
        const int fx = W / 2 - 1 + i - row, fy = i + row;
        const uint16_t* p = r.rotatedFrame->pixels();
        return {p[size_t(fy) * W + fx], p[size_t(fy + 1) * W + fx]};
    }
    // What the cell shows: its land, or the last static in file order at or above the top so far.
    uint16_t Expected(int x, int y) {
        int topZ = datagen::WorldHeightAt(x, y);
        const int land = datagen::WorldLandAt(x, y);
        uint16_t c = land == 2 || land >= 0x4000 ? 0x421 : colors[land];
        for (const datagen::WorldStatic& s : datagen::WorldStatics())
            if (s.x == x && s.y == y && s.z >= topZ) {
                topZ = s.z;
                c = colors[0x4000 + s.graphic];
            }
        return c;
    }

    testsupport::MemoryGumpArt art;
    std::vector<uint16_t> colors;
};

TEST_F(RadarGumpTest, ShowsTheSyntheticWorldAroundThePlayer) {
    using namespace datagen::world;
    MapManager::centerX = kStartX;
    MapManager::centerY = kStartY;
    CRadarGump fromFile(0, 0, 5010);
    EXPECT_EQ(std::memcmp(fromFile.radarColors, colors.data(), 65536 * 2), 0);
    auto radar = Open();
    ASSERT_EQ(radar->mapWidth, 100);
    ASSERT_EQ(radar->mapHeight, 100);
    EXPECT_EQ(CGumpManager::radarGump, radar.get());
    int distinct = 0;
    uint16_t first = 0;
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx) {
            if (dx == 0 && dy == -1) continue;  // its lower pixel holds the marker
            const uint16_t want = Lit(Expected(kStartX + dx, kStartY + dy), 0);
            const auto [a, b] = CellPixels(*radar, dx, dy);
            // The upper pixel of a cell may be overwritten by the next row's lower one.
            EXPECT_EQ(b, want) << dx << "," << dy;
            if (dx == -20 && dy == -20) first = a;
            distinct += want != first;
        }
    EXPECT_GT(distinct, 100);  // the house, yard, river and grass, not one flat colour
    EXPECT_EQ(radar->savedCenterPixel != 0, true);  // the marker shows right after a render
    const uint16_t* p = radar->rotatedFrame->pixels();
    EXPECT_EQ(p[100 * 200 + 100], 0x7FFF);
}

// A map of a function of x: land 3 west of x 5115 (on the wrapped map) is red, others blue.
TEST_F(RadarGumpTest, WrapsAtTheEdgeOnTheNearSideAndVoidsCellsOffTheFarSide) {
    cellFn = [](int x, int, uint16_t* land, int8_t* z) {
        *land = x >= 5110 && x < 5120 ? 10 : x >= 6000 ? 2 : 11;
        *z = 0;
    };
    colors[10] = 0x7C00;
    colors[11] = 0x001F;
    colors[12] = 0x7FFF;
    staticBlocks.clear();
    AddStatic(5115, 20, 0, 0x30);  // a static west of the seam is not drawn from the near side
    colors[0x4030] = 0x03E0;
    MapManager::centerX = 10;
    MapManager::centerY = 20;
    auto radar = Open();
    EXPECT_EQ(CellPixels(*radar, -15, 0).second, Lit(0x7C00, 0));  // x 5115
    EXPECT_EQ(CellPixels(*radar, 5, 0).second, Lit(0x001F, 0));    // x 15
    // The far side: cells below 5120 are void, and land 2 is void too.
    MapManager::centerX = 5125;
    radar->Render();
    EXPECT_EQ(CellPixels(*radar, -10, 0).second, Lit(0x421, 0));   // x 5115: void
    EXPECT_EQ(CellPixels(*radar, 0, 0).second, Lit(0x001F, 0));
    MapManager::centerX = 6000;
    radar->Render();
    EXPECT_EQ(CellPixels(*radar, 1, 0).second, Lit(0x421, 0));     // land 2
    EXPECT_EQ(CellPixels(*radar, 45, 0).second, Lit(0x421, 0));    // x 6145: off the map
    // White land is drawn as (243, 243, 243).
    cellFn = [](int, int, uint16_t* land, int8_t* z) { *land = 12; *z = 0; };
    mapBlocks.clear();
    MapManager::centerX = 2000;
    radar->Render();
    EXPECT_EQ(CellPixels(*radar, 3, 3).second, uint16_t(30 << 10 | 30 << 5 | 30 | 1));
}

TEST_F(RadarGumpTest, StaticsWinByHeightAndHuesAndLightChangeTheColour) {
    cellFn = [](int, int, uint16_t* land, int8_t* z) { *land = 11; *z = 5; };
    colors[11] = 0x001F;
    colors[0x4030] = 0x7C00;
    colors[0x4031] = 0x03E0;
    staticBlocks.clear();
    AddStatic(1000, 1000, 5, 0x30);      // at the land's height: drawn
    AddStatic(1001, 1000, 4, 0x30);      // below the land: not drawn
    AddStatic(1002, 1000, 6, 0x30);      // two at equal z: the later wins
    AddStatic(1002, 1000, 6, 0x31);
    AddStatic(1003, 1000, 6, 0x30, 7);   // hued: entry 31 of hue 7 (red field 31)
    AddStatic(1004, 1000, 6, 0x30, 2000);  // hue above 1024 counts as none
    HueManager::hueTable[6].colors[31] = 0x1234;
    MapManager::centerX = 1000;
    MapManager::centerY = 1000;
    auto radar = Open();
    EXPECT_EQ(CellPixels(*radar, 0, 0).second, Lit(0x7C00, 0));
    EXPECT_EQ(CellPixels(*radar, 1, 0).second, Lit(0x001F, 0));
    EXPECT_EQ(CellPixels(*radar, 2, 0).second, Lit(0x03E0, 0));
    EXPECT_EQ(CellPixels(*radar, 3, 0).second, Lit(0x1234, 0));
    EXPECT_EQ(CellPixels(*radar, 4, 0).second, Lit(0x7C00, 0));
    globalLightLevel = 31;
    radar->Render();
    EXPECT_EQ(CellPixels(*radar, 1, 0).second, 1);
    globalLightLevel = 12;
    radar->Render();
    EXPECT_EQ(CellPixels(*radar, 1, 0).second, uint16_t((31 * 20 / 32) | 1));
    HueManager::hueTable[6].colors[31] = 0;
}

TEST_F(RadarGumpTest, MarkerBlinksEveryFiveTicksAndRendersWaitHalfASecond) {
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    auto radar = Open();
    uint16_t* centre = radar->rotatedFrame->pixels() + 100 * 200 + 100;
    const uint16_t under = radar->savedCenterPixel;
    for (int t = 0; t < 4; ++t) radar->BlinkPlayerDot();
    EXPECT_EQ(*centre, 0x7FFF);
    radar->BlinkPlayerDot();
    EXPECT_EQ(*centre, under);
    for (int t = 0; t < 5; ++t) radar->BlinkPlayerDot();
    EXPECT_EQ(*centre, 0x7FFF);
    const int renders = CRadarGump::renders;
    radar->lastRenderTime = CApp::TickCount();
    radar->RefreshMap();
    EXPECT_EQ(CRadarGump::renders, renders);
    radar->lastRenderTime = CApp::TickCount() - 500;
    radar->RefreshMap();
    EXPECT_EQ(CRadarGump::renders, renders + 1);
}

// Every render lays the frame art over the frame again: its see-through pixels keep what lies
// under them, the others take the art's colour in the display's format (0x8000 has no 5-6-5
// colour bits and draws as 0, which is not see-through).
TEST_F(RadarGumpTest, FrameArtIsLaidOverEveryRender) {
    std::vector<uint16_t> pixels(40 * 40, 0x421);  // the map's window everywhere...
    pixels[0] = 0;                                  // ...but a see-through pixel,
    pixels[1] = 0x8000;
    pixels[2] = 0x7C00;                             // and a red one, in the top row (no map there)
    art.Put(5010, 40, 40, pixels);
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    struct Case {
        int use565;
        uint16_t at1, at2;  // worked out by hand from the 5-6-5 packing
    } cases[] = {{0, 0x8000, 0x7C00}, {1, 0x0000, 0xF800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use565);
        CApp::use565 = c.use565;
        CRadarGump radar(0, 0, 5010);
        ASSERT_NE(radar.rotatedFrame, nullptr);
        for (int round = 0; round < 2; ++round) {
            uint16_t* p = radar.rotatedFrame->pixels();
            p[0] = p[1] = p[2] = uint16_t(0x1234 + round);
            MapManager::centerX += 37 * round;
            radar.Render();
            EXPECT_EQ(p[0], uint16_t(0x1234 + round));
            EXPECT_EQ(p[1], c.at1);
            EXPECT_EQ(p[2], c.at2);
            // The window's pixels are the map's (lit, so bit 0 set), never the key colour.
            EXPECT_NE(p[8 * 40 + 21], c.use565 ? 0x841 : 0x421);
        }
    }
    CApp::use565 = 0;
}

// The map image turned 45 degrees into frames of any shape: each key-coloured frame pixel on
// row r's diagonal (fx = W / 2 - 1 + i - r, fy = i + r, i from 1, and the pixel below it) takes
// map pixel (i, r), walked here cell by cell up to the frame's edge.
TEST_F(RadarGumpTest, MapIsTurnedIntoFramesOfAnyShape) {
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    for (auto [W, H] : {std::pair{40, 40}, {41, 37}, {30, 50}, {64, 20}, {7, 9}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        art.Put(5010, W, H, std::vector<uint16_t>(size_t(W) * H, 0x421));
        CRadarGump radar(0, 0, 5010);
        ASSERT_NE(radar.rotatedFrame, nullptr);
        const uint16_t* map = radar.frames[0].pBMP->pixels();
        std::vector<uint16_t> want(size_t(W) * H, 0x421);
        for (int r = 0; r < std::min(int(radar.mapHeight), (H + 1) / 2); ++r)
            for (int i = 1; i < radar.mapWidth; ++i) {
                const int fx = W / 2 - 1 + i - r, fy = i + r;
                if (fx >= W || fy >= H) break;
                if (fx < 0) continue;
                const uint16_t p = map[size_t(r) * radar.mapWidth + i];
                if (want[size_t(fy) * W + fx] == 0x421) want[size_t(fy) * W + fx] = p;
                if (fy + 1 < H && want[size_t(fy + 1) * W + fx] == 0x421) want[size_t(fy + 1) * W + fx] = p;
            }
        want[size_t(H / 2) * W + W / 2] = 0x7FFF;  // the marker, just after the render
        const uint16_t* got = radar.rotatedFrame->pixels();
        for (size_t k = 0; k < want.size(); ++k)
            if (got[k] != want[k]) {
                ADD_FAILURE() << "pixel " << k % W << "," << k / W << ": " << got[k] << " != " << want[k];
                break;
            }
    }
}

// radarcol.mul of any length: the colours it holds whole (little-endian) and 0 after them, a
// last odd byte included.
TEST_F(RadarGumpTest, ColourFileOfAnyLengthFillsWhatItHolds) {
    for (size_t bytes : {size_t(0), size_t(1), size_t(3), size_t(1001), size_t(131072), size_t(131073)}) {
        SCOPED_TRACE(bytes);
        std::vector<uint8_t> file(bytes);
        for (size_t i = 0; i < bytes; ++i) file[i] = uint8_t(i * 37 + 11);
        FileManager::shutdown();
        {
            std::FILE* f = std::fopen(path("hd/radarcol.mul").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            if (bytes) {
                ASSERT_EQ(std::fwrite(file.data(), 1, bytes, f), bytes);
            }
            std::fclose(f);
        }
        FileManager::startup();
        MapManager::centerX = 1040;
        MapManager::centerY = 1056;
        CRadarGump radar(0, 0, 5010);
        const size_t whole = std::min<size_t>(bytes / 2, 65536);
        for (size_t i = 0; i < 65536; ++i) {
            const uint16_t want = i < whole ? uint16_t(file[2 * i] | file[2 * i + 1] << 8) : 0;
            if (radar.radarColors[i] != want) {
                ADD_FAILURE() << "colour " << i << ": " << radar.radarColors[i] << " != " << want;
                break;
            }
        }
    }
}

TEST_F(RadarGumpTest, MissingColourFileWarnsAndDrawsColourZero) {
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    FileManager::shutdown();
    std::filesystem::remove(path("hd/radarcol.mul"));
    FileManager::startup();
    CRadarGump radar(0, 0, 5010);
    EXPECT_TRUE(saw("CRadarGump::CRadarGump: cannot open file 'radarcol.mul'."));
    EXPECT_EQ(CellPixels(radar, 3, 3).second, 1);
    EXPECT_EQ(radar.HitTest(100, 100), true);
    EXPECT_EQ(radar.HitTest(0, 0), false);  // the transparent corner
}

}  // namespace

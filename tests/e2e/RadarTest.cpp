// The radar through the whole program: opened by the player's overview macro key, it shows the
// synthetic land around the player in the colours of the data writer's radarcol.mul, darkened
// by the light level, turned into its frame on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CRadarGump.h"
#include "world/MapManager.h"

namespace {
using namespace nvtest;
namespace fs = std::filesystem;

constexpr int kF6 = 63;

// Cells with no static on them: the radar shows their land's colour.
bool BareLand(int x, int y) {
    for (const datagen::WorldStatic& s : datagen::WorldStatics())
        if (s.x == x && s.y == y) return false;
    return true;
}

TEST(RadarE2E, TheOverviewKeyShowsTheLandAroundThePlayerInItsColours) {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    const fs::path folder = fs::path(program.InstallDir()) / "Desktop" / "alice" / "Norvane Prime" / "Tester";
    fs::create_directories(folder);
    std::ofstream(folder / "macros.txt", std::ios::binary) << "F6 0 0 0\nOpen Overview\n#\n";
    ASSERT_TRUE(EnterWorldByKeys(program));
    program.Run({InputStep::Key(kF6)});
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CRadarGump>() != nullptr; }, 50));
    program.WaitTicks(30);
    ASSERT_TRUE(program.SaveFrame("radar"));
    CRadarGump* radar = FindGump<CRadarGump>();
    ASSERT_NE(radar->rotatedFrame, nullptr);
    const ClipRect at = radar->ScreenRect();
    const int W = radar->rotatedFrame->width;
    const int cx = MapManager::centerX, cy = MapManager::centerY;

    // Each bare cell's lower pixel on the screen, against its land's colour at every light
    // level: the level the most cells agree on is the radar's.
    struct Cell {
        uint16_t screen, colour;
    };
    std::vector<Cell> cells;
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx) {
            if ((dx == 0 && dy == -1) || !BareLand(cx + dx, cy + dy)) continue;
            const int land = datagen::WorldLandAt(cx + dx, cy + dy);
            const int i = dx + radar->mapWidth / 2, row = dy + radar->mapHeight / 2;
            const int fx = W / 2 - 1 + i - row, fy = i + row + 1;
            cells.push_back({program.Pixel(at.left + fx, at.top + fy), radar->radarColors[land & 0xFFFF]});
        }
    ASSERT_GT(cells.size(), 500u);
    size_t best = 0;
    for (int level = 0; level < 32; ++level) {
        size_t n = 0;
        for (const Cell& c : cells) n += c.screen == CRadarGump::LightColor(c.colour, level) ? 1 : 0;
        best = std::max(best, n);
    }
    // Dynamic items and the house's pieces may cover a few cells.
    EXPECT_GT(best * 10, cells.size() * 9) << best << " of " << cells.size() << " cells in their land's colour";
    std::set<uint16_t> shown;
    for (const Cell& c : cells) shown.insert(c.screen);
    EXPECT_GE(shown.size(), 3u) << "grass, dirt and road are told apart";
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace

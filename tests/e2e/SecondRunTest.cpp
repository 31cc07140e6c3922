// Two runs of the whole program in one process, each into the world of the demo shard: the end
// of the first takes its world apart, so the second starts with empty object lists and walks
// only its own objects.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/datagen/lib/CursorArtWriter.h"
#include "tools/testshard/lib/TestShard.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {

nvtest::ProgramDriver::Options Demo() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

int CountListed() {
    int n = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) ++n;
    return n;
}

TEST(SecondRunE2E, NothingOfTheFirstRunsWorldReachesTheSecond) {
    int firstWorld = 0;
    {
        nvtest::ProgramDriver program(Demo());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
        ASSERT_TRUE(program.WaitUntil([] { return CObjectManager::worldObjects.head != nullptr; }, 100));
        program.WaitTicks(10);
        firstWorld = CountListed();
        EXPECT_EQ(program.Stop(), 0);
    }
    ASSERT_GT(firstWorld, 1);
    EXPECT_EQ(CObjectManager::allObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::mobiles.head, nullptr);

    // The second run walks its own world (the movement pass of every tick).
    nvtest::ProgramDriver second(Demo());
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(second));
    ASSERT_TRUE(second.WaitUntil([] { return CObjectManager::worldObjects.head != nullptr; }, 100));
    second.WaitTicks(10);
    EXPECT_EQ(CountListed(), firstWorld); // the same demo world, once
    EXPECT_EQ(second.Stop(), 0);
}

// The first run ends in the world, as a closed window ends it (drawing stopped, the shutdown
// begun, a lost connection to be re-made). The second starts as the first did: its cursor art
// loads and is drawn at the pointer, and its login reaches the shard screen and the world.
TEST(SecondRunE2E, TheSecondRunStartsWithNoneOfTheFirstRunsEndState) {
    {
        nvtest::ProgramDriver program(Demo());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
        program.WaitTicks(2);
        EXPECT_EQ(program.Stop(), 0);
    }
    nvtest::ProgramDriver second(Demo());
    ASSERT_TRUE(second.Start());
    const MouseManager::CursorRecord& normal = MouseManager::cursors[MouseManager::kNormalCursor + MouseManager::kPeaceOffset];
    ASSERT_TRUE(normal.valid);
    int hx = 0, hy = 0;
    datagen::DrawCursorArt(normal.firstArt - datagen::cursors::kFirstArt, &hx, &hy);
    EXPECT_EQ(normal.hotX, hx);
    EXPECT_EQ(normal.hotY, hy);
    second.Run({nvtest::InputStep::Move(100, 80), nvtest::InputStep::Wait(1)});
    ASSERT_TRUE(second.SaveFrame("second-run-cursor"));
    EXPECT_EQ(second.Pixel(100, 80), datagen::cursors::kCursorHotColour);
    ASSERT_TRUE(nvtest::EnterWorldByKeys(second));
    EXPECT_EQ(CApp::inGame, 1);
    EXPECT_EQ(second.Stop(), 0);
}

// The top-level gumps by name, in list order.
std::string TopLevelNames() {
    std::string names;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) names += std::string(g->name) + "; ";
    return names;
}

// The first run ends at the main menu, which holds the window at 640 x 480 and has hidden the
// system cursor over it. The second starts as the first did: the world view's edges are there,
// the cursor is hidden again as its window opens, and it logs in to the login server of its own
// login.cfg only, however many runs came before it (the table holds eight).
TEST(SecondRunE2E, RunsThatEndedAtTheMainMenuLeaveTheNextOneItsOwnWindowAndLoginServer) {
    // One install for every run, as one player starts the program again and again.
    char folder[] = "/tmp/nvsecond-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    nvtest::ProgramDriver::Options o = Demo();
    o.folder = folder;
    std::string firstGumps;
    for (int run = 0; run < 9; ++run) {
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        program.WaitTicks(1);
        SCOPED_TRACE("run " + std::to_string(run));
        if (run == 0) firstGumps = TopLevelNames();
        EXPECT_EQ(TopLevelNames(), firstGumps);
        EXPECT_NE(firstGumps.find("GameAreaEdgeGump"), std::string::npos) << firstGumps;
        EXPECT_FALSE(program.Display().cursorShown);
        EXPECT_EQ(CApp::numLoginServers, 1);
        EXPECT_EQ(program.Stop(), 0);
    }
    {
        nvtest::ProgramDriver last(o);
        ASSERT_TRUE(last.Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(last));
        EXPECT_EQ(last.ShardSeen().loginConnections, 1);
        EXPECT_EQ(last.Stop(), 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Each run of the program in one process writes its report log into its own data folder: the
// second run's lines are in the second run's log, not in the first run's errata file.
TEST(SecondRunE2E, EachRunWritesAReportLogOfItsOwnInItsOwnFolder) {
    std::string logs[2], errata[2];
    for (int run = 0; run < 2; ++run) {
        nvtest::ProgramDriver::Options o;
        o.withShard = false;
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        program.WaitTicks(1);
        EXPECT_EQ(program.Stop(), 0);
        const std::filesystem::path folder = std::filesystem::path(program.InstallDir()).parent_path() / "norvane" / "logs";
        std::ifstream log(folder / "NVReport0.log"), late(folder / "NVErrata0.log");
        logs[run].assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        errata[run].assign(std::istreambuf_iterator<char>(late), std::istreambuf_iterator<char>());
    }
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_NE(logs[run].find("reached winmain!"), std::string::npos) << logs[run];
        EXPECT_NE(logs[run].find("NVReport: stopping..."), std::string::npos);
        EXPECT_EQ(errata[run].find("reached winmain!"), std::string::npos) << errata[run];
    }
}

}  // namespace

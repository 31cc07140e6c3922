// The program idle at its first screen sleeps until its next tick instead of waking every
// millisecond: passes of the main loop counted over simulated seconds on the manual clock,
// with the ticks on their 50 ms grid unchanged and typed input still taken at once. In the world
// the game socket is open: the loop sleeps on it and the window's events in one wait, and the
// cursor timer slows down while the pointer rests.
#include <gtest/gtest.h>

#include <tuple>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "platform/null/NullBackend.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"

namespace {

TEST(IdleWakeupsE2E, TheFirstScreenWakesForItsTicksOnly) {
    nvtest::ProgramDriver::Options o;
    o.wholeIdleWaits = true;
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.WaitTicks(5);
    const long passes0 = program.PassesRun(), ticks0 = program.TicksRun();
    const uint32_t t0 = program.ClockNow();
    program.WaitTicks(200);
    const double seconds = double(program.ClockNow() - t0) / 1000.0;
    ASSERT_GT(seconds, 9.0);
    const double ticksPerSecond = double(program.TicksRun() - ticks0) / seconds;
    const double wakeupsPerSecond = double(program.PassesRun() - passes0) / seconds;
    // The loop's grid is 50 ms and a frame tick keeps at least 76 ms from the last one: a frame
    // tick every second step of the grid, as before.
    EXPECT_NEAR(ticksPerSecond, 10.0, 0.5);
    EXPECT_LT(wakeupsPerSecond, 100.0);
    RecordProperty("wakeups_per_second", std::to_string(wakeupsPerSecond));

    // A key pressed while the program sleeps is handled in the pass that follows.
    const long before = program.PassesRun();
    program.Do(nvtest::InputStep::Key(nvtest::usage::Tab));
    EXPECT_LE(program.PassesRun() - before, 3);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Stop(), 0);
}

// In the world, with the game connection open and quiet, each wait of the loop lasts until the
// next step of the 50 ms grid: 20 waits a simulated second (the connection's own packets add a
// few), where waits cut into 16 ms slices would make about 80.
TEST(IdleWakeupsE2E, TheWorldWaitsForTheSocketAndTheWindowTogether) {
    nvtest::ProgramDriver::Options o;
    o.wholeIdleWaits = true;
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    program.WaitTicks(5);
    const long waits0 = program.WaitsRun(), ticks0 = program.TicksRun();
    const uint32_t t0 = program.ClockNow();
    program.WaitTicks(200);
    const double seconds = double(program.ClockNow() - t0) / 1000.0;
    ASSERT_GT(seconds, 9.0);
    EXPECT_NEAR(double(program.TicksRun() - ticks0) / seconds, 10.0, 0.5);
    const double waitsPerSecond = double(program.WaitsRun() - waits0) / seconds;
    EXPECT_LT(waitsPerSecond, 25.0);
    RecordProperty("world_waits_per_second", std::to_string(waitsPerSecond));

    EXPECT_EQ(program.Stop(), 0);
}

// The cursor timer follows the pointer every 25 ms while it moves; after eight quiet ticks it
// looks only every 250 ms, and a move taken by the window (or one it sees itself, while the main
// thread is busy) brings it back to 25 ms at once.
TEST(IdleWakeupsE2E, TheCursorTimerSlowsWhileThePointerRests) {
    // Without music and sound no audio thread holds the busy lock that the timer yields to.
    nvtest::ProgramDriver::Options o;
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_NE(CApp::mouseThread, 0);
    auto period = [&] { return program.Timer().periodOf(mouseTimerId.load()); };
    program.Run({nvtest::InputStep::Move(100, 80), nvtest::InputStep::Wait(1)});
    EXPECT_EQ(period(), 25u);
    auto fire = [&](int n) {
        for (int i = 0; i < n; ++i) program.Run({nvtest::InputStep::FireTimer()});
    };
    // Eight quiet ticks and a few to spare.
    fire(12);
    EXPECT_EQ(period(), 250u) << "the pointer rested";

    program.Run({nvtest::InputStep::Move(300, 200)});
    EXPECT_EQ(period(), 25u) << "a move reached the window";
    // The frame that follows draws the moved cursor; from then on the timer sees nothing new.
    program.Run({nvtest::InputStep::Wait(1)});
    fire(12);
    EXPECT_EQ(period(), 250u);

    // The pointer moves while no event reaches the loop: the slow timer sees it itself.
    program.Display().pointerX = 320;
    program.Display().pointerY = 210;
    fire(1);
    EXPECT_EQ(period(), 25u) << "the timer saw the pointer move";
    EXPECT_EQ(program.Stop(), 0);
}

// The popup help's hover looks under the pointer for an object each tick only when the pointer
// or the view moved since its last look: a pointer resting over a still view is not searched
// again (the view moved in a few of its ticks), a move is.
TEST(IdleWakeupsE2E, TheHoverSearchesTheViewOnlyWhenThePointerOrTheViewMoved) {
    nvtest::ProgramDriver program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    program.Run({nvtest::InputStep::Move(300, 260), nvtest::InputStep::Wait(3)});
    // The shard's world is not quite still: an object linked or unlinked in the draw table (or
    // a scroll of the view) is a change that the next look must see.
    auto view = [] { return std::tuple(DrawMapThingie::listingChanges, viewScreenOffsetX, viewScreenOffsetY); };
    const long rested = MouseManager::hoverSearches;
    int viewChanges = 0;
    for (int i = 0; i < 20; ++i) {
        const auto before = view();
        program.WaitTicks(1);
        if (view() != before) ++viewChanges;
    }
    // A tick's change may come as an unlink and a link on either side of its look: two looks.
    EXPECT_LE(MouseManager::hoverSearches - rested, 2 * viewChanges) << "the pointer rested";
    EXPECT_LT(viewChanges, 5);

    const long moved = MouseManager::hoverSearches;
    program.Run({nvtest::InputStep::Move(310, 262), nvtest::InputStep::Wait(1)});
    EXPECT_GE(MouseManager::hoverSearches, moved + 1) << "the pointer moved";
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace

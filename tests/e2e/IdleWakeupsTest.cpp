// The program idle at its first screen sleeps until its next tick instead of waking every
// millisecond: passes of the main loop counted over simulated seconds on the manual clock,
// with the ticks on their 50 ms grid unchanged and typed input still taken at once.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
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

} // namespace

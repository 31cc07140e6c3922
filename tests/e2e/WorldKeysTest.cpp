// Keys in the world with no window focused, through the whole program: with an empty speech
// line the arrow keys walk (the shard sees walk requests); while a line is typed they are the
// line's; Ctrl+Q brings the last line back; and Alt+F4 ends the program the orderly way.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "platform/Events.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;
constexpr int kQ = 20, kF4 = 61;

size_t WalkRequests(const nvtest::ProgramDriver& program) {
    size_t n = 0;
    for (const auto& p : program.ShardSeen().gamePackets) n += !p.empty() && p[0] == 0x02;
    return n;
}

TEST(WorldKeysE2E, ArrowsWalkWithAnEmptyLineCtrlQRecallsAndAltF4Quits) {
    nvtest::ProgramDriver program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    ASSERT_EQ(CGumpManager::focusGump, nullptr) << "in the world no window has the keys";
    ASSERT_NE(pInputWindow, nullptr);

    // Each arrow is a walk request (a step, or a turn toward a wall): four keys, four requests.
    for (int key : {usage::Up, usage::Right, usage::Down, usage::Left}) {
        const size_t before = WalkRequests(program);
        program.Run({InputStep::Key(key)});
        EXPECT_TRUE(program.WaitUntil([&] { return WalkRequests(program) > before; }, 20)) << "key " << key;
        program.WaitTicks(10); // the step is animated before the next key
    }
    ASSERT_TRUE(program.SaveFrame("walked"));

    // A line being typed keeps the arrows; Enter sends it.
    program.Run({InputStep::Text("hello"), InputStep::Wait(1)});
    const size_t walked = WalkRequests(program);
    program.Run({InputStep::Key(usage::Up), InputStep::Key(usage::Left), InputStep::Wait(5)});
    EXPECT_EQ(WalkRequests(program), walked);
    EXPECT_EQ(pInputWindow->text, "hello");
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(1)});
    EXPECT_EQ(pInputWindow->text, "");

    program.Run({InputStep::Key(kQ, nvplatform::kModCtrl), InputStep::Wait(1)});
    EXPECT_EQ(pInputWindow->text, "hello") << "Ctrl+Q brings the last line back";
    for (int i = 0; i < 5; ++i) program.Run({InputStep::Key(usage::Backspace)});
    ASSERT_EQ(pInputWindow->text, "");

    program.Run({InputStep::Key(kF4, nvplatform::kModAlt)});
    EXPECT_TRUE(program.WaitUntil([&] { return !program.Running(); }, 20)) << "Alt+F4 did not end the program";
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace

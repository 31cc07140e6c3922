// The texts of the login screens read on what they stand on, in the frames the program presents:
// the shard list's rows, the character names, the password question and the waiting box, each at
// a contrast of at least 4.5 to 1 between its ink and the ground around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "login/CLoginField.h"
#include "login/CLoginGump.h"
#include "support/FrameContrast.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

using nvtest::InkContrast;

double FieldContrast(const nvtest::ProgramDriver& program, const CGump* g) {
    const ClipRect r = g->ScreenRect();
    return InkContrast(program, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
}

nvtest::ProgramDriver::Options Demo() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.silentAccounts = {"silent"};
    o.config = {{"DefaultChar", "1"}};  // Mira, whose password is asked for
    return o;
}

std::vector<InputStep> TypeLogin(const std::string& account) {
    return {InputStep::Key(usage::Tab), InputStep::Text(account), InputStep::Key(usage::Tab),
            InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)};
}

CLoginGump* Selection() { return dynamic_cast<CLoginGump*>(CGumpManager::playCharGump); }

TEST(LoginContrastE2E, EveryLoginScreensTextReadsOnItsGround) {
    {
        nvtest::ProgramDriver program(Demo());
        ASSERT_TRUE(program.Start());
        program.Run(TypeLogin("alice"));
        ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        program.WaitTicks(2);
        ASSERT_TRUE(program.SaveFrame("shard-list"));
        // The first row, "Norvane Prime", at the list's text column.
        EXPECT_GE(InkContrast(program, 222, 99, 312, 112), 4.5) << "a shard row";

        program.Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr && Selection()->visible; }));
        program.WaitTicks(2);
        ASSERT_TRUE(program.SaveFrame("characters"));
        EXPECT_GE(FieldContrast(program, Selection()->slotField[0]), 4.5) << "Tester";
        EXPECT_GE(FieldContrast(program, Selection()->slotField[1]), 4.5) << "Mira, chosen";
        EXPECT_GE(FieldContrast(program, Selection()->slotField[3]), 4.5) << "Bren";

        program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
        ASSERT_FALSE(Selection()->visible);
        ASSERT_TRUE(program.SaveFrame("password-question"));
        CGump* question = CGumpManager::firstGump;
        ASSERT_NE(question, nullptr);
        const ClipRect q = question->ScreenRect();
        EXPECT_GE(InkContrast(program, q.left + 60, q.top + 50, q.right - 60, q.top + 66), 4.5) << "Play as Mira?";
        EXPECT_EQ(program.Stop(), 0);
    }
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    program.Run(TypeLogin("silent"));
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::waitingGump != nullptr; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("verifying"));
    const ClipRect b = CGumpManager::waitingGump->ScreenRect();
    EXPECT_GE(InkContrast(program, b.left + 44, b.top + 44, b.right - 44, b.top + 60), 4.5) << "Verifying Account...";
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace

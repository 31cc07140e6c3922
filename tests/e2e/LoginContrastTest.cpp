// The texts of the login screens read on what they stand on, in the frames the program presents:
// the shard list's rows, the character names, the password question and the waiting box, each at
// a contrast of at least 4.5 to 1 between its ink and the ground around it; and the account panel
// with and without a credential store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "login/CLoginGump.h"
#include "platform/CredentialStore.h"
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

// The account panel where a credential store keeps passwords: "Save Password" can be ticked and
// is drawn in the windows' dark teal, and it reads on the dark panel; so do the fields' texts and
// the labels. Without a store the label is greyed (another hue) and reads as well.
TEST(LoginContrastE2E, TheAccountPanelReadsWithAndWithoutACredentialStore) {
    for (const bool store : {true, false}) {
        SCOPED_TRACE(store ? "with a credential store" : "without one");
        nvplatform::CredentialStore::setInstanceForTests(store ? nvplatform::CredentialStore::createMemory()
                                                               : nvplatform::CredentialStore::createUnavailable());
        nvtest::ProgramDriver::Options o = Demo();
        o.config = {{"AcctID", "alice"}, {"RememberAcctPW", "yes"}};
        {
            nvtest::ProgramDriver program(o);
            ASSERT_TRUE(program.Start());
            program.Run({InputStep::Text("secret"), InputStep::Wait(2)});
            auto* panel = dynamic_cast<CAcctLoginGump*>(CGumpManager::acctLoginGump);
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->savePasswordBox->disabled, store ? 0 : 1);
            ASSERT_EQ(panel->passwordField->Text(), "secret");
            ASSERT_TRUE(program.SaveFrame(store ? "credential-store" : "no-credential-store"));
            // "Save Password", at (348, 419) in font 9.
            EXPECT_GE(InkContrast(program, 346, 417, 450, 433), 4.5) << "Save Password";
            EXPECT_GE(nvtest::TextBodyContrast(program, 346, 417, 450, 433), 4.5) << "Save Password";
            for (const CGump* field : {static_cast<const CGump*>(panel->accountField),
                                       static_cast<const CGump*>(panel->passwordField)}) {
                const ClipRect r = field->ScreenRect();
                EXPECT_GE(FieldContrast(program, field), 4.5);
                EXPECT_GE(nvtest::TextBodyContrast(program, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), 4.5);
            }
            EXPECT_GE(nvtest::TextBodyContrast(program, 180, 343, 300, 362), 4.5) << "Account Name";
            EXPECT_EQ(program.Stop(), 0);
        }
        nvplatform::CredentialStore::setInstanceForTests(nullptr);
    }
}

// With use565 the frame is 5-6-5: the account fields keep the dark fill and gold edge they have
// in 5-5-5 (read back in 5-5-5: fill 2,2,3; edge 18,14,6, or 28,24,10 when highlighted), and their
// texts still read.
TEST(LoginContrastE2E, TheAccountFieldsKeepTheirColoursInFiveSixFiveMode) {
    nvtest::ProgramDriver::Options o = Demo();
    o.config = {{"AcctID", "alice"}, {"use565", "yes"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.Run({InputStep::Text("secret"), InputStep::Wait(2)});
    auto* panel = dynamic_cast<CAcctLoginGump*>(CGumpManager::acctLoginGump);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(CApp::use565, 1);
    ASSERT_TRUE(program.SaveFrame("account-panel-565"));
    constexpr uint16_t kFill = (2 << 10) | (2 << 5) | 3, kEdge = (18 << 10) | (14 << 5) | 6;
    constexpr uint16_t kHighlightEdge = (28 << 10) | (24 << 5) | 10;
    for (const CLoginField* field : {panel->accountField, panel->passwordField}) {
        const ClipRect r = field->ScreenRect();
        EXPECT_EQ(program.Pixel(r.right - 3, r.bottom - 3), kFill);
        EXPECT_EQ(program.Pixel((r.left + r.right) / 2, r.bottom - 1), field->highlighted ? kHighlightEdge : kEdge);
        EXPECT_GE(FieldContrast(program, field), 4.5);
    }
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace

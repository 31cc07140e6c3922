// The login screens of the real program, driven by keys through the platform's event queue
// against the test shard: the main menu, the account login, the shard screen, character
// selection and the world; the refusals and the ways back to a fresh main menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "login/CLoginGump.h"
#include "login/CMainMenuGump.h"
#include "login/CShardChoiceGump.h"
#include "net/CClientSock.h"
#include "render/GraphicManager.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/LoginPackets.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

CAcctLoginGump* Panel() { return dynamic_cast<CAcctLoginGump*>(CGumpManager::acctLoginGump); }
CLoginGump* Selection() { return dynamic_cast<CLoginGump*>(CGumpManager::playCharGump); }

std::vector<std::vector<uint8_t>> Packets(const testshard::ShardRecord& r, uint8_t id, bool game) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : game ? r.gamePackets : r.loginPackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

// The number of pixels of the frame's rectangle that are not black.
int Lit(const nvtest::ProgramDriver& program, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += program.Pixel(x, y) != 0;
    return n;
}

// Types the account (after Tab from the password field, which has the focus) and the password.
std::vector<InputStep> TypeLogin(const std::string& account, const std::string& password) {
    return {InputStep::Key(usage::Tab),   InputStep::Text(account), InputStep::Key(usage::Tab),
            InputStep::Text(password),    InputStep::Wait(1)};
}

TEST(LoginScreensE2E, TypedLoginShardAndCharacterReachTheWorld) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("main-menu"));
    ASSERT_NE(dynamic_cast<CMainMenuGump*>(CGumpManager::mainMenuGump), nullptr);
    ASSERT_NE(Panel(), nullptr);
    // The panel's frame and the backdrop are drawn.
    EXPECT_GT(Lit(program, 128, 288, 579, 445), 20000);

    program.Run(TypeLogin("alice", "secret"));
    EXPECT_EQ(Panel()->accountField->Text(), "alice");
    EXPECT_EQ(Panel()->passwordField->Text(), "secret");
    ASSERT_TRUE(program.SaveFrame("typed"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("shard-list"));
    const auto logins = Packets(program.ShardSeen(), 0x80, false);
    ASSERT_EQ(logins.size(), 1u);
    const auto login = testshard::DecodeAccountLogin(logins[0].data(), logins[0].size());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->account, "alice");
    EXPECT_EQ(login->password, "secret");
    EXPECT_FALSE(Panel()->visible);

    // Enter takes the preselected shard: the first of the time-zone order, Norvane Prime (id 7).
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr && Selection()->visible; }));
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("characters"));
    const auto choices = Packets(program.ShardSeen(), 0xA0, false);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(testshard::DecodeSelectServer(choices[0].data(), choices[0].size())->id, 7);
    EXPECT_EQ(Selection()->Count(), 4);
    EXPECT_EQ(Selection()->slotField[3]->Text(), "Bren");  // the empty slot 2 is skipped

    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("world"));
    const auto plays = Packets(program.ShardSeen(), 0x5D, true);
    ASSERT_EQ(plays.size(), 1u);
    const auto play = testshard::DecodeLoginCharacter(plays[0].data(), plays[0].size());
    EXPECT_EQ(play->name, "Tester");
    EXPECT_EQ(play->slot, 0u);
    EXPECT_EQ(CGumpManager::mainMenuGump, nullptr);
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
    // The world view is drawn around the player.
    EXPECT_GT(Lit(program, 220, 140, 420, 340), 10000);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST(LoginScreensE2E, EscapeOnEachScreenGivesAFreshMainMenu) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    // Escape on the account login: a new main menu, the typed text gone.
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Escape), InputStep::Wait(1)});
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->accountField->Text(), "");
    EXPECT_EQ(Panel()->passwordField->Text(), "");

    // Escape on the shard screen: the connection closes, a new main menu.
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Escape), InputStep::Wait(1)});
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible);
    EXPECT_FALSE(pClientSock->IsOpen());

    // Escape on character selection: the disconnect notice, then a new main menu.
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr; }));
    program.Run({InputStep::Key(usage::Escape), InputStep::Wait(2)});
    EXPECT_EQ(Selection(), nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible);
    EXPECT_FALSE(pClientSock->IsOpen());
    ASSERT_TRUE(program.WaitUntil([&] { return !Packets(program.ShardSeen(), 0x01, true).empty(); }));
    int topLevel = 0;
    std::string names;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        topLevel += g != GraphicManager::pMapGump;
        names += std::string(g->name) + "; ";
    }
    EXPECT_EQ(topLevel, 1) << names;  // only the main menu (beside the hidden world view)
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace

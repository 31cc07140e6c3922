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
#include "gump/CScrollChoiceGump.h"
#include "gump/CInputControlGump.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "net/CClientSock.h"
#include "render/GraphicManager.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/LoginPackets.h"
#include "tools/testshard/lib/TestShard.h"
#include "gump/CButtonGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "gump/MouseManager.h"
#include "login/LoginServices.h"
#include "platform/CredentialStore.h"
#include "world/CObjectManager.h"

#include <fstream>
#include <sstream>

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
        topLevel += g != GraphicManager::pMapGump && !g->IsGameAreaEdgeGump();
        names += std::string(g->name) + "; ";
    }
    EXPECT_EQ(topLevel, 1) << names;  // only the main menu (beside the hidden world view and its edges)
    EXPECT_EQ(program.Stop(), 0);
}

// The waiting or message box with this text, or null.
CWaitingGump* BoxSaying(const std::string& text) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* box = dynamic_cast<CWaitingGump*>(g); box && box->text == text) return box;
    return nullptr;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountGumps(CGump* head) {
    int n = 0;
    for (CGump* g = head; g; g = g->next) n += 1 + CountGumps(g->firstChild);
    return n;
}

int CountObjects() {
    int n = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) n += o != pPlayerObject;
    return n;
}

TEST(LoginScreensE2E, WrongPasswordShowsTheRefusalOverTheLogin) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.Run(TypeLogin("alice", "wrong"));
    program.Run({InputStep::Key(usage::Enter)});
    const std::string refusal =
        "Either the Account Name or Password you provided were incorrect.  If this is a new account your account "
        "may not be active yet.  Please try again shortly.";
    ASSERT_TRUE(program.WaitUntil([&] { return BoxSaying(refusal) != nullptr; }));
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("refused"));
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible);  // back at the account login, the box over it
    EXPECT_EQ(Packets(program.ShardSeen(), 0xA0, false).size(), 0u);
    // The password never reached a file.
    EXPECT_EQ(ReadFile(program.InstallDir() + "/nv.cfg").find("wrong"), std::string::npos);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(LoginScreensE2E, PasswordProtectedCharacterAsksForItsPassword) {
    nvtest::ProgramDriver::Options o = DemoOptions();
    o.config = {{"DefaultChar", "1"}};  // Mira, whose password is "rose", selected at the start
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr && Selection()->visible; }));
    EXPECT_EQ(Selection()->selected, 1);
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(1)});
    ASSERT_FALSE(Selection()->visible);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("password-box"));

    // A wrong password never reaches the game.
    program.Run({InputStep::Text("tulip"), InputStep::Key(usage::Enter), InputStep::Wait(1)});
    CWaitingGump* box = BoxSaying("That character password is invalid.");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Packets(program.ShardSeen(), 0x5D, true).size(), 0u);
    box->PressOk();

    CGump* focus = CGumpManager::focusGump;
    ASSERT_NE(focus, nullptr);
    for (int i = 0; i < 5; ++i) program.Do(InputStep::Key(usage::Backspace));
    program.Run({InputStep::Text("rose"), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    const auto plays = Packets(program.ShardSeen(), 0x5D, true);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(testshard::DecodeLoginCharacter(plays[0].data(), plays[0].size())->name, "Mira");
    // The character password lives in memory only.
    EXPECT_EQ(ReadFile(program.InstallDir() + "/nv.cfg").find("rose"), std::string::npos);
    EXPECT_EQ(program.Stop(), 0);
}

// The account saved with Save Password on.
nvtest::ProgramDriver::Options RememberingAlice() {
    nvtest::ProgramDriver::Options o = DemoOptions();
    o.config = {{"AcctID", "alice"}, {"RememberAcctPW", "yes"}};
    return o;
}

TEST(LoginScreensE2E, SavedPasswordFillsTheFieldsAndTheArrowBlinks) {
    nvplatform::CredentialStore::setInstanceForTests(nvplatform::CredentialStore::createMemory());
    nvplatform::CredentialStore::instance().store("alice", "secret");
    {
        nvtest::ProgramDriver program(RememberingAlice());
        ASSERT_TRUE(program.Start());
        program.WaitTicks(1);
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(Panel()->accountField->Text(), "alice");
        EXPECT_EQ(Panel()->passwordField->Text(), "secret");
        EXPECT_EQ(Panel()->loginArrow->blinkArt, 5541);
        EXPECT_TRUE(Panel()->savePasswordBox->isChecked);
        EXPECT_FALSE(Panel()->savePasswordBox->disabled);
        program.Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        const std::string cfg = ReadFile(program.InstallDir() + "/nv.cfg");
        EXPECT_NE(cfg.find("RememberAcctPW=yes"), std::string::npos) << cfg;
        EXPECT_EQ(cfg.find("secret"), std::string::npos) << cfg;
        EXPECT_EQ(nvplatform::CredentialStore::instance().read("alice").value_or(""), "secret");
        EXPECT_EQ(program.Stop(), 0);
    }
    nvplatform::CredentialStore::setInstanceForTests(nullptr);
}

TEST(LoginScreensE2E, WithoutACredentialStoreThePlayersSavePasswordSettingStays) {
    nvplatform::CredentialStore::setInstanceForTests(nvplatform::CredentialStore::createUnavailable());
    {
        nvtest::ProgramDriver program(RememberingAlice());
        ASSERT_TRUE(program.Start());
        program.WaitTicks(1);
        ASSERT_NE(Panel(), nullptr);
        // Nothing can keep the password: the box is clear and cannot be ticked.
        EXPECT_FALSE(Panel()->savePasswordBox->isChecked);
        EXPECT_TRUE(Panel()->savePasswordBox->disabled);
        program.Run({InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        const std::string cfg = ReadFile(program.InstallDir() + "/nv.cfg");
        EXPECT_NE(cfg.find("RememberAcctPW=yes"), std::string::npos) << cfg;
        EXPECT_EQ(cfg.find("RememberAcctPW=no"), std::string::npos) << cfg;
        EXPECT_EQ(cfg.find("secret"), std::string::npos) << cfg;
        EXPECT_EQ(CApp::rememberAcctPW, 1);
        EXPECT_EQ(program.Stop(), 0);
        const std::string after = ReadFile(program.InstallDir() + "/nv.cfg");
        EXPECT_EQ(after.find("RememberAcctPW=no"), std::string::npos) << after;
        EXPECT_EQ(after.find("secret"), std::string::npos) << after;
    }
    nvplatform::CredentialStore::setInstanceForTests(nullptr);
}

TEST(LoginScreensE2E, WithoutRememberingTheBoxIsDisabledAndTheFieldsTakeSixteen) {
    nvtest::ProgramDriver::Options o = DemoOptions();
    o.config = {{"RememberAcctPW", "no"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.WaitTicks(1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->savePasswordBox->isChecked);
    EXPECT_TRUE(Panel()->savePasswordBox->disabled);
    const std::string cfg = ReadFile(program.InstallDir() + "/nv.cfg");
    // Forgetting leaves the account's secret lines out of the file altogether.
    EXPECT_EQ(cfg.find("RememberAcctPW=yes"), std::string::npos) << cfg;
    EXPECT_EQ(CApp::forgetAcctPW, 1);
    // The focus starts on the password field; Tab alternates; the arrow blinks only when both
    // fields hold text.
    EXPECT_EQ(CGumpManager::focusGump, Panel()->passwordField);
    EXPECT_EQ(Panel()->loginArrow->blinkArt, 0);
    program.Run({InputStep::Key(usage::Tab)});
    EXPECT_EQ(CGumpManager::focusGump, Panel()->accountField);
    EXPECT_TRUE(Panel()->accountField->highlighted);
    EXPECT_FALSE(Panel()->passwordField->highlighted);
    program.Run({InputStep::Text("abcdefghijklmnopq"), InputStep::Wait(1)});  // 17 characters
    EXPECT_EQ(Panel()->accountField->Text(), "abcdefghijklmnop");
    EXPECT_EQ(Panel()->loginArrow->blinkArt, 0);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text("pw"), InputStep::Wait(1)});
    EXPECT_EQ(CGumpManager::focusGump, Panel()->passwordField);
    EXPECT_EQ(Panel()->passwordField->Text(), "pw");
    EXPECT_EQ(Panel()->loginArrow->blinkArt, 5541);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(LoginScreensE2E, LogoutAndLogInAgainLeavesNothingOfTheFirstSession) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.WaitTicks(1);
    const int freshMenu = CountGumps(CGumpManager::firstGump);
    for (int session = 0; session < 2; ++session) {
        program.Run(TypeLogin("alice", "secret"));
        program.Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        program.Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr; }));
        program.Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
        program.WaitTicks(2);
        ASSERT_GT(CountObjects(), 0);
        LogoutToMainMenu();
        program.WaitTicks(2);
        ASSERT_TRUE(program.SaveFrame("after-logout-" + std::to_string(session)));
        EXPECT_EQ(CApp::inGame, 0);
        EXPECT_EQ(CountObjects(), 0);
        EXPECT_EQ(CountGumps(CGumpManager::firstGump), freshMenu);
        EXPECT_FALSE(pClientSock->IsOpen());
        ASSERT_TRUE(program.WaitUntil(
            [&] { return int(Packets(program.ShardSeen(), 0x01, true).size()) == session + 1; }));
    }
    const testshard::ShardRecord seen = program.ShardSeen();
    EXPECT_EQ(seen.loginConnections, 2);
    EXPECT_EQ(seen.gameConnections, 2);
    EXPECT_TRUE(seen.problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

// A click: move there, press, let a mouse tick pass, release.
std::vector<InputStep> Click(int x, int y) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1), InputStep::Release(),
            InputStep::Wait(1)};
}

TEST(LoginScreensE2E, AServerThatNeverAnswersLeavesTheWaitingBoxWhoseButtonGoesBack) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.WaitTicks(1);
    const int freshMenu = CountGumps(CGumpManager::firstGump);
    program.Run(TypeLogin("silent", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    auto waiting = [] { return dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump); };
    ASSERT_TRUE(program.WaitUntil([&] { return !Packets(program.ShardSeen(), 0x80, false).empty(); }));
    program.WaitTicks(20);
    CWaitingGump* box = waiting();
    ASSERT_NE(box, nullptr) << "still waiting for the answer";
    ASSERT_NE(box->button, nullptr);
    ASSERT_TRUE(box->button->visible);
    ASSERT_TRUE(program.SaveFrame("waiting"));
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    int x = 0, y = 0;
    CGump::GumpToScreenCoords(box->button, &x, &y);
    program.Run(Click(x + box->button->width / 2, y + box->button->height / 2));
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::waitingGump == nullptr; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("back-at-the-menu"));
    ASSERT_NE(dynamic_cast<CMainMenuGump*>(CGumpManager::mainMenuGump), nullptr);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible) << "the cancel shows the account login again";
    EXPECT_EQ(CGumpManager::focusGump == Panel()->accountField || CGumpManager::focusGump == Panel()->passwordField,
              true) << "and it takes the keys again";
    EXPECT_EQ(CountGumps(CGumpManager::firstGump), freshMenu) << "nothing of the box is left";
    EXPECT_EQ(MouseManager::busyCount, 0);
    // A second try goes out on the same connection.
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return Packets(program.ShardSeen(), 0x80, false).size() == 2; }));
    EXPECT_EQ(program.ShardSeen().loginConnections, 1);
    EXPECT_NE(CGumpManager::waitingGump, nullptr);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(LoginScreensE2E, ClickedShardAndDeletedCharacters) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    auto* screen = dynamic_cast<CShardChoiceGump*>(CGumpManager::caldMapGump);
    ASSERT_NE(screen, nullptr);
    const auto& entries = screen->GetShardList()->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Norvane Prime");
    // A click on the first row chooses it at once.
    program.Run(Click(260, 90 + 10 + 3));
    ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr && Selection()->visible; }));
    const auto choices = Packets(program.ShardSeen(), 0xA0, false);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(testshard::DecodeSelectServer(choices[0].data(), choices[0].size())->id, 7);

    // Bren (fourth place) clicked, Delete, and yes by Enter: the shard's updated list comes back.
    program.Run(Click(360, 285));
    EXPECT_EQ(Selection()->selected, 3);
    EXPECT_TRUE(Selection()->slotField[3]->highlighted);
    EXPECT_FALSE(Selection()->slotField[0]->highlighted);
    program.Run(Click(487, 363));
    ASSERT_FALSE(Selection()->visible);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("delete-question"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return Selection() != nullptr && Selection()->Count() == 3; }));
    const auto deletes = Packets(program.ShardSeen(), 0x83, true);
    ASSERT_EQ(deletes.size(), 1u);
    const auto del = testshard::DecodeDeleteCharacter(deletes[0].data(), deletes[0].size());
    EXPECT_EQ(del->slot, 4u);  // Bren's server slot
    EXPECT_EQ(del->password, "");
    program.WaitTicks(2);
    EXPECT_TRUE(Selection()->visible);
    ASSERT_TRUE(program.SaveFrame("after-delete"));

    // Mira has a password: the shard refuses the deletion (0x85) and says why.
    program.Run(Click(360, 205));
    EXPECT_EQ(Selection()->selected, 1);
    program.Run(Click(487, 363));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return BoxSaying("That character password is invalid.") != nullptr; }));
    EXPECT_EQ(Selection()->Count(), 3);
    EXPECT_TRUE(program.ShardSeen().problems.empty());
    EXPECT_EQ(program.Stop(), 0);
}

// Alice logged in by keys: the shard screen's list.
void OpenShardList(nvtest::ProgramDriver& program, CScrollChoiceGump** list) {
    ASSERT_TRUE(program.Start());
    program.Run(TypeLogin("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.WaitTicks(1);
    auto* screen = dynamic_cast<CShardChoiceGump*>(CGumpManager::caldMapGump);
    ASSERT_NE(screen, nullptr);
    *list = screen->GetShardList();
    ASSERT_NE(*list, nullptr);
}

// A click on the shard list's "Time zone" button sorts it and marks its first row: the marker
// (art 2360) stands at x 26 of the list, ten rows below the row's top (the list at 150, 90, its
// rows from 10: the first row's marker covers 20 .. 29).
TEST(LoginScreensE2E, ASortButtonMarksTheFirstRowTenPixelsBelowItsTop) {
    nvtest::ProgramDriver program(DemoOptions());
    CScrollChoiceGump* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenShardList(program, &list));
    ASSERT_EQ(list->listRect.top, 10);
    ASSERT_EQ(list->sortMarkIds[0], -1);
    // The "Time zone" button at (80, height - 40) of the list, 100 x 22.
    const int bx = 150 + 80 + 50, by = 90 + list->height - 40 + 11;
    program.Run({InputStep::Move(bx, by), InputStep::Wait(1), InputStep::Press(), InputStep::Release(),
                 InputStep::Wait(2)});
    ASSERT_EQ(list->sortMarkIds[0], list->entries[0].id);
    ASSERT_TRUE(program.SaveFrame("sorted"));
    const uint16_t mark = GetGumpArtPixel(2360, 4, 4);
    ASSERT_NE(mark, 0);
    EXPECT_EQ(program.Pixel(150 + 26 + 4, 90 + 20 + 4), mark);
    EXPECT_EQ(program.Pixel(150 + 26 + 4, 90 + 29 - 1), GetGumpArtPixel(2360, 4, 8));
    EXPECT_NE(program.Pixel(150 + 26 + 4, 90 + 10 + 4), mark) << "not at the row's top";
    EXPECT_EQ(program.Stop(), 0);
}

// The shard list's thumb, dragged by the mouse, scrolls the list; a click then chooses the row
// shown, and the "Sort by:" label sits under the list.
TEST(LoginScreensE2E, DraggingTheShardListsThumbScrollsTheRows) {
    nvtest::ProgramDriver program(DemoOptions());
    CScrollChoiceGump* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenShardList(program, &list));
    ASSERT_EQ(list->entries.size(), 3u);
    const int thirdId = list->entries[2].id;
    ASSERT_NE(list->sortLabel, nullptr);
    EXPECT_STREQ(list->sortLabel->text, "Sort by:");
    // The list is 400 x 316 at 150, 90: its track at x 381 from 1 to 248; the 14-pixel thumb
    // starts at 380, 22 and runs down to 248 - 14 = 234.
    ASSERT_NE(list->thumb, nullptr);
    EXPECT_EQ(list->thumb->x, 380);
    EXPECT_EQ(list->thumb->y, 22);
    EXPECT_EQ(list->thumb->maxY, 234);
    ASSERT_TRUE(program.SaveFrame("before"));
    // The label's text, left of the sort buttons: drawn into its bitmap and onto the screen.
    const BMP* label = list->sortLabel->frames[0].pBMP;
    ASSERT_NE(label, nullptr);
    int inked = 0, shown = 0;
    for (int y = 0; y < label->height; ++y)
        for (int x = 0; x < 80; ++x)
            if (uint16_t c = label->pixels()[size_t(y) * label->width + x]) {
                ++inked;
                shown += program.Pixel(150 + x, 366 + y) == c;
            }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(shown, inked);

    // Pressed in the thumb's middle, dragged half the range (106 of 212): row 106 x 3 / 212 = 1.
    program.Run({InputStep::Move(537, 119), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Move(537, 225), InputStep::Wait(1)});
    EXPECT_EQ(list->thumb->y, 128);
    EXPECT_EQ(list->firstShown, 1);
    // Far past the foot in one jump: the last entry, not one past it.
    program.Run({InputStep::Move(540, 700), InputStep::Wait(1)});
    EXPECT_EQ(list->thumb->y, 234);
    EXPECT_EQ(list->thumb->x, 380);
    EXPECT_EQ(list->firstShown, 2);
    program.Run({InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    ASSERT_TRUE(program.SaveFrame("dragged"));
    // The thumb is drawn at its new place (its dark border at the left edge).
    EXPECT_NE(program.Pixel(530, 90 + 234 + 7), program.Pixel(530, 90 + 22 + 7));
    EXPECT_TRUE(Packets(program.ShardSeen(), 0xA0, false).empty());

    // The first row now shows the third shard: clicking it chooses that one.
    program.Run(Click(260, 90 + 10 + 3));
    ASSERT_TRUE(program.WaitUntil([&] { return !Packets(program.ShardSeen(), 0xA0, false).empty(); }));
    const auto choices = Packets(program.ShardSeen(), 0xA0, false);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(testshard::DecodeSelectServer(choices[0].data(), choices[0].size())->id, thirdId);
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace

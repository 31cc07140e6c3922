// The boxes around the connection, through the whole program against the test shard: the cancel
// of a login whose server keeps hanging up gives the connection up, the "Connection lost" box in
// the world leads back to the main menu, a field given the keys back by a waiting box shows its
// cursor, and what the server sends never raises a modal box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "login/CMainMenuGump.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
using nvtest::ProgramDriver;
namespace usage = nvtest::usage;

ProgramDriver::Options DemoOptions() {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.hungUpAccounts = {"hangup"};
    return o;
}

CAcctLoginGump* Panel() { return dynamic_cast<CAcctLoginGump*>(CGumpManager::acctLoginGump); }
CWaitingGump* Waiting() { return dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump); }

int WaitingBoxes() {
    int n = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) n += dynamic_cast<CWaitingGump*>(g) != nullptr;
    return n;
}

int AccountLogins(const testshard::ShardRecord& r) {
    int n = 0;
    for (const auto& p : r.loginPackets) n += !p.empty() && p[0] == 0x80;
    return n;
}

// A press and release on the box's button, with the pointer jumping there from afar.
void ClickButtonOf(ProgramDriver& program, CWaitingGump* box) {
    int x = 0, y = 0;
    CGump::GumpToScreenCoords(box->button, &x, &y);
    program.Run({InputStep::Move(x + box->button->width / 2, y + box->button->height / 2), InputStep::Press(),
                 InputStep::Release()});
}

// A frame's rectangle, pixel by pixel.
std::vector<uint16_t> Area(const ProgramDriver& program, const ClipRect& r) {
    std::vector<uint16_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(program.Pixel(x, y));
    return out;
}

TEST(ConnectionBoxesE2E, CancelDuringAFailingLoginGivesTheConnectionUp) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.WaitTicks(1);
    program.Run(nvtest::LoginKeys("hangup", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    // The server hangs up after each account login; the client connects again and asks again.
    ASSERT_TRUE(program.WaitUntil([&] { return AccountLogins(program.ShardSeen()) >= 2; }, 200));
    // Right after a new attempt, with its box up: Cancel, by mouse.
    const int attempts = AccountLogins(program.ShardSeen());
    ASSERT_TRUE(program.WaitUntil([&] { return AccountLogins(program.ShardSeen()) > attempts; }, 200));
    CWaitingGump* box = Waiting();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->text, "Verifying Account... ");
    ASSERT_EQ(box->busy, 1);
    ASSERT_TRUE(program.SaveFrame("verifying"));
    ClickButtonOf(program, box);
    ASSERT_EQ(CGumpManager::waitingGump, nullptr) << "the cancel closed the box";
    const testshard::ShardRecord atCancel = program.ShardSeen();

    // Well past the reconnect interval of the loss path (13 passes of 76 ms): nothing comes back.
    const uint32_t from = program.ClockNow();
    program.WaitTicks(80);
    EXPECT_GT(program.ClockNow() - from, 3000u);
    const testshard::ShardRecord later = program.ShardSeen();
    EXPECT_EQ(later.loginConnections, atCancel.loginConnections) << "no new connection after the cancel";
    EXPECT_EQ(AccountLogins(later), AccountLogins(atCancel));
    EXPECT_EQ(CGumpManager::waitingGump, nullptr);
    EXPECT_EQ(WaitingBoxes(), 0) << "neither \"Connection lost\" nor \"Verifying Account...\"";
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->visible);
    ASSERT_TRUE(program.SaveFrame("after-cancel"));

    // A login tried again connects again.
    program.Run(nvtest::LoginKeys("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }, 200));
    EXPECT_EQ(program.ShardSeen().loginConnections, atCancel.loginConnections + 1);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(ConnectionBoxesE2E, ConnectionLostInTheWorldLeadsBackToTheMainMenu) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.Shard()->DropClients();
    ASSERT_TRUE(program.WaitUntil([] { return Waiting() && Waiting()->text == "Connection lost"; }, 100));
    CWaitingGump* box = Waiting();
    ASSERT_NE(box->button, nullptr);
    ASSERT_TRUE(box->button->visible);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("connection-lost"));
    const int connections = program.ShardSeen().gameConnections + program.ShardSeen().loginConnections;

    ClickButtonOf(program, box);
    program.WaitTicks(20);
    ASSERT_TRUE(program.SaveFrame("main-menu"));
    EXPECT_EQ(CGumpManager::waitingGump, nullptr) << "the box does not come back";
    EXPECT_EQ(WaitingBoxes(), 0);
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    ASSERT_NE(dynamic_cast<CMainMenuGump*>(CGumpManager::mainMenuGump), nullptr);
    EXPECT_TRUE(CGumpManager::mainMenuGump->visible);
    EXPECT_EQ(program.ShardSeen().gameConnections + program.ShardSeen().loginConnections, connections);

    // From there a login starts afresh.
    program.Run(nvtest::LoginKeys("alice", "secret"));
    program.Run({InputStep::Key(usage::Enter)});
    EXPECT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }, 200));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(ConnectionBoxesE2E, TheFieldGivenTheKeysBackByTheWaitingBoxShowsItsCursor) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    program.WaitTicks(1);
    program.Run(nvtest::LoginKeys("silent", "secret"));
    program.WaitTicks(2);
    ASSERT_NE(Panel(), nullptr);
    CLoginField* field = Panel()->passwordField;
    ASSERT_EQ(CGumpManager::focusGump, field);
    ASSERT_TRUE(program.ReadFrame());
    const ClipRect where = field->ScreenRect();
    const std::vector<uint16_t> typing = Area(program, where); // the text and its cursor
    ASSERT_TRUE(program.SaveFrame("typing"));

    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return AccountLogins(program.ShardSeen()) == 1; }));
    program.WaitTicks(3);
    CWaitingGump* box = Waiting();
    ASSERT_NE(box, nullptr);
    // The keys typed while the box is up go to the box, not to the hidden field.
    program.Run({InputStep::Text("x")});
    EXPECT_EQ(field->Text(), "secret");
    ClickButtonOf(program, box);
    ASSERT_EQ(CGumpManager::waitingGump, nullptr);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("box-closed"));
    ASSERT_EQ(CGumpManager::focusGump, field);
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_TRUE(Area(program, where) == typing) << "the field shows its text and cursor as before the box";

    // And the field without the focus looks different: the cursor is what the check sees.
    program.Run({InputStep::Key(usage::Tab)});
    program.WaitTicks(2);
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_FALSE(Area(program, where) == typing);
    EXPECT_EQ(program.Stop(), 0);
}

// The refusal box, or null.
CWaitingGump* Refusal() { return dynamic_cast<CWaitingGump*>(CGumpManager::modalGump); }

// A wrong password typed and sent: the password field (which had the keys), what it showed
// while typing, and the refusal box up over the account login.
struct RefusedLogin {
    CLoginField* field = nullptr;
    ClipRect where{};
    std::vector<uint16_t> typing;
};
::testing::AssertionResult Refuse(ProgramDriver& program, RefusedLogin* out) {
    program.WaitTicks(1);
    program.Run(nvtest::LoginKeys("alice", "wrong"));
    program.WaitTicks(2);
    if (!Panel() || CGumpManager::focusGump != Panel()->passwordField)
        return ::testing::AssertionFailure() << "the password field does not have the keys";
    out->field = Panel()->passwordField;
    if (!program.ReadFrame()) return ::testing::AssertionFailure() << "no frame";
    out->where = out->field->ScreenRect();
    out->typing = Area(program, out->where);
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return Refusal() && Refusal()->busy == 0; }))
        return ::testing::AssertionFailure() << "no refusal box";
    program.WaitTicks(3);
    return ::testing::AssertionSuccess();
}

// The same after a refusal: the box over the account login, its OK pressed by mouse.
TEST(ConnectionBoxesE2E, TheFieldGivenTheKeysBackByTheRefusalBoxShowsItsCursor) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    RefusedLogin login;
    ASSERT_TRUE(Refuse(program, &login));
    ASSERT_TRUE(program.SaveFrame("refused"));
    // On its way to the button the pointer rests on the field.
    const ClipRect& where = login.where;
    program.Run({InputStep::Move((where.left + where.right) / 2, (where.top + where.bottom) / 2), InputStep::Wait(2)});
    ClickButtonOf(program, Refusal());
    ASSERT_EQ(Refusal(), nullptr);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("refusal-closed"));
    ASSERT_EQ(CGumpManager::focusGump, login.field);
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_TRUE(Area(program, where) == login.typing) << "the field shows its text and cursor as before the box";
    EXPECT_EQ(program.Stop(), 0);
}

// The refusal box keeps the keys while it stands: Enter answers it (and sends no second login),
// and only then does the password field take the keys again, with its cursor.
TEST(ConnectionBoxesE2E, EnterOnTheRefusalBoxAnswersItAndSendsNothing) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    RefusedLogin login;
    ASSERT_TRUE(Refuse(program, &login));
    EXPECT_EQ(CGumpManager::focusGump, Refusal()) << "the box holds the keys";
    const int logins = AccountLogins(program.ShardSeen());
    ASSERT_EQ(logins, 1);
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(3)});
    EXPECT_EQ(Refusal(), nullptr) << "Enter answered the box";
    EXPECT_EQ(WaitingBoxes(), 0);
    EXPECT_EQ(AccountLogins(program.ShardSeen()), logins) << "and sent no login again";
    ASSERT_EQ(CGumpManager::focusGump, login.field);
    ASSERT_TRUE(program.SaveFrame("answered-by-enter"));
    EXPECT_TRUE(Area(program, login.where) == login.typing) << "the field shows its text and cursor as before the box";
    EXPECT_EQ(program.Stop(), 0);
}

TEST(ConnectionBoxesE2E, AMobileWithoutAnimationRecordRaisesNoModalBox) {
    ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    const size_t boxesBefore = program.Display().boxes.size();

    // Body 1000 lies past the animation table: its frames per tile are 0. It steps once.
    constexpr uint32_t kSerial = 0x00002F01u;
    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    const uint16_t x = uint16_t(scene.mobiles.front().x + 2), y = scene.mobiles.front().y;
    program.Shard()->SendToGame(testshard::MobileIncomingPacket(kSerial, 1000, x, y, 0, 2, 0, 0, 1));
    ASSERT_TRUE(program.WaitUntil([] { return CObjectManager::GetObjectBySerial(kSerial) != nullptr; }));
    program.Shard()->SendToGame(testshard::MobileMovingPacket(kSerial, 1000, uint16_t(x + 1), y, 0, 2, 0, 0, 1));
    const std::string text = "The frames-per-tile value is 0.";
    auto inJournal = [&] {
        for (const std::string& line : TextManager::Texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(program.WaitUntil(inJournal, 50)) << "the report reaches the game's messages";
    program.WaitTicks(5);
    ASSERT_TRUE(program.SaveFrame("message"));
    EXPECT_EQ(program.Display().boxes.size(), boxesBefore) << "no modal box";

    // The loop goes on: the shard's next packet is handled.
    program.Shard()->SendToGame(testshard::DeleteObjectPacket(kSerial));
    EXPECT_TRUE(program.WaitUntil([] { return CObjectManager::GetObjectBySerial(kSerial) == nullptr; }));
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace

// The login packet handlers: refusals, shard lists and their time-zone order, the relay, the
// character lists and deletion answers, the hardware profile comparison, and the windows the
// server opens by packet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/HardwareProfile.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CInputWindow.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CSignGump.h"
#include "gump/CStringQueryGump.h"
#include "gump/CWaitingGump.h"
#include "gump/GenericGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginGump.h"
#include "login/CShardChoiceGump.h"
#include "login/CTipsGump.h"
#include "login/LoginServices.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "platform/Settings.h"
#include "support/AllUnicodeFonts.h"
#include "support/ScriptedSockets.h"
#include "tools/testshard/lib/TestShard.h"

using Bytes = std::vector<uint8_t>;
using testshard::ShardPacket;

namespace {

// The two fakes below are plain functions stored in the hook table, so they cannot capture the
// fixture. These globals carry a test's input into them and their results back out, and SetUp
// resets them so that nothing passes from one test to the next.
HWProfile gProfile;
int gCollects = 0;
int gLocalZone = 0;
std::vector<std::string> gPages;

// Stands in for the hardware collection. Besides filling the record it sets localTimeZone, the
// zone that shard distances are measured from, so a test chooses its own zone by writing
// gLocalZone before it feeds a shard list.
int FakeCollect(HWProfile& record) {
    ++gCollects;
    record = gProfile;
    localTimeZone = gLocalZone;
    return 1;
}
// Records the address instead of starting a browser; a test compares gPages with the addresses it
// sent.
int FakeOpenPage(const char* address) {
    gPages.push_back(address);
    return 1;
}

// One record of the 0xA8 packet. The zone is signed and goes over the wire as its raw byte, so -5
// is sent as 0xFB.
struct Shard {
    uint16_t id;
    std::string name;
    int8_t zone;
    uint8_t sort = 0;
    uint32_t address = 0x0A000002u;
};

// Builds a shard list with a fixed 40 bytes per shard: id 2, name 32, sort 1, zone 1 and address
// 4. The count word is a separate argument and not shards.size(), so that tests can send a count
// that disagrees with the records, such as 0x0100 or 0x00FF.
Bytes ServerList(const std::vector<Shard>& shards, uint16_t countWord, uint8_t key = 0x21) {
    ShardPacket p(0xA8, true);
    p.U8(key).U16(countWord);
    for (const Shard& s : shards) p.U16(s.id).Text(s.name, 32).U8(s.sort).U8(uint8_t(s.zone)).U32(s.address);
    return p.Done();
}

// Builds the 0xA9 packet. The character part has a fixed size of five slots of 60 bytes, a 30-byte
// name and a 30-byte password, whatever the count byte says; unused slots are sent empty. The
// cities follow with their own count, each as an index byte and two 31-byte texts.
Bytes CharacterList(const std::vector<std::pair<std::string, std::string>>& chars,
                    const std::vector<std::pair<std::string, std::string>>& cities) {
    ShardPacket p(0xA9, true);
    p.U8(uint8_t(chars.size()));
    // The loop runs to 5 and not to chars.size(), because the city count is expected after the
    // fifth slot; fewer slots would shift all that follows. More than five characters would be
    // counted above but not written.
    for (size_t i = 0; i < 5; ++i)
        p.Text(i < chars.size() ? chars[i].first : "", 30).Text(i < chars.size() ? chars[i].second : "", 30);
    p.U8(uint8_t(cities.size()));
    for (size_t i = 0; i < cities.size(); ++i) p.U8(uint8_t(i)).Text(cities[i].first, 31).Text(cities[i].second, 31);
    return p.Done();
}

// Runs the handlers without a network, a browser or the user's own settings: sockets, sends,
// pages, reports and process exit are redirected to members and globals that a test can inspect.
// An account login screen is on display at the start of each test, since the handlers give input
// back to it or make it the owner of their boxes.
class LoginHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder unique, so test processes running side
        // by side do not overwrite each other's settings.ini and nv.cfg.
        dir = std::filesystem::temp_directory_path() /
              ("nvlogin-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        SetConfigFolderForTests(dir.string());
        // Errors and warnings are kept so that a test can check that a damaged packet was
        // reported; other levels are dropped.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_ERROR || l == NVREPORT_WARNING) problems.push_back(t);
        });
        // Throwing turns a requested exit into a failed test instead of the end of the whole test
        // process.
        NVReport::setExitHook([](int code) { throw code; });
        nvplatform::setSocketsForTests(&fake);
        // Copies the bytes of each packet handed to the hook, because the pointer need not stay
        // valid after the call.
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        recvlogin::hooks().collectProfile = FakeCollect;
        recvlogin::hooks().openWebPage = FakeOpenPage;
        gProfile = HWProfile{};
        gProfile.processorType = 3;
        gProfile.processorClock = 400;
        gCollects = 0;
        gLocalZone = 0;
        gPages.clear();
        newCharacterSteps = 0;
        CApp::loginAction = 0;
        CApp::reconnectOnLoss = 1;
        CApp::autoLogIn = 0;
        // Minus one lies below any version or tip number the tests send, so the first notice or
        // tip counts as new unless a test sets another start value.
        CApp::currentVer = -1;
        CApp::lastTip = -1;
        std::strcpy(CApp::acctID, "alice");
        std::strcpy(CApp::acctPassword, "secret");
        // The manager has to be running before the login screen is added. The screen is then also
        // stored as acctLoginGump, apart from its place in the gump list.
        CGumpManager::startup();
        acct = new CAcctLoginGump();
        CGumpManager::AddGump(acct, nullptr, 0);
        CGumpManager::acctLoginGump = acct;
        connectionSeed = 0;
        currentCombatant = 0;
    }
    void TearDown() override {
        // An empty character list leaves a selection screen that was created but never added to
        // the gump list, so it has no parent and is deleted here by hand. The pointer is cleared
        // before the delete, so that neither the destructor nor the shutdown below finds a dead
        // screen through it.
        if (CGumpManager::playCharGump && !CGumpManager::playCharGump->parent) {
            CGump* g = CGumpManager::playCharGump;
            CGumpManager::playCharGump = nullptr;
            delete g;
        }
        CGumpManager::shutdown();
        // Both connections are deleted while the scripted sockets are still installed, so any
        // closing they do goes to the fake. A relay can leave two: the current one and the login
        // connection it retired. Without a relay the second is null and the delete does nothing.
        delete pClientSock;
        pClientSock = nullptr;
        delete retiredLoginSock;
        retiredLoginSock = nullptr;
        connectionSeed = 0;
        CApp::FreeShardList();
        CApp::FreeCityList();
        CInputWindow::promptPending = CInputWindow::promptUnicode = 0;
        CInputControlGump::targetRequester = nullptr;
        recvlogin::ResetHooks();
        // The send hook and the report sink hold lambdas that capture this fixture, so they have
        // to be removed before it is destroyed.
        PacketManager::setSendHook(nullptr);
        nvplatform::setSocketsForTests(nullptr);
        SetConfigFolderForTests("");
        nvplatform::Settings::setPathForTests("");
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Takes the bytes by value, so a handler may change its buffer while the test's packet stays
    // intact and can be fed again. The length passed is the vector's real size, which lets a test
    // cut a packet short with resize.
    static void Feed(void (*handler)(uint8_t*, int), Bytes b) { handler(b.data(), int(b.size())); }
    // Counts the captured packets by their first byte, the packet id; each comparison adds 0 or 1.
    // Packets are taken to be non-empty.
    int SentCount(uint8_t id) const {
        int n = 0;
        for (const Bytes& b : sent) n += b[0] == id;
        return n;
    }
    // Reads the configuration file afresh from the test's folder at each call. A file that does
    // not exist gives an empty string, so a search in it fails instead of crashing.
    std::string NvCfg() const {
        std::ifstream in(dir / "nv.cfg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Gives null when there is no modal gump and also when it is of another type, such as the
    // shard list of the older combined packet. Tests check for null before they read the box.
    CWaitingGump* Modal() const { return dynamic_cast<CWaitingGump*>(CGumpManager::modalGump); }
    CWaitingGump* Waiting() const { return dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump); }
    // An assertion in a helper returns from the helper and not from the test, so after a failure
    // here the test goes on. The call also counts as the first entry in fake.connects.
    void ConnectSocket() {
        pClientSock = new CClientSock();
        ASSERT_EQ(pClientSock->Connect(0x0A000009u, 2593), 1);
    }

    std::filesystem::path dir;
    std::vector<std::string> problems;
    std::vector<Bytes> sent;
    nvtest::ScriptedSockets fake;
    CAcctLoginGump* acct = nullptr;
    // The profession screen that an empty character list opens draws its description in them.
    testsupport::AllUnicodeFonts fonts;
};

// ---- the shard list

TEST_F(LoginHandlers, ServerListIsOrderedByTimeZoneDistance) {
    // Worked distances from zone -8: Alpha 1 - (-8) = 9, Beta -5 - (-8) = 3, Gamma 10 - (-8) = 18,
    // which is 24 - 18 = 6 the other way round. That gives Beta, Gamma, Alpha. Delta's zone 50 is
    // no real zone, so it takes no part in the sorting and is listed last.
    gLocalZone = -8;
    Feed(PacketManager::HandleServerList,
         ServerList({{1, "Alpha", 1}, {2, "Beta", -5}, {3, "Gamma", 10}, {4, "Delta", 50}}, 4, 0x33));
    ASSERT_EQ(CApp::numShards, 4);
    // zones 1, -5, 10 from -8: 9, 3 and 6 hours the short way round
    EXPECT_EQ(CApp::shardInfo.timeZoneDistances[0], 9);
    EXPECT_EQ(CApp::shardInfo.timeZoneDistances[1], 3);
    EXPECT_EQ(CApp::shardInfo.timeZoneDistances[2], 6);
    auto* screen = dynamic_cast<CShardChoiceGump*>(CGumpManager::caldMapGump);
    ASSERT_NE(screen, nullptr);
    CScrollChoiceGump* list = screen->GetShardList();
    ASSERT_EQ(list->entries.size(), 4u);
    const char* expected[] = {"Beta", "Gamma", "Alpha", "Delta"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->entries[size_t(i)].text, expected[i]) << i;
    EXPECT_EQ(list->redraws, 2);  // painted when built and again when filled
    EXPECT_EQ(screen->sideButtons, 1);
    // The key byte of the packet is kept in memory and also written to the configuration file,
    // there in decimal: 0x33 is 51.
    EXPECT_EQ(CApp::nextLoginKey, 0x33);
    EXPECT_NE(NvCfg().find("NextLoginKey=51"), std::string::npos) << NvCfg();
    EXPECT_EQ(acct->inputEnabled, 0);
    EXPECT_EQ(CApp::shardAddrs[1], 0x0A000002u);
}

// Covers how a record becomes a row. In 0x00FE the low byte has bit 7 set: read as a signed byte
// it is -2, the row gets the id 2 and the hue 995. In 0x0102 the low byte is 0x02, so the full id
// 258 stays and the hue is 0. A shard without a name gets the id 0 and a substitute text.
TEST_F(LoginHandlers, ServerListNamesIdsAndHues) {
    Feed(PacketManager::HandleServerList,
         ServerList({{0x00FE, "Twenty Characters Ab", 0}, {0x0102, "Plain", 0}, {7, "", 0}}, 3));
    CScrollChoiceGump* list = static_cast<CShardChoiceGump*>(CGumpManager::caldMapGump)->GetShardList();
    ASSERT_EQ(list->entries.size(), 3u);
    struct Row {
        int id;
        const char* text;
        int hue;
    } rows[] = {{2, "Twenty Characte", 995}, {258, "Plain", 0}, {0, "Unknown Server", 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->entries[i].id, rows[i].id) << i;
        EXPECT_EQ(list->entries[i].text, rows[i].text) << i;
        EXPECT_EQ(list->entries[i].hue, rows[i].hue) << i;
    }
    // The 20-character name is cut to 15 characters in the stored list as well as in the row. An
    // empty name is stored as a null pointer, so code that reads names has to check for it; the
    // substitute text exists only in the row.
    EXPECT_STREQ(CApp::shardInfo.names[0], "Twenty Characte");
    EXPECT_EQ(CApp::shardInfo.names[2], nullptr);
}

TEST_F(LoginHandlers, CountWithLowByteZeroMeansServersDown) {
    ConnectSocket();
    // The low byte of 0x0100 is 0, and that decides: the record that follows is ignored and no
    // shard screen opens. The connection is closed, and reconnectOnLoss is cleared with it.
    Feed(PacketManager::HandleServerList, ServerList({{1, "Alpha", 0}}, 0x0100));
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_EQ(Waiting()->text, recvlogin::kServersDown);
    EXPECT_EQ(Waiting()->owner, acct);
    // OK on this box does not log out. The login screen stays disabled while the box is open.
    EXPECT_EQ(Waiting()->logOutOnOk, 0);
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    EXPECT_FALSE(pClientSock->IsOpen());
    EXPECT_EQ(acct->inputEnabled, 0);
}

TEST_F(LoginHandlers, ShortOrNegativeShardListsAreDropped) {
    // The whole packet is 3 + 3 + 2 * 40 = 86 bytes. Cutting 10 leaves the second record with 30
    // of its 40 bytes, so one shard is stored and the damage is reported.
    Bytes shortList = ServerList({{1, "Alpha", 0}, {2, "Beta", 0}}, 2);
    shortList.resize(shortList.size() - 10);  // the second record is cut
    Feed(PacketManager::HandleServerList, shortList);
    EXPECT_EQ(CApp::numShards, 1);
    EXPECT_FALSE(problems.empty());
    // The low byte 0xFF is read as signed, giving -1. Such a list leaves the shards of the
    // previous one in place, as does the next packet, which ends before its count.
    Feed(PacketManager::HandleServerList, ServerList({}, 0x00FF));  // count -1
    EXPECT_EQ(CApp::numShards, 1);
    Feed(PacketManager::HandleServerList, Bytes{0xA8, 0, 5});
    EXPECT_EQ(CApp::numShards, 1);
}

// The same list is fed three times, so a further 0xA4 packet can come only from the profile. The
// first list sends it, the second finds the same profile and sends nothing, and the third sends it
// again because the memory size went from 0 to 2048.
TEST_F(LoginHandlers, HardwareProfileIsSentOnlyWhenItChanged) {
    Bytes list = ServerList({{1, "Alpha", 0}}, 1);
    Feed(PacketManager::HandleServerList, list);
    EXPECT_EQ(SentCount(0xA4), 1);
    Feed(PacketManager::HandleServerList, list);
    EXPECT_EQ(SentCount(0xA4), 1);
    gProfile.totalRAMInMB = 2048;
    Feed(PacketManager::HandleServerList, list);
    EXPECT_EQ(SentCount(0xA4), 2);
}

// Starts each case from the same base profile and changes one field. The clock alone has a
// tolerance, a quarter of the smaller value; the other compared fields must match exactly.
TEST(CompareHardwareProfiles, FieldByField) {
    HWProfile base{};
    base.processorType = 3;
    base.processorClock = 400;
    base.totalRAMInMB = 1024;
    base.largestPartitionInMB = 60000;
    base.timeZoneBias = -60;
    std::strcpy(base.szVideoCardDescrip1, "Card");
    std::strcpy(base.szModemDescrip, "Modem");
    struct Case {
        const char* what;
        void (*change)(HWProfile&);
        bool same;
    } cases[] = {
        {"identical", [](HWProfile&) {}, true},
        {"processor type", [](HWProfile& p) { p.processorType = 4; }, false},
        {"clock within a quarter of the smaller", [](HWProfile& p) { p.processorClock = 500; }, true},
        {"clock one past the quarter", [](HWProfile& p) { p.processorClock = 501; }, false},
        {"clock lower by a quarter of itself", [](HWProfile& p) { p.processorClock = 320; }, true},
        {"clock doubled (same low byte)", [](HWProfile& p) { p.processorClock = 656; }, false},
        {"memory", [](HWProfile& p) { p.totalRAMInMB = 1025; }, false},
        {"partition", [](HWProfile& p) { p.largestPartitionInMB = 59999; }, false},
        {"time zone", [](HWProfile& p) { p.timeZoneBias = 0; }, false},
        {"adapter name", [](HWProfile& p) { p.szVideoCardDescrip1[0] = 'X'; }, false},
        {"second adapter", [](HWProfile& p) { std::strcpy(p.szVideoCardDescrip2, "Other"); }, false},
        {"modem maker", [](HWProfile& p) { std::strcpy(p.szModemManufacturer, "M"); }, false},
        {"modem name", [](HWProfile& p) { p.szModemDescrip[1] = 'a'; }, false},
        {"bytes after a text's end", [](HWProfile& p) { p.szModemDescrip[20] = 'z'; }, true},
        {"processor count (not compared)", [](HWProfile& p) { p.nProcessors = 8; }, true},
    };
    for (const Case& c : cases) {
        HWProfile now = base;
        c.change(now);
        EXPECT_EQ(CompareHardwareProfiles(base, now), c.same) << c.what;
        // The result must not depend on which profile is the stored one. For the clock this holds
        // because the tolerance is taken from the smaller value and not from the first argument.
        EXPECT_EQ(CompareHardwareProfiles(now, base), c.same) << c.what << " (swapped)";
    }
}

TEST(TimeZones, DistanceAndSort) {
    EXPECT_EQ(recvlogin::TimeZoneDistance(1, -8), 9);
    EXPECT_EQ(recvlogin::TimeZoneDistance(10, -8), 6);   // 18 one way, 6 the other
    EXPECT_EQ(recvlogin::TimeZoneDistance(-8, -8), 0);
    // Twelve hours is the largest possible distance, as both ways round are then equally long.
    EXPECT_EQ(recvlogin::TimeZoneDistance(4, -8), 12);
    // Shard 1 has the smallest distance, 0, but its zone 50 keeps it out of the result. The rest
    // follow by distance: shard 4 with 1, shards 2 and 3 with 2, shard 0 with 5. The result holds
    // indices into the arrays and can be shorter than the count passed in.
    const int8_t zones[] = {0, 50, 2, 2, 1};
    const uint8_t distances[] = {5, 0, 2, 2, 1};
    // zone 50 is skipped; ties keep the earlier shard first
    EXPECT_EQ(recvlogin::SortShardsByTimeZone(zones, distances, 5), (std::vector<int>{4, 2, 3, 0, 1}));
}

// ---- refusals

TEST_F(LoginHandlers, LoginDeniedShowsItsTextAndGivesTheLoginBack) {
    // The text for reason 2 contains this address, so it has to be set before the packet is fed.
    nvplatform::Settings::set("Login/RegistrationSite", "https://accounts.test/");
    struct Case {
        uint8_t reason;
        const char* starts;
        int logOut;
    } cases[] = {
        {0, "Either the Account Name or Password you provided were incorrect.", 0},
        {1, "Someone is already using this account.", 0},
        {2, "Your account has been blocked. Please visit https://accounts.test/ for information", 0},
        {3, "Your account credentials are invalid.", 0},
        {9, "There is some problem communicating with Velcaster.", 1},
    };
    for (const Case& c : cases) {
        // Each round starts in the state of a login under way: the login screen disabled and a
        // waiting box open. The refusal must remove that box, enable the screen again and put up a
        // modal box owned by it.
        acct->inputEnabled = 0;
        CGumpManager::waitingGump = new CWaitingGump(-1, -1, "Verifying Account... ", acct, 1, 1, 0, 0);
        CGumpManager::AddGump(CGumpManager::waitingGump, nullptr, 0);
        Feed(PacketManager::HandleLoginDenied, Bytes{0x82, c.reason});
        EXPECT_EQ(CGumpManager::waitingGump, nullptr) << int(c.reason);
        ASSERT_NE(Modal(), nullptr) << int(c.reason);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the message is left open.
        EXPECT_EQ(Modal()->text.rfind(c.starts, 0), 0u) << Modal()->text;
        EXPECT_EQ(Modal()->logOutOnOk, c.logOut) << int(c.reason);
        EXPECT_EQ(Modal()->owner, acct);
        EXPECT_EQ(acct->inputEnabled, 1);
        // The box is removed by hand because pressing OK would log out for the unlisted reason 9.
        // The next round then checks a box of its own.
        delete Modal();
    }
}

// Reason 254 gives input back to the login screen without a message, and the shard screen that was
// open is disabled.
TEST_F(LoginHandlers, LoginDenied254ShowsNoBox) {
    Feed(PacketManager::HandleServerList, ServerList({{1, "Alpha", 0}}, 1));
    auto* screen = static_cast<CShardChoiceGump*>(CGumpManager::caldMapGump);
    Feed(PacketManager::HandleLoginDenied, Bytes{0x82, 254});
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    EXPECT_EQ(screen->inputEnabled, 0);
    EXPECT_EQ(acct->inputEnabled, 1);
}

TEST_F(LoginHandlers, OkOfTheRefusalGivesTheOwnerItsInputBack) {
    Feed(PacketManager::HandleLoginDenied, Bytes{0x82, 0});
    // The refusal has already enabled the login screen. It is disabled again here so that the
    // check below proves what OK does and not what the handler did.
    acct->inputEnabled = 0;
    // Serves as a probe for the log-out. Reason 0 makes a box that leaves the flag at 1; the
    // unlisted reason 77 makes one with logOutOnOk set, and its OK brings the flag to 0.
    CApp::inGame = 1;
    Modal()->PressOk();
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    EXPECT_EQ(acct->inputEnabled, 1);
    EXPECT_EQ(CApp::inGame, 1);  // no log-out
    Feed(PacketManager::HandleLoginDenied, Bytes{0x82, 77});
    Modal()->PressOk();
    EXPECT_EQ(CApp::inGame, 0);  // logged out to the main menu
}

// ---- the relay

TEST_F(LoginHandlers, RelayWithAddressZeroMeansTheShardIsFull) {
    ConnectSocket();
    CApp::loginAction = 1;
    // The packet holds a 4-byte address, a 2-byte port (0x0A21 is 2593) and a 4-byte seed, high
    // bytes first. The seed is stored even though the zero address ends the relay.
    Feed(PacketManager::HandleServerRelay, Bytes{0x8C, 0, 0, 0, 0, 0x0A, 0x21, 0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(connectionSeed, 0x12345678u);
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_EQ(Waiting()->text, recvlogin::kShardFull);
    EXPECT_EQ(Waiting()->logOutOnOk, 0);
    EXPECT_FALSE(pClientSock->IsOpen());
    EXPECT_EQ(CApp::loginAction, 0);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
}

// When the relay names the address in fake.own, no second connection is made: the same socket
// object is switched to game mode and no connection is retired.
TEST_F(LoginHandlers, RelayToTheOwnAddressLogsInOnTheSameConnection) {
    ConnectSocket();
    CClientSock* login = pClientSock;
    // Connecting may already have queued bytes, so the login is measured as the growth of the send
    // count.
    const int before = login->SendCount();
    const uint32_t own = fake.own;
    Feed(PacketManager::HandleServerRelay, Bytes{0x8C, uint8_t(own >> 24), uint8_t(own >> 16), uint8_t(own >> 8),
                                                 uint8_t(own), 0x0A, 0x21, 0xCA, 0xFE, 0xBA, 0xBE});
    EXPECT_EQ(pClientSock, login);
    EXPECT_EQ(retiredLoginSock, nullptr);
    EXPECT_EQ(CApp::loginAction, 1);
    EXPECT_EQ(pClientSock->gameMode, 1);
    EXPECT_EQ(pClientSock->scramblerBypass, 1);
    EXPECT_EQ(pClientSock->SendCount() - before, 65);  // the game-server login is queued
    EXPECT_EQ(connectionSeed, 0xCAFEBABEu);
}

TEST_F(LoginHandlers, FailedRelayLeavesAFreshConnection) {
    ConnectSocket();
    CClientSock* login = pClientSock;
    // Set after ConnectSocket, so the login connection succeeds and just the relay's attempts
    // fail. The expected total of connects is therefore that first one plus kRelayAttempts.
    fake.connectOk = false;
    CApp::loginAction = 1;
    Feed(PacketManager::HandleServerRelay, Bytes{0x8C, 10, 0, 0, 77, 0x0A, 0x21, 0, 0, 0, 1});
    EXPECT_EQ(fake.connects, 1 + CClientSock::kRelayAttempts);
    ASSERT_NE(Modal(), nullptr);
    EXPECT_EQ(Modal()->text, recvlogin::kRelayFailed);
    EXPECT_EQ(Modal()->logOutOnOk, 1);
    // The relay replaces pClientSock before it knows whether it will succeed. The old login
    // connection moves to retiredLoginSock, and the new object stays in place unopened, so
    // pClientSock is not null after the failure.
    EXPECT_NE(pClientSock, login);
    EXPECT_FALSE(pClientSock->IsOpen());
    EXPECT_EQ(retiredLoginSock, login);
    EXPECT_EQ(CApp::loginAction, 0);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
}

// ---- character lists

TEST_F(LoginHandlers, CharacterListFillsSlotsAndCities) {
    // Fills the 30-byte name field completely, leaving no terminator in the packet. The stored
    // name is cut to 29 characters to make room for one.
    const std::string thirty(30, 'N');
    Feed(PacketManager::HandleCharacterList,
         CharacterList({{"Tester", "pw"}, {"", ""}, {thirty, "x"}}, {{"Harbor", "The Lantern Inn"}, {"", "Nowhere"}}));
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->Count(), 2);
    EXPECT_EQ(select->characters[0].name, "Tester");
    // An empty slot gets no row, but the next character keeps its packet position: the second row
    // refers to slot 2, not 1. The slot and the row index must not be mixed up.
    EXPECT_EQ(select->characters[1].slot, 2);
    EXPECT_EQ(select->characters[1].name, std::string(29, 'N'));
    EXPECT_STREQ(CApp::charNames[2], std::string(29, 'N').c_str());
    EXPECT_STREQ(CApp::charPasswords[0], "pw");
    EXPECT_EQ(CGumpManager::firstGump, select);  // added on top
    ASSERT_EQ(CApp::numCities, 2);
    // A city's text joins its two names with a colon. A city whose first name is empty still
    // counts in numCities, but its text pointer is null.
    EXPECT_STREQ(CApp::cityInfo.texts[0], "Harbor: The Lantern Inn");
    EXPECT_EQ(CApp::cityInfo.texts[1], nullptr);
    EXPECT_EQ(newCharacterSteps, 0);
}

// With no characters the player goes straight to the profession screen. The selection screen is
// created all the same but not added to the gump list, which is why TearDown has a special case
// for it.
TEST_F(LoginHandlers, CharacterListWithoutCharactersStartsANewOne) {
    Feed(PacketManager::HandleCharacterList, CharacterList({}, {{"Harbor", "Inn"}}));
    EXPECT_EQ(newCharacterSteps, 1);
    EXPECT_NE(CGumpManager::professionGump, nullptr);
    EXPECT_EQ(CGumpManager::firstGump, CGumpManager::professionGump);
    ASSERT_NE(CGumpManager::playCharGump, nullptr);
    EXPECT_NE(CGumpManager::firstGump, CGumpManager::playCharGump);  // not shown
}

TEST_F(LoginHandlers, DeleteResultNeedsTheSelectionScreen) {
    // Without a selection screen the answer is ignored; there is nothing to own the box.
    Feed(PacketManager::HandleDeleteResult, Bytes{0x85, 0});
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    Feed(PacketManager::HandleCharacterList, CharacterList({{"Tester", "pw"}}, {}));
    const char* texts[] = {"That character password is invalid.", "That character does not exist.",
                           "That character is being played right now.",
                           "That character is not old enough to delete. The character must be 7 days old before it "
                           "can be deleted.",
                           "That character is currently queued for backup and cannot be deleted.",
                           "Couldn't carry out your request."};
    for (int reason = 0; reason < 6; ++reason) {
        // Reasons 0 to 4 have texts of their own. The last round sends 200 to show that an
        // unlisted reason gets the general text.
        Feed(PacketManager::HandleDeleteResult, Bytes{0x85, uint8_t(reason == 5 ? 200 : reason)});
        ASSERT_NE(Modal(), nullptr);
        EXPECT_EQ(Modal()->text, texts[reason]);
        EXPECT_EQ(Modal()->owner, CGumpManager::playCharGump);
        delete Modal();
    }
}

TEST_F(LoginHandlers, CharacterListUpdateReplacesTheSlots) {
    Bytes update = ShardPacket(0x86, true).U8(1).Text("Second", 30).Text("p2", 30).Done();
    // The builder wrote one slot. The zeros bring the packet to its full size, 4 bytes of header
    // and count plus 5 * 60 bytes of slots, with the other four slots empty.
    update.resize(4 + 300, 0);
    Feed(PacketManager::HandleCharacterListUpdate, update);  // no selection open: nothing
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
    Feed(PacketManager::HandleCharacterList, CharacterList({{"First", "p1"}, {"Second", "p2"}, {"Third", ""}}, {}));
    auto* select = static_cast<CLoginGump*>(CGumpManager::playCharGump);
    // Disabled by hand to show that the update enables the screen again, besides replacing its
    // rows.
    select->inputEnabled = 0;
    Feed(PacketManager::HandleCharacterListUpdate, update);
    ASSERT_EQ(select->Count(), 1);
    EXPECT_EQ(select->characters[0].name, "Second");
    EXPECT_STREQ(CApp::charNames[0], "Second");
    // Slots missing from the update must be emptied; otherwise the name from the earlier list
    // would stay behind in slot 1.
    EXPECT_STREQ(CApp::charNames[1], "");
    EXPECT_EQ(select->inputEnabled, 1);
}

// ---- the older combined list

Bytes CombinedList(const std::vector<std::pair<int8_t, std::string>>& shards,
                   const std::vector<std::pair<std::string, std::string>>& cities,
                   const std::vector<std::string>& chars = {}) {
    ShardPacket p(0x81, true);
    p.U8(uint8_t(chars.size())).U8(0x44);
    for (size_t i = 0; i < 5; ++i) p.Text(i < chars.size() ? chars[i] : "", 30).Text("", 30);
    p.U8(uint8_t(shards.size()));
    for (auto& s : shards) p.U8(uint8_t(s.first)).Text(s.second, 16);
    p.U8(uint8_t(cities.size()));
    for (size_t i = 0; i < cities.size(); ++i) p.U8(uint8_t(i)).Text(cities[i].first, 31).Text(cities[i].second, 31);
    return p.Done();
}

TEST_F(LoginHandlers, CombinedListOnTheLoginServerShowsSortedShards) {
    // The shard list opens as a modal gump owned by the main menu, so the test lets the login
    // screen play that part.
    CGumpManager::mainMenuGump = acct;
    Feed(PacketManager::HandleCharAndServerList,
         CombinedList({{1, "Alpha 3"}, {-2, "Beta -2"}}, {{"Harbor", "Inn"}, {"Harbor", "Dock"}, {"Greywell", "Mill"}}));
    EXPECT_EQ(CApp::nextLoginKey, 0x44);
    auto* list = dynamic_cast<CScrollChoiceGump*>(CGumpManager::modalGump);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->owner, acct);
    EXPECT_EQ(list->caption, recvlogin::kSortCaption);
    EXPECT_EQ(list->lastShownRow, 205);
    ASSERT_EQ(list->entries.size(), 2u);
    // zones 3 and -2 from 0: Beta (2 hours) before Alpha (3); names lose their zone
    EXPECT_EQ(list->entries[0].text, "Beta");
    EXPECT_EQ(list->entries[0].id, 2);  // id -2: low byte 0xFE has bit 7 set
    EXPECT_EQ(list->entries[0].hue, 995);
    EXPECT_EQ(list->entries[1].text, "Alpha");
    // cities: the Harbor group (records 0 and 1) stays together, in one of the two orders
    ASSERT_EQ(CApp::numCities, 3);
    // Each text is joined with the index stored beside it. That shows that the two arrays were
    // reordered together and that an index still names the city's record in the packet.
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) got.push_back(std::string(CApp::cityInfo.texts[i]) + "#" +
                                              std::to_string(CApp::cityInfo.indices[i]));
    const std::vector<std::string> a{"Harbor: Inn#0", "Harbor: Dock#1", "Greywell: Mill#2"};
    const std::vector<std::string> b{"Greywell: Mill#2", "Harbor: Inn#0", "Harbor: Dock#1"};
    EXPECT_TRUE(got == a || got == b) << got[0] << " " << got[1] << " " << got[2];
}

TEST_F(LoginHandlers, CombinedListOnTheGameServerShowsCharactersAndAutoLogsIn) {
    // With loginAction at 1 the same packet is taken as the game server's answer: the characters
    // are used and the shards ignored. With autoLogIn set, the selected character is then played
    // without a click.
    CApp::loginAction = 1;
    CApp::autoLogIn = 1;
    Feed(PacketManager::HandleCharAndServerList, CombinedList({{1, "Alpha"}}, {}, {"Hero", "", "Other"}));
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->Count(), 2);
    EXPECT_EQ(CApp::numShards, 0);  // shards are not stored on the game server
    EXPECT_EQ(SentCount(0x5D), 1);  // the selected character is played
}

// A cancel of a step's box gives the game-server step up with the connection: a combined list
// that the login server sends afterwards is the shard list again, not a character list.
TEST_F(LoginHandlers, CancelOfAWaitingBoxGivesTheGameServerStepUp) {
    CGumpManager::mainMenuGump = acct;
    CApp::loginAction = 1;
    CApp::reconnectOnLoss = 1;
    auto* box = new CWaitingGump(-1, -1, "Entering Caldmere...", acct, 1, 1, 0, 0);
    CGumpManager::AddGump(box, nullptr, 0);
    CGumpManager::waitingGump = box;
    // PressOk has to clear loginAction, because that flag decides how the next 0x81 packet is
    // read. If it stayed at 1, the list fed below would open a character selection.
    box->PressOk();
    EXPECT_EQ(CApp::loginAction, 0);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    Feed(PacketManager::HandleCharAndServerList, CombinedList({{1, "Alpha 3"}}, {{"Harbor", "Inn"}}));
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
    auto* list = dynamic_cast<CScrollChoiceGump*>(CGumpManager::modalGump);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 1u);
    EXPECT_EQ(list->entries[0].text, "Alpha");
}

// ---- windows

TEST_F(LoginHandlers, TipWindowAndNotices) {
    CApp::currentVer = 7;
    // The packet holds a kind byte (0 for a tip, 1 for a notice), a number, a text length and the
    // text. Notice 5 is older than the stored 7, so it is not shown, yet the stored number still
    // becomes 5.
    Bytes notice = ShardPacket(0xA6, true).U8(1).U32(5).U16(4).Bytes((const uint8_t*)"Note", 4).Done();
    Feed(PacketManager::HandleTipWindow, notice);
    EXPECT_EQ(CGumpManager::firstGump, acct);  // nothing shown
    EXPECT_EQ(CApp::currentVer, 5);
    EXPECT_NE(NvCfg().find("CurrentVer=5"), std::string::npos);

    const char text[] = "First part\rSecond";
    // The 17 bytes are 10 + 1 + 6, without the terminator of the array. The carriage return splits
    // the text into lines and is not kept.
    Bytes tip = ShardPacket(0xA6, true).U8(0).U32(12).U16(17).Bytes((const uint8_t*)text, 17).Done();
    Feed(PacketManager::HandleTipWindow, tip);
    auto* tips = dynamic_cast<CTipsGump*>(CGumpManager::firstGump);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->lines, (std::vector<std::string>{"First part", "Second"}));
    EXPECT_EQ(tips->isTip, 1);
    EXPECT_EQ(tips->x, 320);  // a tip's place
    EXPECT_EQ(tips->y, 180);
    EXPECT_EQ(CApp::lastTip, 12);
    EXPECT_NE(NvCfg().find("LastTip=12"), std::string::npos);

    // The notice above left 5 as the stored version, so 9 counts as newer and this one is shown.
    Bytes newer = ShardPacket(0xA6, true).U8(1).U32(9).U16(1).U8('x').Done();
    Feed(PacketManager::HandleTipWindow, newer);
    EXPECT_EQ(dynamic_cast<CTipsGump*>(CGumpManager::firstGump)->isTip, 0);
    EXPECT_EQ(CGumpManager::firstGump->x, 20);  // a notice's place
    EXPECT_EQ(CGumpManager::firstGump->y, 20);
    EXPECT_EQ(CApp::currentVer, 9);
}

TEST_F(LoginHandlers, GenericGumpLinesAndBounds) {
    const std::string layout = "{ page 0 }";
    // The fields are serial, type id, x, y, the layout with its length, and the number of text
    // lines, here 0.
    Bytes bare = ShardPacket(0xB0, true).U32(0x1234).U32(77).U32(50).U32(60).U16(uint16_t(layout.size()))
                     .Bytes((const uint8_t*)layout.data(), layout.size()).U16(0).Done();
    Feed(PacketManager::HandleGenericGump, bare);
    auto* g = dynamic_cast<GenericGump*>(CGumpManager::firstGump);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->layout, layout);
    EXPECT_TRUE(g->lines.empty());
    EXPECT_EQ(g->x, 50);
    EXPECT_EQ(g->serial, 0x1234u);
    EXPECT_EQ(g->gumpTypeId, 77u);

    // Each line is preceded by its length in 16-bit characters, not in bytes: 2 for the first line
    // and 1 for the second. The characters are sent high byte first.
    Bytes lines = ShardPacket(0xB0, true).U32(1).U32(2).U32(0).U32(0).U16(0).U16(2).U16(2).U16(0x0048).U16(0x00E9)
                      .U16(1).U16(0x4E2D).Done();
    Feed(PacketManager::HandleGenericGump, lines);
    g = dynamic_cast<GenericGump*>(CGumpManager::firstGump);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->lines.size(), 2u);
    EXPECT_EQ(g->lines[0], u"H\u00e9");
    EXPECT_EQ(g->lines[1], u"\u4e2d");

    Bytes cut = lines;
    // Removes half of the last character. The first line is still complete, but the gump is
    // dropped as a whole and not shown with part of its lines.
    cut.resize(cut.size() - 1);
    CGump* top = CGumpManager::firstGump;
    Feed(PacketManager::HandleGenericGump, cut);
    EXPECT_EQ(CGumpManager::firstGump, top);  // dropped
}

TEST_F(LoginHandlers, QueriesPromptsAndPages) {
    Bytes query = ShardPacket(0xAB, true).U32(0x99).U16(3).U16(5).Bytes((const uint8_t*)"Name?", 5).U8(1).U8(2)
                      .U32(40).U16(4).Bytes((const uint8_t*)"max.", 4).Done();
    Feed(PacketManager::HandleStringQuery, query);
    auto* q = dynamic_cast<CStringQueryGump*>(CGumpManager::firstGump);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->prompt, "Name?");
    EXPECT_EQ(q->queryId, 3);
    EXPECT_EQ(q->buttonFlags, 1);
    EXPECT_EQ(q->style, 2);
    EXPECT_EQ(q->maximum, 40u);
    EXPECT_EQ(q->subPrompt, "max.");
    Bytes longPrompt = query;
    // Index 10 is the low byte of the prompt length, after 3 bytes of header, 4 of serial and 2 of
    // query id. A length of 200 reaches far beyond the 28 bytes of the packet, and no new window
    // opens.
    longPrompt[10] = 200;  // the prompt would run past the packet
    Feed(PacketManager::HandleStringQuery, longPrompt);
    EXPECT_EQ(CGumpManager::firstGump, q);

    Feed(PacketManager::HandleUnicodePrompt, ShardPacket(0xC2, true).U32(5).U32(6).U32(0).U32(0).Done());
    EXPECT_EQ(CInputWindow::promptPending, 1);
    EXPECT_EQ(CInputWindow::promptUnicode, 1);
    EXPECT_EQ(CInputWindow::promptSerial, 5u);
    // Both prompts share the same fields, so the second replaces the first and must also reset
    // promptUnicode to 0.
    Feed(PacketManager::HandleAsciiPrompt, ShardPacket(0x9A, true).U32(7).U32(8).U32(0).Done());
    EXPECT_EQ(CInputWindow::promptUnicode, 0);
    EXPECT_EQ(CInputWindow::promptId, 8u);

    Feed(PacketManager::HandleOpenWebPage, ShardPacket(0xA5, true).Bytes((const uint8_t*)"https://x.test/a", 16).Done());
    EXPECT_EQ(gPages, (std::vector<std::string>{"https://x.test/a"}));

    // The field lives on the stack, so the handler has to drop its pointer once the name is in; it
    // would otherwise outlive the field. The name is cut to maxLength: "Bobbity" becomes "Bobb".
    CInputControlGump field;
    field.maxLength = 4;
    const int repaintsBefore = field.repaints;
    CInputControlGump::targetRequester = &field;
    Feed(PacketManager::HandleNameAnswer, ShardPacket(0x98, true).U32(1).Bytes((const uint8_t*)"Bobbity", 7).Done());
    EXPECT_STREQ(field.text, "Bobb");
    EXPECT_EQ(field.repaints, repaintsBefore + 1);
    EXPECT_EQ(CInputControlGump::targetRequester, nullptr);
}

TEST_F(LoginHandlers, SignsCombatantAndUnknownSerials) {
    // The two texts of a sign each have a 2-byte length before them, and the art id 0x64 comes
    // ahead of both.
    Bytes sign = ShardPacket(0x8B, true).U32(0).U16(0x64).U16(5).Bytes((const uint8_t*)"Hello", 5).U16(3)
                     .Bytes((const uint8_t*)"abc", 3).Done();
    Feed(PacketManager::HandleObjectTextGump, sign);
    auto* s = dynamic_cast<CSignGump*>(CGumpManager::firstGump);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->firstText, "Hello");
    EXPECT_EQ(s->secondText, "abc");
    EXPECT_EQ(s->artId, 0x64);

    currentCombatant = 0x1234;
    // The serial is read as four bytes, high byte first. Zero is a valid value here and clears the
    // combatant.
    Feed(PacketManager::HandleCombatantChange, Bytes{0xAA, 0, 0, 0, 0});
    EXPECT_EQ(currentCombatant, 0u);
    Feed(PacketManager::HandleCombatantChange, Bytes{0xAA, 0, 0, 0x55, 0x55});
    EXPECT_EQ(currentCombatant, 0x5555u);

    CGump* top = CGumpManager::firstGump;
    // Both packets name serial 9, which no test object has. The handlers must then leave the gump
    // list as it was.
    Bytes doll(66, 0);
    doll[0] = 0x88;
    doll[4] = 9;
    Feed(PacketManager::HandleOpenPaperdoll, doll);
    Feed(PacketManager::HandleDisplayDeath, Bytes{0xAF, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(CGumpManager::firstGump, top);
}

TEST_F(LoginHandlers, RegisteredRoutes) {
    // Starts from an empty table so that a route left by other code cannot hide a missing
    // registration. The reset at the end keeps these handlers from reaching later tests.
    PacketDispatch::Reset();
    PacketManager::RegisterLoginHandlers();
    const uint8_t ids[] = {0x81, 0x82, 0x85, 0x86, 0x88, 0x8B, 0x8C, 0x98, 0x9A,
                           0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xB0, 0xC2};
    for (uint8_t id : ids) EXPECT_NE(PacketDispatch::Get(id), nullptr) << int(id);
    EXPECT_EQ(PacketDispatch::Get(0xA8), &PacketManager::HandleServerList);
    EXPECT_EQ(PacketDispatch::Get(0x8C), &PacketManager::HandleServerRelay);
    PacketDispatch::Reset();
}

}  // namespace

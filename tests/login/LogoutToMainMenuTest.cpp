// Logging out from the world: the shard hears the disconnect notice, the connection, world and
// windows of the session are gone, and a second login runs on the new connection.
#include <gtest/gtest.h>

#include <fstream>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CMainMenuGump.h"
#include "login/LoginServices.h"
#include "net/CGMSSock.h"
#include "support/E2EFlow.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {

int FixedProfile(HWProfile& record) {
    record = HWProfile{};
    return 1;
}

int CountGumps(CGump* head) {
    int n = 0;
    for (CGump* g = head; g; g = g->next) n += 1 + CountGumps(g->firstChild);
    return n;
}

// The strips around the game area belong to the main window and stay through a logout.
int CountTopLevel() {
    int n = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) n += !g->IsGameAreaEdgeGump();
    return n;
}

// Objects other than the player, whose object stays for the next session (unplaced).
int CountObjects() {
    int n = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) n += o != pPlayerObject;
    return n;
}

int CountPackets(const std::vector<std::vector<uint8_t>>& packets, uint8_t id) {
    int n = 0;
    for (const auto& p : packets) n += !p.empty() && p[0] == id;
    return n;
}

class Logout : public nvtest::ShardLoopbackTest {
protected:
    void SetUp() override {
        ShardLoopbackTest::SetUp();
        SetConfigFolderForTests(dir.string());
        // The install the logout's saves write into (the options, the character data).
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        FileManager::startup();
        ASSERT_NO_FATAL_FAILURE(StartShard(nvtest::AliceShardOptions()));
        nvtest::StartLoginScreens(FixedProfile);
        nvtest::InstallBlankTileData();
        pPlayerObject = new CPlayerMobile(0, 400, 0);
    }
    void TearDown() override {
        nvtest::ReleaseWorld();
        nvtest::CloseLoginScreens();
        CApp::inGame = 0;
        FileManager::shutdown();
        ShardLoopbackTest::TearDown();
    }
    // Account login, the shard chosen by its id, the first character played.
    void EnterTheWorld() {
        ASSERT_TRUE(pClientSock->Connect(nvplatform::kLoopbackAddress, shard->LoginPort()));
        CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
        ASSERT_TRUE(RunUntil([&] { return CGumpManager::caldMapGump != nullptr; }));
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildSelectServer(packet, 0);
        PacketManager::Send(packet);
        ASSERT_TRUE(RunUntil([&] { return Selection() && Selection()->Count() == 1; }));
        Selection()->Enter();
        ASSERT_TRUE(RunUntil([&] { return CApp::inGame == 1; }));
    }
};

TEST_F(Logout, LeavesNothingOfTheSessionAndLogsInAgain) {
    pClientSock = new CClientSock();
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    ASSERT_GT(CountObjects(), 0);
    std::strcpy(CApp::password, "typed");
    CGMSSock* oldMessenger = pGMSSock;

    LogoutToMainMenu();

    // The notice went out on the game connection before it was closed, and the connection was
    // ended in order: a reset (a close while the shard's bytes lay unread) may drop the notice
    // before it leaves the client's system.
    ASSERT_TRUE(RunUntil([&] { return CountPackets(shard->Record().gamePackets, 0x01) == 1; }));
    ASSERT_TRUE(RunUntil([&] {
        const testshard::ShardRecord r = shard->Record();
        return r.gameConnectionsClosed + r.gameConnectionsReset == 1;
    }));
    EXPECT_EQ(shard->Record().gameConnectionsClosed, 1);
    EXPECT_EQ(shard->Record().gameConnectionsReset, 0);
    EXPECT_FALSE(pClientSock->IsOpen());
    EXPECT_NE(pGMSSock, oldMessenger);
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_EQ(CApp::loginAction, 0);
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    EXPECT_STREQ(CApp::serverName, "");
    EXPECT_STREQ(CApp::name, "");
    EXPECT_STREQ(CApp::password, "");
    EXPECT_EQ(CApp::messengerId, -1);
    // Only the new main menu (with its panel) is left, as many gumps as a second logout leaves;
    // no object of the world.
    const int gumps = CountGumps(CGumpManager::firstGump);
    EXPECT_EQ(CountTopLevel(), 1);
    LogoutToMainMenu();
    EXPECT_EQ(CountGumps(CGumpManager::firstGump), gumps);
    EXPECT_EQ(CountObjects(), 0);
    ASSERT_NE(pPlayerObject, nullptr);
    EXPECT_TRUE(pPlayerObject->notPlaced);
    ASSERT_NE(dynamic_cast<CMainMenuGump*>(CGumpManager::mainMenuGump), nullptr);
    EXPECT_EQ(CGumpManager::firstGump, CGumpManager::mainMenuGump);
    ASSERT_NE(CGumpManager::acctLoginGump, nullptr);
    EXPECT_EQ(CGumpManager::acctLoginGump->parent, CGumpManager::mainMenuGump);
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    EXPECT_EQ(CGumpManager::waitingGump, nullptr);

    // The second session runs on the new connection as the first did.
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    EXPECT_EQ(shard->Record().loginConnections, 2);
    EXPECT_EQ(shard->Record().gameConnections, 2);
}

TEST_F(Logout, WithoutAConnectionObjectSendsNothing) {
    delete pClientSock;
    pClientSock = nullptr;
    LogoutToMainMenu();
    ASSERT_NE(pClientSock, nullptr);
    EXPECT_FALSE(pClientSock->IsOpen());
    EXPECT_EQ(shard->Record().loginConnections, 0);
    const int gumps = CountGumps(CGumpManager::firstGump);
    EXPECT_EQ(CountTopLevel(), 1);
    // A second logout replaces the menu rather than stacking another one.
    LogoutToMainMenu();
    EXPECT_EQ(CountTopLevel(), 1);
    EXPECT_EQ(CountGumps(CGumpManager::firstGump), gumps);
}

}  // namespace

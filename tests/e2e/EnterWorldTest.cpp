// Into the world on loopback: account login, shard choice, character list, the character
// played, the world sent, and the login-complete packet that ends the login screens, runs the
// enter-world set-up and leaves the client in the game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/HardwareProfile.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginGump.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "support/E2EFlow.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
int FixedProfile(HWProfile& record) {
    record = HWProfile{};
    record.processorType = 3;
    record.processorClock = 600;
    localTimeZone = 0;
    return 1;
}

class EnterWorld : public nvtest::ShardLoopbackTest {
protected:
    void SetUp() override {
        ShardLoopbackTest::SetUp();
        std::ofstream(dir / "nv.cfg") << "SoundVol=77\r\n";
        SetConfigFolderForTests(dir.string());
        testshard::ShardOptions o = nvtest::AliceShardOptions();
        o.characters = {{"Tester", ""}};
        ASSERT_NO_FATAL_FAILURE(StartShard(o));
        nvtest::StartLoginScreens(FixedProfile);
        CApp::inGame = 0;
        CApp::soundVol = 255;
        nvtest::InstallBlankTileData();
        pPlayerObject = new CPlayerMobile(0, 400, 0);
    }
    void TearDown() override {
        nvtest::ReleaseWorld();
        nvtest::CloseLoginScreens();
        CApp::inGame = 0;
        ShardLoopbackTest::TearDown();
    }
};

TEST_F(EnterWorld, LoginCompleteLeavesTheClientInTheGame) {
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
    ASSERT_TRUE(RunUntil([&] { return CGumpManager::caldMapGump != nullptr; }));
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildSelectServer(packet, 0);
    PacketManager::Send(packet);
    ASSERT_TRUE(RunUntil([&] { return Selection() && Selection()->Count() == 1; }));
    EXPECT_EQ(CApp::inGame, 0);

    Selection()->Enter();
    ASSERT_TRUE(RunUntil([&] { return CApp::inGame == 1; }));
    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    EXPECT_EQ(CApp::loginConfirmed, 1);
    EXPECT_EQ(CApp::playerSerial, scene.playerSerial);
    EXPECT_NE(CObjectManager::GetObjectBySerial(scene.mobiles.front().serial), nullptr);
    // The clock the shard sent before the login complete.
    EXPECT_EQ(CApp::gameHour, 12);
    EXPECT_EQ(CApp::gameMinute, 30);
    // The set-up read the configuration again and closed the login screens.
    EXPECT_EQ(CApp::soundVol, 77);
    EXPECT_EQ(CApp::allowWindowResize, 1);
    EXPECT_EQ(CGumpManager::acctLoginGump, nullptr);
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
}

}  // namespace

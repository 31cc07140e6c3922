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
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
constexpr uint32_t kOwn = 0x0A141E28u;

int FixedProfile(HWProfile& record) {
    record = HWProfile{};
    record.processorType = 3;
    record.processorClock = 600;
    localTimeZone = 0;
    return 1;
}

class EnterWorld : public nvtest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        nvplatform::setSocketsForTests(&loop);
        std::ofstream(dir / "nv.cfg") << "SoundVol=77\r\n";
        SetConfigFolderForTests(dir.string());
        testshard::ShardOptions o;
        o.account = "alice";
        o.password = "secret";
        o.characters = {{"Tester", ""}};
        shard = std::make_unique<testshard::TestShard>(o);
        ASSERT_TRUE(shard->Start());
        PacketDispatch::Reset();
        PacketManager::startup();
        recvlogin::hooks().collectProfile = FixedProfile;
        CGumpManager::startup();
        auto* acct = new CAcctLoginGump();
        CGumpManager::AddGump(acct, nullptr, 0);
        CGumpManager::acctLoginGump = acct;
        std::strcpy(CApp::acctID, "alice");
        std::strcpy(CApp::acctPassword, "secret");
        CApp::loginAction = 0;
        CApp::autoLogIn = 0;
        CApp::playerSerial = 0;
        CApp::loginConfirmed = 0;
        CApp::inGame = 0;
        CApp::soundVol = 255;
        CApp::showTips = CApp::enableMessenger = 0;
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        pPlayerObject = new CPlayerMobile(0, 400, 0);
    }
    void TearDown() override {
        for (;;) {
            CDynamicObj* o = CObjectManager::allObjects.head;
            while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
            if (!o) break;
            o->Release();
        }
        if (pPlayerObject) pPlayerObject->Release();
        pPlayerObject = nullptr;
        FreeSavedBarks();
        CObjectManager::FreeTileData();
        CGumpManager::shutdown();
        CApp::FreeShardList();
        CApp::FreeCityList();
        CApp::inGame = 0;
        recvlogin::ResetHooks();
        SetConfigFolderForTests("");
        delete pClientSock;
        pClientSock = nullptr;
        shard.reset();
        NetTest::TearDown();
    }
    template <class Done>
    bool RunUntil(Done done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            if (pClientSock) pClientSock->Poll();
            if (retiredLoginSock && retiredLoginSock->IsOpen()) retiredLoginSock->Poll();
            shard->Step(2);
        }
        return false;
    }
    CLoginGump* Selection() const { return dynamic_cast<CLoginGump*>(CGumpManager::playCharGump); }

    nvtest::LoopbackSockets loop{kOwn};
    std::unique_ptr<testshard::TestShard> shard;
};

TEST_F(EnterWorld, LoginCompleteLeavesTheClientInTheGame) {
    pClientSock = new CClientSock();
    ASSERT_EQ(pClientSock->Connect(nvplatform::kLoopbackAddress, shard->LoginPort()), 1);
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

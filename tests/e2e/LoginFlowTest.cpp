// The whole login on loopback through the client's own packet handlers: account login, shard
// list, shard choice, relay to the game port, game login, character list, a refused and a done
// character deletion, and the character login that ends in the world.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/HardwareProfile.h"
#include "gump/CGumpManager.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginGump.h"
#include "login/CShardChoiceGump.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "support/E2EFlow.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/LoginPackets.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
// Both tests work the same way: the fixture starts a test shard and the client's login screens,
// the test sends a packet or calls a handler, and RunUntil waits until the effect shows. Results
// are checked from two ends, the client's globals and gumps on one side and the packets in the
// shard's record on the other. The steps of a test can't be reordered, since each packet relies on
// the state left by the answer before it.
constexpr uint32_t kOwn = nvtest::kLoopbackOwnAddress;

// Stands in for the hardware query, so the profile that reaches the shard holds known values: the
// clock 600 and the adapter name are compared again after decoding. Zeroing localTimeZone keeps
// the machine's own zone out of the run.
int FixedProfile(HWProfile& record) {
    record = HWProfile{};
    record.processorType = 3;
    record.processorClock = 600;
    std::strcpy(record.szVideoCardDescrip1, "Loopback Adapter");
    localTimeZone = 0;
    return 1;
}

class LoginFlow : public nvtest::ShardLoopbackTest {
protected:
    // The base SetUp comes first because dir is used right after it. The deletion steps depend on
    // these characters: "Second" in slot 1 has the password "pw2", while "Tester" has none.
    void SetUp() override {
        ShardLoopbackTest::SetUp();
        SetConfigFolderForTests(dir.string());
        testshard::ShardOptions o = nvtest::AliceShardOptions();
        o.characters = {{"Tester", ""}, {"Second", "pw2"}};
        ASSERT_NO_FATAL_FAILURE(StartShard(o));
        acct = nvtest::StartLoginScreens(FixedProfile);
        nvtest::InstallBlankTileData();
        pPlayerObject = new CPlayerMobile(0, 400, 0);
    }
    // Undoes SetUp backwards: the world, then the screens, and the base fixture last.
    void TearDown() override {
        nvtest::ReleaseWorld();
        nvtest::CloseLoginScreens();
        ShardLoopbackTest::TearDown();
    }
    // Counts the packets whose first byte is id, on the game or the login connection, within one
    // snapshot of the record.
    int ShardSaw(bool game, uint8_t id) const {
        int n = 0;
        const testshard::ShardRecord r = shard->Record();
        for (const auto& p : game ? r.gamePackets : r.loginPackets) n += p[0] == id;
        return n;
    }

    CAcctLoginGump* acct = nullptr;
};

TEST_F(LoginFlow, FromAccountLoginIntoTheWorld) {
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);

    // The shard list arrives and the shard screen shows it; the profile went out once.
    ASSERT_TRUE(RunUntil([&] { return CGumpManager::caldMapGump != nullptr; }));
    auto* screen = dynamic_cast<CShardChoiceGump*>(CGumpManager::caldMapGump);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetShardList()->entries.size(), 1u);
    EXPECT_EQ(screen->GetShardList()->entries[0].text, "Norvane Test Sh");  // names are cut to 15
    EXPECT_EQ(CApp::nextLoginKey, shard->Options().nextLoginKey);
    EXPECT_EQ(acct->inputEnabled, 0);
    EXPECT_EQ(CGumpManager::waitingGump, nullptr);
    // The list on screen doesn't prove that the shard has recorded the profile yet, so this needs
    // a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return ShardSaw(false, 0xA4) == 1; }));
    for (const auto& p : shard->Record().loginPackets)
        if (p[0] == 0xA4) {
            auto profile = testshard::DecodeHardwareProfile(p.data(), p.size());
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile->processorClock, 600);
            EXPECT_EQ(profile->videoCard1, "Loopback Adapter");
        }

    // Choosing the shard: relay, game login with the relay's key, character list.
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildSelectServer(packet, 0);
    PacketManager::Send(packet);
    ASSERT_TRUE(RunUntil([&] { return Selection() && Selection()->Count() == 2; }));
    EXPECT_EQ(CApp::loginAction, 1);
    // The relay keeps the old login socket as retired; it must be gone once the character is in
    // the world.
    EXPECT_NE(retiredLoginSock, nullptr);
    EXPECT_EQ(pClientSock->gameMode, 1);
    {
        const testshard::ShardRecord r = shard->Record();
        // The relay key has to arrive twice: as the connection's seed and again inside the first
        // game packet.
        ASSERT_EQ(r.gameSeeds.size(), 1u);
        EXPECT_EQ(r.gameSeeds[0], shard->Options().relayKey);
        ASSERT_FALSE(r.gamePackets.empty());
        auto login = testshard::DecodeGameServerLogin(r.gamePackets[0].data(), r.gamePackets[0].size());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->key, shard->Options().relayKey);
        EXPECT_EQ(login->account, "alice");
        EXPECT_EQ(login->password, "secret");
        // The message is evaluated only on failure, so front() never runs on an empty list.
        EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    }
    EXPECT_STREQ(CApp::charNames[1], "Second");
    EXPECT_EQ(CApp::numCities, 2);

    // A deletion with the wrong password is refused; with the right one the list shrinks.
    PacketManager::BuildDeleteCharacter(packet, "wrong", 1, kOwn);
    PacketManager::Send(packet);
    // The cast gives null for no modal gump and for one of another kind, which makes the
    // static_casts below valid.
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CWaitingGump*>(CGumpManager::modalGump) != nullptr; }));
    EXPECT_EQ(static_cast<CWaitingGump*>(CGumpManager::modalGump)->text, "That character password is invalid.");
    static_cast<CWaitingGump*>(CGumpManager::modalGump)->PressOk();
    PacketManager::BuildDeleteCharacter(packet, "pw2", 1, kOwn);
    PacketManager::Send(packet);
    ASSERT_TRUE(RunUntil([&] { return Selection() && Selection()->Count() == 1; }));
    EXPECT_STREQ(CApp::charNames[1], "");

    // Playing the character: the world script confirms the login and sends the world.
    Selection()->Enter();
    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    // The confirmation alone isn't enough: the wait also needs the scene's first mobile to exist
    // as an object.
    ASSERT_TRUE(RunUntil([&] {
        return CApp::loginConfirmed && CObjectManager::GetObjectBySerial(scene.mobiles.front().serial);
    }));
    EXPECT_EQ(CApp::playerSerial, scene.playerSerial);
    EXPECT_EQ(CGumpManager::playCharGump, nullptr);
    EXPECT_EQ(retiredLoginSock, nullptr);
    // Without a 0x5D packet the result is an empty optional, so the assertion fails before
    // anything is dereferenced.
    auto character = [&] {
        for (const auto& p : shard->Record().gamePackets)
            if (p[0] == 0x5D) return testshard::DecodeLoginCharacter(p.data(), p.size());
        return std::optional<testshard::LoginCharacter>();
    }();
    ASSERT_TRUE(character);
    EXPECT_EQ(character->name, "Tester");
    EXPECT_EQ(character->slot, 0u);
}

TEST_F(LoginFlow, WrongPasswordIsRefusedOverTheWire) {
    std::strcpy(CApp::acctPassword, "nope");
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    // Cleared by hand so that the 1 expected below can only come from handling the refusal.
    acct->inputEnabled = 0;
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CWaitingGump*>(CGumpManager::modalGump) != nullptr; }));
    // rfind from position 0 can match only at the start, so 0 means the text begins with these
    // words.
    EXPECT_EQ(static_cast<CWaitingGump*>(CGumpManager::modalGump)->text.rfind("Either the Account Name", 0), 0u);
    EXPECT_EQ(acct->inputEnabled, 1);
    EXPECT_EQ(CGumpManager::caldMapGump, nullptr);
}

}  // namespace

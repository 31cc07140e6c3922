#pragma once
// Shared plumbing of the loopback tests: the test shard started for each test on 127.0.0.1,
// the client's connection to it, both sides stepped until a condition holds, the account and
// game login packets, and the world and login screens those tests set up and tear down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace nvtest {

// The client's own address on the loopback sockets, 10.20.30.40: not the shard's address.
constexpr uint32_t kLoopbackOwnAddress = 0x0A141E28u;

// A zero-padded text field of a fixed width.
inline std::vector<uint8_t> FixedText(const char* s, size_t width) {
    std::vector<uint8_t> b(width, 0);
    std::memcpy(b.data(), s, std::min(width, std::strlen(s)));
    return b;
}

// The account login as the login packet is built: id, name, password, key byte.
inline std::vector<uint8_t> AccountLoginPacket(const char* account, const char* password, uint8_t key) {
    std::vector<uint8_t> login{0x80};
    std::vector<uint8_t> name = FixedText(account, 30), pw = FixedText(password, 30);
    login.insert(login.end(), name.begin(), name.end());
    login.insert(login.end(), pw.begin(), pw.end());
    login.push_back(key);
    return login;
}

// What the relay handler of the login packets does: connect, then the game login as alice.
inline void RelayToGameLogin(uint8_t* p, int length) {
    NetRecord::Record(p, length);
    if (length < 11) return;
    uint32_t addr = uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
    uint16_t port = static_cast<uint16_t>(p[5] << 8 | p[6]);
    uint32_t key = uint32_t(p[7]) << 24 | uint32_t(p[8]) << 16 | uint32_t(p[9]) << 8 | p[10];
    if (!ConnectToRelay(addr, port, key)) return;
    std::vector<uint8_t> login{0x91, uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    std::vector<uint8_t> name = FixedText("alice", 30), pw = FixedText("secret", 30);
    login.insert(login.end(), name.begin(), name.end());
    login.insert(login.end(), pw.begin(), pw.end());
    pClientSock->EnterGameMode(login.data());
}

// The shard's account: alice, password secret.
inline testshard::ShardOptions AliceShardOptions() {
    testshard::ShardOptions o;
    o.account = "alice";
    o.password = "secret";
    return o;
}

// Empty land and item tile data for the world packets to look up.
inline void InstallBlankTileData() {
    CObjectManager::FreeTileData();
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
}

// Every object released (the player last), the saved barks and the tile data freed.
inline void ReleaseWorld() {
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
}

// NetTest on loopback sockets with a test shard of its own.
class ShardLoopbackTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        nvplatform::setSocketsForTests(&loop);
    }
    void TearDown() override {
        CloseShard();
        NetTest::TearDown();
    }
    void StartShard(const testshard::ShardOptions& o) {
        shard = std::make_unique<testshard::TestShard>(o);
        ASSERT_TRUE(shard->Start());
    }
    void CloseShard() {
        delete pClientSock;
        pClientSock = nullptr;
        shard.reset();
    }
    void ConnectToShard() {
        pClientSock = new CClientSock();
        ASSERT_EQ(pClientSock->Connect(nvplatform::kLoopbackAddress, shard->LoginPort()), 1);
    }
    // Steps both sides until done() holds (or a limit of steps).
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
    // Whether the client has dispatched a packet with this id.
    bool Seen(uint8_t id) const {
        for (auto& p : NetRecord::packets)
            if (p[0] == id) return true;
        return false;
    }
    // Connects, logs in as alice with raw packets, chooses the shard and waits for the
    // character list.
    void LogInToCharacterList() {
        ASSERT_NO_FATAL_FAILURE(ConnectToShard());
        std::vector<uint8_t> login = AccountLoginPacket("alice", "secret", 0x07);
        pClientSock->SendPacket(login.data());
        ASSERT_TRUE(RunUntil([&] { return Seen(0xA8); }));
        uint8_t select[3] = {0xA0, 0x00, 0x00};
        pClientSock->SendPacket(select);
        ASSERT_TRUE(RunUntil([&] { return Seen(0xA9); }));
    }
    // The world handlers in place and the character "Tester" played.
    void PlayCharacter() {
        PacketManager::RegisterWorldHandlers();
        uint8_t character[PacketBuffer::kMaxPacket];
        PacketManager::BuildLoginCharacter(character, "Tester", 0, "enu", kLoopbackOwnAddress);
        pClientSock->SendPacket(character);
    }
    CLoginGump* Selection() const { return dynamic_cast<CLoginGump*>(CGumpManager::playCharGump); }

    LoopbackSockets loop{kLoopbackOwnAddress};
    std::unique_ptr<testshard::TestShard> shard;
};

// The loopback world: alice's shard with the relay handler, blank tile data in which the
// chest (0x0E42) is a container, and a player mobile for the world packets to place.
class ShardWorldTest : public ShardLoopbackTest {
protected:
    void SetUp() override {
        ShardLoopbackTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShard(AliceShardOptions()));
        PacketDispatch::Register(0x8C, RelayToGameLogin);
        InstallBlankTileData();
        CObjectManager::itemTileData[0x0E42].flags = 0x200000;  // the chest is a container
        CApp::playerSerial = 0;
        CApp::showTips = CApp::enableMessenger = 0;
        pPlayerObject = new CPlayerMobile(0, 400, 0);
    }
    void TearDown() override {
        ReleaseWorld();
        ShardLoopbackTest::TearDown();
    }
};

// The login screens run by the client's own packet handlers, logging in as alice: the
// account screen open, the hardware profile fixed by `profile`.
inline CAcctLoginGump* StartLoginScreens(int (*profile)(HWProfile&)) {
    PacketDispatch::Reset();
    PacketManager::startup();
    recvlogin::hooks().collectProfile = profile;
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
    CApp::showTips = CApp::enableMessenger = 0;
    return acct;
}

inline void CloseLoginScreens() {
    CGumpManager::shutdown();
    CApp::FreeShardList();
    CApp::FreeCityList();
    recvlogin::ResetHooks();
    SetConfigFolderForTests("");
}

}  // namespace nvtest

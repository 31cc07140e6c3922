// The world on loopback: after the character login the test shard places the player, mobiles
// and items, moves one mobile, updates the player and removes an item; the client's world then
// holds exactly those objects at those places, listed in their draw cells, and the next tick
// moves the mobile.
#include <gtest/gtest.h>

#include <cstring>

#include "core/CApp.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

using nvtest::NetRecord;
using Bytes = std::vector<uint8_t>;

namespace {
constexpr uint32_t kOwn = 0x0A141E28u;

Bytes fixedText(const char* s, size_t width) {
    Bytes b(width, 0);
    std::memcpy(b.data(), s, std::min(width, std::strlen(s)));
    return b;
}

void relayHandler(uint8_t* p, int length) {
    NetRecord::Record(p, length);
    if (length < 11) return;
    uint32_t addr = uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
    uint16_t port = static_cast<uint16_t>(p[5] << 8 | p[6]);
    uint32_t key = uint32_t(p[7]) << 24 | uint32_t(p[8]) << 16 | uint32_t(p[9]) << 8 | p[10];
    if (!ConnectToRelay(addr, port, key)) return;
    Bytes login{0x91, uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    Bytes name = fixedText("alice", 30), pw = fixedText("secret", 30);
    login.insert(login.end(), name.begin(), name.end());
    login.insert(login.end(), pw.begin(), pw.end());
    pClientSock->EnterGameMode(login.data());
}

class WorldLoopback : public nvtest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        nvplatform::setSocketsForTests(&loop);
        testshard::ShardOptions o;
        o.account = "alice";
        o.password = "secret";
        shard = std::make_unique<testshard::TestShard>(o);
        ASSERT_TRUE(shard->Start());
        PacketDispatch::Register(0x8C, relayHandler);
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[0x0E42].flags = 0x200000;  // the chest is a container
        CApp::playerSerial = 0;
        CApp::showTips = CApp::enableMessenger = 0;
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
    bool Seen(uint8_t id) const {
        for (auto& p : NetRecord::packets)
            if (p[0] == id) return true;
        return false;
    }
    nvtest::LoopbackSockets loop{kOwn};
    std::unique_ptr<testshard::TestShard> shard;
};
}  // namespace

TEST_F(WorldLoopback, ShardPlacesMovesAndRemovesObjects) {
    pClientSock = new CClientSock();
    ASSERT_EQ(pClientSock->Connect(nvplatform::kLoopbackAddress, shard->LoginPort()), 1);
    Bytes login{0x80};
    Bytes name = fixedText("alice", 30), pw = fixedText("secret", 30);
    login.insert(login.end(), name.begin(), name.end());
    login.insert(login.end(), pw.begin(), pw.end());
    login.push_back(0x07);
    pClientSock->SendPacket(login.data());
    ASSERT_TRUE(RunUntil([&] { return Seen(0xA8); }));
    uint8_t select[3] = {0xA0, 0x00, 0x00};
    pClientSock->SendPacket(select);
    ASSERT_TRUE(RunUntil([&] { return Seen(0xA9); }));

    PacketManager::RegisterWorldHandlers();
    uint8_t character[PacketBuffer::kMaxPacket];
    PacketManager::BuildLoginCharacter(character, "Tester", 0, "enu", kOwn);
    pClientSock->SendPacket(character);

    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    const uint32_t removed = scene.items.back().serial;
    ASSERT_TRUE(RunUntil([&] {
        return CApp::loginConfirmed && CObjectManager::GetObjectBySerial(scene.items.front().serial) &&
               !CObjectManager::GetObjectBySerial(removed) &&
               CObjectManager::GetObjectBySerial(scene.mobiles.front().serial) &&
               static_cast<CMobile*>(CObjectManager::GetObjectBySerial(scene.mobiles.front().serial))->stepCount > 0;
    }));

    EXPECT_EQ(CApp::playerSerial, scene.playerSerial);
    EXPECT_EQ(pPlayerObject->serial, scene.playerSerial);
    EXPECT_EQ(pPlayerObject->locX, scene.x);
    EXPECT_EQ(pPlayerObject->locY, scene.y);
    EXPECT_EQ(MapManager::centerX, scene.x);
    // Exactly the scene's objects, at their places, listed in their cells.
    int count = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) ++count;
    EXPECT_EQ(count, 1 + int(scene.mobiles.size()) + int(scene.items.size()) - 1);
    for (const auto& m : scene.mobiles) {
        CObj* o = CObjectManager::GetObjectBySerial(m.serial);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->IsMobile());
        EXPECT_EQ(o->locX, m.x);
        EXPECT_EQ(o->locY, m.y);
        EXPECT_TRUE(o->inDrawList);
    }
    for (size_t i = 0; i + 1 < scene.items.size(); ++i) {
        CObj* o = CObjectManager::GetObjectBySerial(scene.items[i].serial);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->graphic, scene.items[i].graphic);
        EXPECT_EQ(o->amount, scene.items[i].amount);
        EXPECT_EQ(o->locX, scene.items[i].x);
        EXPECT_TRUE(o->inDrawList);
    }
    EXPECT_TRUE(CObjectManager::GetObjectBySerial(scene.items[0].serial)->IsContainer());
    // The next tick takes the reported step.
    CMobile* walker = static_cast<CMobile*>(CObjectManager::GetObjectBySerial(scene.mobiles.front().serial));
    CObjectManager::UpdateMovement();
    EXPECT_EQ(walker->locX, scene.mobiles.front().x + 1);
    EXPECT_EQ(walker->stepCount, 0);
    // The login confirmation asked for the player's status.
    bool statusAsked = false;
    for (auto& p : shard->Record().gamePackets) statusAsked = statusAsked || p[0] == 0x34;
    RunUntil([&] {
        for (auto& p : shard->Record().gamePackets)
            if (p[0] == 0x34) return true;
        return false;
    });
    for (auto& p : shard->Record().gamePackets) statusAsked = statusAsked || p[0] == 0x34;
    EXPECT_TRUE(statusAsked);
}

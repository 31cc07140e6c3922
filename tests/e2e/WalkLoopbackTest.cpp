// Walking on loopback: the client's walk requests reach the test shard with their sequence
// numbers, the shard's acknowledgements move the map centre, the animation moves the player,
// and an acknowledgement out of the blue makes the client ask once for its position.
#include <gtest/gtest.h>

#include <cstring>

#include "core/CApp.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PlayerWalk.h"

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

class WalkLoopback : public nvtest::NetTest {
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
        // Flat land everywhere, no statics: every step is free.
        MapManager::setCellReaderForTests([](int, int, uint16_t* land, int8_t* z) { *land = 3, *z = 0; });
        MapManager::setStaticsReaderForTests([](int, int32_t* length) -> const uint8_t* { *length = 0; return nullptr; });
        savedAnim = GraphicManager::animInfo[400];
        GraphicManager::animInfo[400] = {4, 2};
        ResetWalkState();
        resyncRequested = 0;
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
        ResetWalkState();
        resyncRequested = 0;
        GraphicManager::animInfo[400] = savedAnim;
        MapManager::setCellReaderForTests(nullptr);
        MapManager::setStaticsReaderForTests(nullptr);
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
    // Logs in the default character and waits until the shard's scene is in the world.
    void EnterWorld() {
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
        ASSERT_TRUE(RunUntil([&] { return CApp::loginConfirmed && pPlayerObject->locX == scene.x && Seen(0x55); }));
    }
    // The walk requests the shard received: {direction byte, sequence}.
    std::vector<std::pair<int, int>> ShardWalkRequests() const {
        std::vector<std::pair<int, int>> v;
        for (auto& p : shard->Record().gamePackets)
            if (p.size() == 7 && p[0] == 0x02) v.push_back({p[1], p[2]});
        return v;
    }
    const testshard::WorldScene scene = testshard::DefaultWorldScene();
    AnimInfoEntry savedAnim{};
    nvtest::LoopbackSockets loop{kOwn};
    std::unique_ptr<testshard::TestShard> shard;
};
}  // namespace

TEST_F(WalkLoopback, AcknowledgedStepsMoveThePlayer) {
    EnterWorld();
    ASSERT_FALSE(HasFatalFailure());
    // Facing south at login: four steps south, one of them running.
    for (int i = 0; i < 4; ++i) RequestWalk(5, i == 3 ? 1 : 0);
    EXPECT_EQ(walkQueueLength, 4);
    ASSERT_TRUE(RunUntil([&] {
        UpdatePlayerWalk();
        return walkQueueLength == 0 && pendingStepCount == 0;
    }));
    EXPECT_EQ(ShardWalkRequests(), (std::vector<std::pair<int, int>>{{4, 0}, {4, 1}, {4, 2}, {0x84, 3}}));
    EXPECT_EQ(pPlayerObject->locX, scene.x);
    EXPECT_EQ(pPlayerObject->locY, scene.y + 4);
    EXPECT_EQ(MapManager::centerY, scene.y + 4);
    EXPECT_EQ(walkBlocked, 0);
}

TEST_F(WalkLoopback, StrayAcknowledgementAsksOnceAndTheShardPlacesThePlayer) {
    EnterWorld();
    ASSERT_FALSE(HasFatalFailure());
    shard->SendToGame({0x22, 77, 1});
    shard->SendToGame({0x22, 78, 1});
    ASSERT_TRUE(RunUntil([&] { return walkBlocked != 0; }));
    // The shard answers the request with the player's update, which unblocks walking.
    ASSERT_TRUE(RunUntil([&] { return walkBlocked == 0 && resyncRequested == 0; }));
    int resyncs = 0;
    for (auto& p : shard->Record().gamePackets)
        if (p == Bytes{0x22, 0, 0}) ++resyncs;
    EXPECT_EQ(resyncs, 1);
    RequestWalk(5, 0);
    ASSERT_TRUE(RunUntil([&] { return !ShardWalkRequests().empty(); }));
    EXPECT_EQ(ShardWalkRequests().front().second, 0);
}

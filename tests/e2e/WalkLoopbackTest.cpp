// Walking on loopback: the client's walk requests reach the test shard with their sequence
// numbers, the shard's acknowledgements move the map centre, the animation moves the player,
// and an acknowledgement out of the blue makes the client ask once for its position.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "support/E2EFlow.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PlayerWalk.h"

using Bytes = std::vector<uint8_t>;

namespace {
class WalkLoopback : public nvtest::ShardWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShardWorldTest::SetUp());
        // Flat land everywhere, no statics: every step is free.
        MapManager::setCellReaderForTests([](int, int, uint16_t* land, int8_t* z) { *land = 3, *z = 0; });
        MapManager::setStaticsReaderForTests([](int, int32_t* length) -> const uint8_t* { *length = 0; return nullptr; });
        savedAnim = GraphicManager::animInfo[400];
        GraphicManager::animInfo[400] = {4, 2};
        ResetWalkState();
        resyncRequested = 0;
    }
    void TearDown() override {
        nvtest::ReleaseWorld();
        CloseShard();
        ResetWalkState();
        resyncRequested = 0;
        GraphicManager::animInfo[400] = savedAnim;
        MapManager::setCellReaderForTests(nullptr);
        MapManager::setStaticsReaderForTests(nullptr);
        NetTest::TearDown();
    }
    // Logs in the default character and waits until the shard's scene is in the world.
    void EnterWorld() {
        ASSERT_NO_FATAL_FAILURE(LogInToCharacterList());
        PlayCharacter();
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

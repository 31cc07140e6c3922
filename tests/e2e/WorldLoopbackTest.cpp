// The world on loopback: after the character login the test shard places the player, mobiles
// and items, moves one mobile, updates the player and removes an item; the client's world then
// holds exactly those objects at those places, listed in their draw cells, and the next tick
// moves the mobile.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/DrawManager.h"
#include "support/E2EFlow.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace {
class WorldLoopback : public nvtest::ShardWorldTest {};
}  // namespace

TEST_F(WorldLoopback, ShardPlacesMovesAndRemovesObjects) {
    ASSERT_NO_FATAL_FAILURE(LogInToCharacterList());
    PlayCharacter();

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

// The player's walk: the queue and its sequence numbers, the packets sent, the server's
// acknowledgements, refusals and orders, and the step animation.
#include "WorldFixture.h"

#include "comms/CBarkGump.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "windows/CContainerGump.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/CircleTrans.h"
#include "render/GraphicManager.h"
#include "render/DrawTestSupport.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

#include <vector>

namespace {

// Map directions and the screen directions RequestWalk takes (map + 1).
constexpr int kNorth = 0, kEast = 2, kSouthEast = 3, kSouth = 4;
int Screen(int mapDir) { return (mapDir + 1) & 7; }

class PlayerWalkTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedSock = pClientSock;
        pClientSock = &sock;
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        PacketDispatch::Reset();
        PacketManager::RegisterWorldHandlers();
        savedAnim = GraphicManager::animInfo[400];
        GraphicManager::animInfo[400] = {4, 2}; // walking 4 frames a step, running 2
        ResetWalkState();
        resyncRequested = 0;
        walkAnimState.falling = 0;
        walkPixelOffsetX = walkPixelOffsetY = 0;
        pathfindCountdown = 20;
        lastFallSound = -1;
    }
    void TearDown() override {
        delete player; // its overhead texts go with it
        pPlayerObject = nullptr;
        ResetWalkState();
        resyncRequested = 0;
        GraphicManager::animInfo[400] = savedAnim;
        PacketManager::setSendHook(nullptr);
        PacketDispatch::Reset();
        pClientSock = savedSock;
        WorldTest::TearDown();
    }
    // Loads the map around (x, y) and puts the player there, facing east.
    void Place(int x = 100, int y = 100, int z = 0) {
        MapManager::centerX = x;
        MapManager::centerY = y;
        MapManager::centerZ = z;
        MapManager::Refresh();
        player = new CPlayerMobile(0x100, 400, 0);
        pPlayerObject = player;
        player->stamina = player->maxStamina = 50;
        player->direction = kEast;
        player->AddToWorld(x, y, z);
    }
    int Kind(uint32_t flags, int height) {
        const int g = nextGraphic++;
        Item(g).flags = flags;
        Item(g).height = uint8_t(height);
        return g;
    }
    // The walk requests sent: {direction byte, sequence}.
    std::vector<std::pair<int, int>> WalkRequests() const {
        std::vector<std::pair<int, int>> v;
        for (const auto& p : sent)
            if (p.size() == 7 && p[0] == 0x02) v.push_back({p[1], p[2]});
        return v;
    }
    int ResyncRequests() const {
        int n = 0;
        for (const auto& p : sent)
            if (p == std::vector<uint8_t>{0x22, 0, 0}) ++n;
        return n;
    }
    static void Route(std::vector<uint8_t> p) { PacketDispatch::Route(p.data(), int(p.size())); }
    static void Ack(int sequence) { Route({0x22, uint8_t(sequence), 1}); }
    static void Refuse(int sequence, int x, int y, int dir, int z) {
        Route({0x21, uint8_t(sequence), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), uint8_t(dir),
               uint8_t(int8_t(z))});
    }
    // Runs the per-tick walk until no step waits to be animated (at most n ticks).
    void Animate(int n = 40) {
        for (int i = 0; i < n && walkQueueHead < walkQueueLength; ++i) UpdatePlayerWalk();
    }

    CClientSock sock;
    CClientSock* savedSock = nullptr;
    AnimInfoEntry savedAnim{};
    CPlayerMobile* player = nullptr;
    std::vector<std::vector<uint8_t>> sent;
    int nextGraphic = 0x0200;
};

TEST_F(PlayerWalkTest, SequenceStartsAtZeroAndSkipsZeroAfter255) {
    Place();
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    EXPECT_EQ(WalkRequests(), (std::vector<std::pair<int, int>>{{kEast, 0}, {kEast, 1}}));
    EXPECT_EQ(pendingStepCount, 2);
    EXPECT_EQ(walkSequence, 2);

    ResetWalkState();
    walkSequence = 254;
    sent.clear();
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    EXPECT_EQ(WalkRequests(), (std::vector<std::pair<int, int>>{{kEast, 254}, {kEast, 255}, {kEast, 1}}));

    ResetWalkState();
    EXPECT_EQ(walkSequence, 0);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_EQ(pendingStepCount, 0);
}

// The server's walk keys (0xBF): subcommand 1 sets all five slots, subcommand 2 fills the
// first empty one (and is dropped when all hold keys); the requests take them in slot order.
TEST_F(PlayerWalkTest, ServerWalkKeysFillTheSlots) {
    Place();
    auto keys = [](int sub, std::vector<uint32_t> v) {
        std::vector<uint8_t> p{0xBF, 0, 0, 0, uint8_t(sub)};
        for (uint32_t k : v)
            for (int s = 24; s >= 0; s -= 8) p.push_back(uint8_t(k >> s));
        p[2] = uint8_t(p.size());
        Route(p);
    };
    keys(1, {11, 12, 13, 14, 15});
    EXPECT_EQ(player->TakeWalkKey(), 11u);
    EXPECT_EQ(player->TakeWalkKey(), 12u);
    keys(2, {21}); // into slot 0, the first empty one
    EXPECT_EQ(player->walkKeys[0], 21u);
    EXPECT_EQ(player->walkKeys[1], 0u);
    keys(2, {22});
    keys(2, {23}); // all five hold keys now: dropped
    EXPECT_EQ(std::vector<uint32_t>(player->walkKeys, player->walkKeys + 5),
              (std::vector<uint32_t>{21, 22, 13, 14, 15}));
    player->SetWalkKey(99, 5); // no such slot
    player->SetWalkKey(98, -1);
    player->SetWalkKey(31, 4);
    EXPECT_EQ(std::vector<uint32_t>(player->walkKeys, player->walkKeys + 5),
              (std::vector<uint32_t>{21, 22, 13, 14, 31}));
}

TEST_F(PlayerWalkTest, PacketCarriesRunBitAndTakesTheFirstWalkKey) {
    Place();
    player->walkKeys[1] = 0x11223344u;
    player->walkKeys[3] = 0x55667788u;
    RequestWalk(Screen(kEast), 1);
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x02, 0x82, 0, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x02, 0x02, 1, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(sent[2], (std::vector<uint8_t>{0x02, 0x02, 2, 0, 0, 0, 0}));
    EXPECT_EQ(walkQueue[0].run, 1);
    EXPECT_EQ(walkQueue[1].run, 0);
}

TEST_F(PlayerWalkTest, QueueHoldsFourAndNothingGoesWithoutConnection) {
    Place();
    for (int i = 0; i < 6; ++i) RequestWalk(Screen(kEast), 0);
    EXPECT_EQ(walkQueueLength, kWalkQueueSize);
    EXPECT_EQ(WalkRequests().size(), 4u);
    // The predicted position runs ahead with every unacknowledged move.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(walkQueue[i].IsMove()) << i;

    ResetWalkState();
    sent.clear();
    pClientSock = nullptr;
    RequestWalk(Screen(kEast), 0);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerWalkTest, NewDirectionTurnsFirstThenMoves) {
    Place();
    RequestWalk(Screen(kSouth), 0);
    RequestWalk(Screen(kSouth), 0);
    ASSERT_EQ(walkQueueLength, 2);
    EXPECT_FALSE(walkQueue[0].IsMove());
    EXPECT_EQ(walkQueue[0].prevDirection, kEast);
    EXPECT_EQ(walkQueue[0].direction, kSouth);
    EXPECT_TRUE(walkQueue[1].IsMove());
    // check 0 only turns, and not toward the facing it already has.
    RequestWalk(Screen(kSouth), 0, 0);
    EXPECT_EQ(walkQueueLength, 2);
    RequestWalk(Screen(kNorth), 0, 0);
    ASSERT_EQ(walkQueueLength, 3);
    EXPECT_FALSE(walkQueue[2].IsMove());
}

TEST_F(PlayerWalkTest, WallsAndHighStepsBlockButAllowATurn) {
    const int wall = Kind(0x40, 20), three = Kind(0x200, 3), two = Kind(0x200, 2);
    worldtest::AddStatic(101, 100, 0, wall);  // east of the start
    worldtest::AddStatic(100, 101, 0, three); // south: three up is too high
    worldtest::AddStatic(99, 100, 0, two);    // west: two up is fine
    Place();
    RequestWalk(Screen(kEast), 0); // already facing the wall: nothing at all
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_TRUE(sent.empty());
    RequestWalk(Screen(kSouth), 0); // a turn is still possible
    RequestWalk(Screen(kSouth), 0); // but no step
    ASSERT_EQ(walkQueueLength, 1);
    EXPECT_FALSE(walkQueue[0].IsMove());
    RequestWalk(Screen(6), 0);
    RequestWalk(Screen(6), 0);
    ASSERT_EQ(walkQueueLength, 3);
    EXPECT_TRUE(walkQueue[2].IsMove());
    EXPECT_EQ(walkQueue[2].z, 2);
}

TEST_F(PlayerWalkTest, BlockedDiagonalSlidesAlongTheFreeSide) {
    const int wall = Kind(0x40, 20);
    worldtest::AddStatic(101, 100, 0, wall); // east of (100, 100) blocked, south free
    Place();
    player->direction = kNorth;
    RequestWalk(Screen(kSouthEast), 0); // east is blocked: slides to the south
    RequestWalk(Screen(kSouthEast), 0);
    ASSERT_EQ(walkQueueLength, 2);
    EXPECT_EQ(walkQueue[0].direction, kSouth);
    EXPECT_FALSE(walkQueue[0].IsMove());
    EXPECT_EQ(walkQueue[1].direction, kSouth);
    EXPECT_TRUE(walkQueue[1].IsMove());
}

TEST_F(PlayerWalkTest, DiagonalWithBothNeighboursBlockedOnlyTurns) {
    const int wall = Kind(0x40, 20);
    worldtest::AddStatic(101, 100, 0, wall);
    worldtest::AddStatic(100, 101, 0, wall);
    Place();
    player->direction = kNorth;
    RequestWalk(Screen(kSouthEast), 0);
    ASSERT_EQ(walkQueueLength, 1);
    EXPECT_EQ(walkQueue[0].direction, kSouthEast);
    EXPECT_FALSE(walkQueue[0].IsMove());
    RequestWalk(Screen(kSouthEast), 0); // already faces it: nothing
    EXPECT_EQ(walkQueueLength, 1);
}

TEST_F(PlayerWalkTest, AcknowledgedMoveStepsTheMapCentreAndLeavesAfterItsAnimation) {
    Place();
    RequestWalk(Screen(kEast), 0);
    Ack(0);
    EXPECT_EQ(pendingStepCount, 0);
    EXPECT_EQ(MapManager::centerX, 101);
    ASSERT_EQ(walkQueueLength, 1);
    EXPECT_EQ(walkQueue[0].acknowledged, 1);
    // Three frames in the source cell, moving the pixel offset; the fourth enters the cell.
    UpdatePlayerWalk();
    EXPECT_EQ(player->locX, 100);
    EXPECT_EQ(walkAnimState.stepFrame, 1);
    EXPECT_EQ(walkPixelOffsetX, 5); // 22 * 1 / 4
    EXPECT_EQ(walkPixelOffsetY, 5);
    UpdatePlayerWalk();
    UpdatePlayerWalk();
    EXPECT_EQ(walkPixelOffsetX, 16); // 22 * 3 / 4
    EXPECT_EQ(player->locX, 100);
    UpdatePlayerWalk();
    EXPECT_EQ(player->locX, 101);
    EXPECT_EQ(walkAnimState.stepFrame, 0);
    EXPECT_EQ(walkPixelOffsetX, 0);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_EQ(walkQueueHead, 0);
    EXPECT_TRUE(player->inDrawList);
    // At rest again the player stands.
    UpdatePlayerWalk();
    EXPECT_EQ(player->standing, 1);
    EXPECT_EQ(walkAnimState.animFrame, 3);
}

TEST_F(PlayerWalkTest, AnimatedEntryIsRemovedByItsLaterAcknowledgement) {
    Place();
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    Animate(4); // the first move is animated, unacknowledged
    EXPECT_EQ(walkQueueHead, 1);
    EXPECT_EQ(player->locX, 101);
    Ack(0);
    EXPECT_EQ(walkQueueLength, 1);
    EXPECT_EQ(walkQueueHead, 0);
    EXPECT_EQ(walkQueue[0].sequence, 1);
    EXPECT_EQ(MapManager::centerX, 101);
    EXPECT_EQ(ResyncRequests(), 0);
}

TEST_F(PlayerWalkTest, UnexpectedAcknowledgementBlocksAndAsksOnceForTheRealPosition) {
    Place();
    RequestWalk(Screen(kEast), 0);
    Ack(7); // not in the queue
    EXPECT_EQ(walkBlocked, 1);
    EXPECT_EQ(resyncRequested, 1);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_EQ(ResyncRequests(), 1);
    Ack(8);
    EXPECT_EQ(ResyncRequests(), 1); // one request until the player update
    sent.clear();
    RequestWalk(Screen(kEast), 0);
    EXPECT_TRUE(sent.empty());

    // The refusal places the player and unblocks; the next request restarts at 0.
    Refuse(3, 105, 106, kSouth, 4);
    EXPECT_EQ(walkBlocked, 0);
    EXPECT_EQ(player->locX, 105);
    EXPECT_EQ(player->locY, 106);
    EXPECT_EQ(player->z, 4);
    EXPECT_EQ(player->direction, kSouth);
    EXPECT_EQ(MapManager::centerX, 105);
    EXPECT_TRUE(player->inDrawList);
    RequestWalk(Screen(kSouth), 0);
    ASSERT_EQ(WalkRequests().size(), 1u);
    EXPECT_EQ(WalkRequests()[0].second, 0);
}

TEST_F(PlayerWalkTest, AckOfAnAnimatedEntryThatIsNotFirstResynchronises) {
    Place();
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    Animate(8); // both animated, neither acknowledged
    EXPECT_EQ(walkQueueHead, 2);
    Ack(1);
    EXPECT_EQ(walkBlocked, 1);
    EXPECT_EQ(ResyncRequests(), 1);
}

TEST_F(PlayerWalkTest, RefusalRollsTheAnimatedStepsBack) {
    Place();
    RequestWalk(Screen(kEast), 0);
    RequestWalk(Screen(kEast), 0);
    Animate(8);
    EXPECT_EQ(player->locX, 102);
    Refuse(0, 100, 100, kEast, 0);
    EXPECT_EQ(player->locX, 100);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_EQ(pendingStepCount, 0);
    EXPECT_EQ(walkSequence, 0);
    EXPECT_EQ(walkPixelOffsetX, 0);
    EXPECT_EQ(walkAnimState.stepFrame, 0);
}

TEST_F(PlayerWalkTest, RefusalToAPlaceOffTheMapKeepsThePlayerAtTheCentre) {
    Place();
    RequestWalk(Screen(kEast), 0);
    Animate();
    Refuse(0, 7000, 100, kEast, 0); // x beyond the 6144 columns
    EXPECT_EQ(player->locX, 100);
    EXPECT_EQ(MapManager::centerX, 100);
    EXPECT_EQ(walkBlocked, 0);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_TRUE(Saw("outside the map"));
}

TEST_F(PlayerWalkTest, ResetMidStepListsThePlayerWhereItStands) {
    Place();
    RequestWalk(Screen(kEast), 0);
    UpdatePlayerWalk();
    UpdatePlayerWalk();
    auto listedIn = [&](int x, int y) {
        for (CDrawItem* i : Cell(x, y))
            if (i == player) return true;
        return false;
    };
    EXPECT_TRUE(listedIn(101, 100)); // stepping east: listed in the cell it enters
    ResetWalkState();
    EXPECT_TRUE(listedIn(100, 100));
    EXPECT_FALSE(listedIn(101, 100));
    player->RemoveFromDrawList();
    EXPECT_FALSE(Saw("Warning"));
    EXPECT_FALSE(player->inDrawList);
}

TEST_F(PlayerWalkTest, ServerOrderedStepIsAcknowledgedAtOnce) {
    Place();
    Route({0x97, 0x82}); // the running bit does not name a direction
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(pendingStepCount, 0);
    ASSERT_EQ(walkQueueLength, 1);
    EXPECT_EQ(walkQueue[0].direction, kEast);
    EXPECT_EQ(walkQueue[0].acknowledged, 1);
    EXPECT_EQ(MapManager::centerX, 101);
    EXPECT_EQ(walkSequence, 1);
    Animate();
    EXPECT_EQ(player->locX, 101);
    EXPECT_EQ(walkQueueLength, 0);
}

TEST_F(PlayerWalkTest, ServerOrderedStepIntoAFullQueueResynchronisesAndQueuesIt) {
    Place();
    for (int i = 0; i < 4; ++i) RequestWalk(Screen(kEast), 0);
    sent.clear();
    MovePlayer(kEast);
    EXPECT_EQ(ResyncRequests(), 1);
    EXPECT_EQ(walkBlocked, 1);
    EXPECT_EQ(walkQueueLength, 1);
    EXPECT_EQ(walkQueue[0].acknowledged, 1);
    MovePlayer(kEast); // blocked now
    EXPECT_EQ(walkQueueLength, 1);
}

TEST_F(PlayerWalkTest, FallsAnimateLongerAndHardOnesSayOuch) {
    struct Case {
        int platform, drop;
        bool ouch;
    } cases[] = {{20, 20, false}, {30, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        const int top = Kind(0x200, c.platform);
        worldtest::Statics().clear();
        worldtest::AddStatic(100, 100, 0, top);
        ResetWalkState();
        delete player;
        player = nullptr;
        PurgeDrawTable();
        ResetDrawTable();
        MapManager::startup();
        Place(100, 100, c.platform);
        RequestWalk(Screen(kEast), 0);
        ASSERT_EQ(walkQueueLength, 1);
        EXPECT_EQ(walkQueue[0].z, 0);
        EXPECT_EQ(walkQueue[0].fall, 1);
        int ticks = 0;
        while (walkQueueHead < walkQueueLength && ticks < 40) {
            UpdatePlayerWalk();
            ++ticks;
        }
        EXPECT_EQ(ticks, 4 + 2 * (c.drop / 11)); // walking frames + 2 per 11 of drop
        EXPECT_EQ(player->z, 0);
        const bool said = player->barks && player->barks->text == "ouch!";
        EXPECT_EQ(said, c.ouch);
        if (c.ouch) {
            EXPECT_GE(lastFallSound, 340); // even body: 340-344
            EXPECT_LE(lastFallSound, 344);
        } else {
            EXPECT_EQ(lastFallSound, -1);
        }
    }
}

TEST_F(PlayerWalkTest, RepeatedKeysWaitForTheAnimationFreshPressesDoNot) {
    Place();
    KeyWalk(Screen(kEast), 0);
    KeyWalk(Screen(kEast), 0x40000000u); // auto-repeat while a step waits: dropped
    EXPECT_EQ(walkQueueLength, 1);
    KeyWalk(Screen(kEast), 0);
    EXPECT_EQ(walkQueueLength, 2);
    MouseWalk(Screen(kEast), 0);
    EXPECT_EQ(walkQueueLength, 2);
    Animate();
    KeyWalk(Screen(kEast), 0x40000000u);
    EXPECT_EQ(walkQueueLength, 3);
}

TEST_F(PlayerWalkTest, FramesPerStepFollowRunningAndRiding) {
    Place();
    auto framesOfNextStep = [&](int run) {
        RequestWalk(Screen(kEast), run);
        int ticks = 0;
        while (walkQueueHead < walkQueueLength && ticks < 40) {
            UpdatePlayerWalk();
            ++ticks;
        }
        return ticks;
    };
    // The run flag of the last completed step chooses the frames: walking 4, running 2.
    EXPECT_EQ(framesOfNextStep(1), 4);
    EXPECT_EQ(walkAnimState.running, 1);
    EXPECT_EQ(framesOfNextStep(0), 2);
    EXPECT_EQ(framesOfNextStep(0), 4);
    // Riding halves them.
    CDynamicObj mount;
    player->layers[LAYER_MOUNT] = &mount;
    EXPECT_EQ(framesOfNextStep(0), 2);
    player->layers[LAYER_MOUNT] = nullptr;
}

TEST_F(PlayerWalkTest, FollowingTheServerAnimatesOnlyAcknowledgedSteps) {
    Place();
    auto* leader = new CMobile(0x200, 400, 0); // the world owns it from here
    leader->AddToWorld(105, 100, 0);
    Route({0x15, 0, 0, 1, 0, 0, 0, 2, 0}); // the server: the player follows 0x200
    EXPECT_EQ(walkAnimState.serverFollowing, 1);
    RequestWalk(Screen(kEast), 0);
    for (int i = 0; i < 6; ++i) UpdatePlayerWalk();
    EXPECT_EQ(walkAnimState.stepFrame, 0);
    EXPECT_EQ(walkQueueHead, 0);
    Ack(0);
    Animate();
    EXPECT_EQ(player->locX, 101);
    Route({0x15, 0, 0, 0, 0, 0, 0, 0, 0}); // following ends
    EXPECT_EQ(walkAnimState.serverFollowing, 0);
}

TEST_F(PlayerWalkTest, ViewZeroPointFollowsThePlayerAndItsStep) {
    Place();
    const int cx = GraphicManager::getGameplayWindowCenterX(), cy = GraphicManager::getGameplayWindowCenterY();
    player->UpdateWalkZ();
    EXPECT_EQ(viewScreenOffsetX, (100 - 100 + MapManager::mapWidth) * 22 - (cx - 1));
    EXPECT_EQ(viewScreenOffsetY, (100 + 100) * 22 - 0 - (cy - 23));
    RequestWalk(Screen(kEast), 0);
    UpdatePlayerWalk();
    EXPECT_EQ(viewScreenOffsetX, MapManager::mapWidth * 22 - (cx - 1) + 5);
}

TEST_F(PlayerWalkTest, SteppingMobileIsDrawnAlongTheStairItLeaves) {
    const int stair = Kind(0x600, 10); // stood on at 5
    worldtest::AddStatic(100, 100, 0, stair);
    worldtest::AddStatic(102, 100, 0, Kind(0x200, 7)); // a plain surface, top 7
    Place(101, 102);
    struct Case {
        int facing, ticksLeft, expected;
    } cases[] = {
        {kNorth, 3, 8}, // early in the step (3 > 4 / 2): the stair's rising side, k 1: 10 - 10/4
        {kSouth, 3, 2}, // toward the low side, k 1: 10/4
        {kEast, 3, 5},  // across the stair: half its height
        {kNorth, 4, 5}, // k 0: half its height
    };
    for (const Case& c : cases) {
        CMobile m(0x300, 400, 0);
        m.locX = 100, m.locY = 99, m.z = 5;
        m.prevX = 100, m.prevY = 100, m.prevZ = 5;
        m.direction = uint8_t(c.facing);
        m.stepTicksLeft = c.ticksLeft;
        m.UpdateWalkZ();
        EXPECT_EQ(m.drawZ, c.expected) << c.facing << " " << c.ticksLeft;
    }
    CMobile m(0x301, 400, 0); // standing on the surface: its top
    m.locX = 102, m.locY = 100, m.z = 7;
    m.UpdateWalkZ();
    EXPECT_EQ(m.drawZ, 7);
    m.z = 3; // nothing has its top there: the mobile's own altitude
    m.UpdateWalkZ();
    EXPECT_EQ(m.drawZ, 3);
}

TEST_F(PlayerWalkTest, StepClosesContainerWindowsOutOfReach) {
    Place();
    auto* nearBox = new CContainerObj(); // the world owns both from here
    nearBox->serial = 0x40000010u;
    nearBox->AddToWorld(101, 100, 0);
    auto* farBox = new CContainerObj();
    farBox->serial = 0x40000011u;
    farBox->AddToWorld(110, 100, 0);
    auto* nearWindow = new CContainerGump(nearBox, 0x3C);
    auto* farWindow = new CContainerGump(farBox, 0x3C);
    CGumpManager::AddGump(nearWindow, nullptr, 0);
    CGumpManager::AddGump(farWindow, nullptr, 0);
    RequestWalk(Screen(kEast), 0);
    EXPECT_TRUE(MemoryManager::isLive(nearWindow));
    EXPECT_FALSE(MemoryManager::isLive(farWindow));
    delete nearWindow;
}

// A step over the seam lands on the far side once, whether the server's acknowledgement (which
// wraps the centre and shifts every listed item) comes before or after the step's animation.
TEST_F(PlayerWalkTest, StepOverTheEdgeOfTheTorusWrapsOnceInEitherOrder) {
    struct Case {
        int fromX, dir, wantX;
        bool ackFirst;
    } cases[] = {
        {0, 6, 5119, true}, {0, 6, 5119, false},   // west over x 0
        {5119, 2, 0, true}, {5119, 2, 0, false},   // east over x 5119
    };
    for (const Case& c : cases) {
        Place(c.fromX, 100);
        player->direction = uint8_t(c.dir);
        RequestWalk(Screen(c.dir), 0);
        ASSERT_EQ(walkQueueLength, 1);
        EXPECT_TRUE(walkQueue[0].IsMove());
        if (c.ackFirst) Ack(0);
        Animate();
        if (!c.ackFirst) Ack(0);
        EXPECT_EQ(walkQueueLength, 0);
        EXPECT_EQ(MapManager::centerX, c.wantX) << c.fromX << (c.ackFirst ? " ack first" : " ack after");
        EXPECT_EQ(player->locX, c.wantX) << c.fromX << (c.ackFirst ? " ack first" : " ack after");
        EXPECT_EQ(player->locY, 100);
        player->RemoveFromWorld();
        delete player;
        player = nullptr;
        pPlayerObject = nullptr;
        ResetWalkState();
        sent.clear();
    }
}

// Each animated step frame repaints the circle of transparency that moves with the player.
TEST_F(PlayerWalkTest, StepFramesRepaintTheCircleOfTransparency) {
    Place();
    CApp::useCircleTrans = 1;
    CircleTrans::left = 40, CircleTrans::top = 30, CircleTrans::right = 60, CircleTrans::bottom = 50;
    RequestWalk(Screen(kEast), 0);
    UpdatePlayerWalk(); // the first frame places the view (a whole redraw)
    ClearDirtyRects();
    UpdatePlayerWalk();
    ASSERT_EQ(fullRedrawPending, 0);
    EXPECT_TRUE(nvtest::DirtyCovers(ClipRect{40, 30, 60, 50}));
    CApp::useCircleTrans = 0;
    CircleTrans::Reset();
}

TEST_F(PlayerWalkTest, PathfindToCarriesOutEveryNineteenthOrder) {
    Place();
    for (int i = 0; i < 18; ++i) PathfindTo(104, 100, 0);
    EXPECT_EQ(player->barks, nullptr);
    PathfindTo(104, 100, 0);
    ASSERT_NE(player->barks, nullptr);
    EXPECT_EQ(player->barks->text, "Pathfinding to 104, 100, 0.");
    ASSERT_NE(player->barks->older, nullptr);
    EXPECT_EQ(player->barks->older->text, "104 100 0");
    EXPECT_EQ(PathManager::autoWalk.active, 1);
    PathManager::CancelAutoWalk();
}

TEST_F(PlayerWalkTest, ShortPacketFromTheServerIsDropped) {
    Place();
    uint8_t p[1] = {0x97};
    HandlePlayerMovePacket(p, 1);
    EXPECT_EQ(walkQueueLength, 0);
    EXPECT_TRUE(Saw("HandlePlayerMovePacket"));
}

}  // namespace

#include "world/EffectsFixture.h"

#include "world/EffectGeometry.h"
#include "world/MovingEffects.h"

#include <cmath>

namespace {

class CMissileGumpTest : public efftest::EffectsTest {};

// From (10, 10, 0) straight down the screen to (10, 10, -50): 200 pixels. Speed 5 moves 2 * 5
// + 10 = 20 pixels a step: 10 steps, the effect ends on the 11th update.
TEST_F(CMissileGumpTest, FlightToAPlaceTakesItsStepsAndEndsWithTheExplosion) {
    const int x0 = CellX(10, 10), y0 = CellY(10, 10, 0);
    CMissileGump* e = LaunchMovingEffectLocToLoc(0x1000, 10, 10, 0, 10, 10, -50, 5, 0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, x0);
    EXPECT_EQ(e->y, y0);
    EXPECT_EQ(e->stepsLeft, 11);
    EXPECT_DOUBLE_EQ(e->stepX, 0.0);
    EXPECT_DOUBLE_EQ(e->stepY, 20.0);
    EXPECT_EQ(e->targetScreenY, y0 + 200);
    EXPECT_STREQ(e->name, "missile gump");
    ASSERT_NE(e->drawItem, nullptr);
    EXPECT_TRUE(e->drawItem->IsMissile());
    EXPECT_EQ(e->drawItem->GetTileFlags(), 4u);
    EXPECT_EQ(e->drawItem->inDrawList, 1);
    // Flying straight down: atan2(20, 0) = pi / 2 is 64 steps, + 128.
    EXPECT_EQ(e->angle, 192);
    EXPECT_EQ(e->rotates, 1);

    Tick(3);
    EXPECT_EQ(e->y, y0 + 60);
    EXPECT_EQ(e->drawItem->z, -15); // -50 / 10 cells per step
    EXPECT_EQ(e->drawItem->locX, 10);
    Tick(7);
    ASSERT_TRUE(Alive(e));
    EXPECT_EQ(e->y, y0 + 200);
    Tick(1);
    EXPECT_FALSE(Alive(e));
    auto left = Effects();
    ASSERT_EQ(left.size(), 1u);
    CMissileGump* boom = left[0];
    EXPECT_EQ(boom->art, 14001);
    EXPECT_EQ(boom->stationary, 1);
    EXPECT_EQ(boom->stepsLeft, 13);
    EXPECT_EQ(boom->frameDelay, 1);
    EXPECT_EQ(boom->x, CellX(10, 10));
    EXPECT_EQ(boom->y, CellY(10, 10, -50));
    ASSERT_NE(boom->drawItem, nullptr);
    EXPECT_EQ(boom->drawItem->z, -50);
}

TEST_F(CMissileGumpTest, FlightCloserThanOneStepEndsAtOnceWithoutMoving) {
    // 15 pixels apart at speed 5: n = 15 / 20 = 0.
    CMissileGump* e = LaunchMovingEffectLocToLoc(0x1000, 10, 10, 0, 10, 10, -3, 5, 1, 0);
    EXPECT_EQ(e->stepsLeft, 1);
    EXPECT_EQ(e->angle, 0); // fixed direction
    EXPECT_EQ(e->rotates, 0);
    const int y0 = e->y;
    EXPECT_TRUE(std::isfinite(e->stepY));
    EXPECT_EQ(y0, CellY(10, 10, 0));
    Tick(1);
    EXPECT_TRUE(Effects().empty()); // no explosion asked for
}

// A flight at speed 5 to a mobile moves (5 + 3) * 2 = 16 pixels an update toward it and ends
// once within 24 pixels both ways.
TEST_F(CMissileGumpTest, FlightToAMobileFollowsItAndExplodesAboveIt) {
    const int sx = CellX(10, 10), sy = CellY(10, 10, 0);
    CMobile* m = MobileAt(0x55, 14, 6, 0, sx + 200, sy);
    CMissileGump* e = LaunchMovingEffectLocToObj(0x1000, 10, 10, 0, m, 5, 0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->target, m);
    EXPECT_EQ(e->speed, 16);
    EXPECT_DOUBLE_EQ(e->stepX, 16.0);
    EXPECT_DOUBLE_EQ(e->stepY, 0.0);
    EXPECT_EQ(e->angle, 128);
    // Map step: 4 cells right and 4 up over 200 pixels, 16 pixels a step.
    EXPECT_DOUBLE_EQ(e->drawItem->mapStepX, 4.0 * 16 / 200);
    EXPECT_DOUBLE_EQ(e->drawItem->mapStepY, -4.0 * 16 / 200);

    // Without moving it would arrive after 11 steps (200 - 176 = 24).
    Tick(2);
    EXPECT_EQ(e->x, sx + 32);
    // The mobile moves straight below the effect, 200 pixels away.
    Place(m, 15, 7, 3, sx + 32, sy + 200);
    Tick(1);
    EXPECT_EQ(e->targetX, 15);
    EXPECT_EQ(e->targetY, 7);
    EXPECT_EQ(e->targetZ, 3);
    EXPECT_DOUBLE_EQ(e->stepX, 0.0);
    EXPECT_DOUBLE_EQ(e->stepY, 16.0);
    EXPECT_EQ(e->angle, 192);
    EXPECT_EQ(e->x, sx + 32);
    EXPECT_EQ(e->y, sy + 16);
    // 16 more pixels per update; within 24 once y reaches sy + 176 (after 11 steps in all).
    Tick(10);
    ASSERT_TRUE(Alive(e));
    EXPECT_EQ(e->y, sy + 176);
    Tick(1);
    EXPECT_FALSE(Alive(e));
    auto left = Effects();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->art, 14027);
    EXPECT_EQ(left[0]->stepsLeft, 9);
    EXPECT_EQ(left[0]->drawItem->locX, 15);
    EXPECT_EQ(left[0]->drawItem->locY, 7);
    EXPECT_EQ(left[0]->drawItem->z, 4); // one above the mobile's altitude
    delete m;
}

TEST_F(CMissileGumpTest, FlightStartingOnItsTargetHasNoUndefinedSteps) {
    const int sx = CellX(10, 10), sy = CellY(10, 10, 0);
    CMobile* m = MobileAt(0x56, 10, 10, 0, sx, sy);
    CMissileGump* e = LaunchMovingEffectLocToObj(0x1000, 10, 10, 0, m, 5, 0, 0);
    EXPECT_TRUE(std::isfinite(e->stepX));
    EXPECT_TRUE(std::isfinite(e->drawItem->mapStepX));
    Tick(1);
    EXPECT_TRUE(Effects().empty());
    delete m;
}

TEST_F(CMissileGumpTest, StandingEffectArtCycles) {
    Item(100).quality = 4; // graphics 100-103
    struct Case {
        int speed, bounce, backwards;
        std::vector<int> arts; // after each update
    } cases[] = {
        {10, 1, 0, {101, 102, 103, 102, 101, 100, 101, 102}},
        {10, 0, 0, {101, 102, 103, 100, 101}},
        {10, 0, 1, {103, 102, 101, 100, 103}},
        // Backwards from the first image: below it at once, so the bounce turns forward.
        {10, 1, 1, {101, 102, 103, 102, 101, 100, 101, 102}},
    };
    for (const Case& c : cases) {
        CMissileGump* e = Add(new CMissileGump(5, 5, 0, 100, c.speed, 50, c.backwards, c.bounce, 0, 0));
        EXPECT_EQ(e->art, 100);
        EXPECT_EQ(e->endArt, 103);
        std::vector<int> seen;
        for (size_t i = 0; i < c.arts.size(); ++i) {
            Tick(1);
            seen.push_back(e->art);
        }
        EXPECT_EQ(seen, c.arts) << "bounce " << c.bounce << " backwards " << c.backwards;
        delete e;
    }
}

TEST_F(CMissileGumpTest, StandingEffectTimingAndLifetime) {
    Item(100).quality = 4;
    // Speed 0: 11 updates between two images.
    CMissileGump* slow = Add(new CMissileGump(5, 5, 0, 100, 0, 30, 0, 0, 0, 0));
    EXPECT_EQ(slow->frameDelay, 11);
    Tick(10);
    EXPECT_EQ(slow->art, 100);
    Tick(1);
    EXPECT_EQ(slow->art, 101);
    delete slow;

    // Duration 20: alive after 19 updates, gone on the 20th.
    CMissileGump* e = Add(new CMissileGump(5, 5, 0, 100, 10, 20, 0, 0, 0, 0));
    EXPECT_EQ(e->x, CellX(5, 5));
    EXPECT_EQ(e->y, CellY(5, 5, 0));
    Tick(19);
    EXPECT_TRUE(Alive(e));
    Tick(1);
    EXPECT_FALSE(Alive(e));

    // Duration 0 wraps: 256 updates.
    e = Add(new CMissileGump(5, 5, 0, 100, 10, 0, 0, 0, 0, 0));
    Tick(255);
    EXPECT_TRUE(Alive(e));
    Tick(1);
    EXPECT_FALSE(Alive(e));

    // A graphic without a cycle keeps its image, bouncing or not.
    e = Add(new CMissileGump(5, 5, 0, 300, 10, 10, 0, 1, 0, 0));
    Tick(3);
    EXPECT_EQ(e->art, 300);
    delete e;
}

TEST_F(CMissileGumpTest, AnimatedGraphicUsesItsAnimDataTiming) {
    std::vector<AnimDataEntry> table(animCrap::kEntries);
    AnimDataEntry& a = table[200];
    a.frame[0] = 0;
    a.frame[1] = 2;
    a.frame[2] = 5;
    a.frameCount = 3;
    a.startDelay = 2;
    a.interval = 3;
    animCrap::table = table.data();
    CMissileGump* e = Add(new CMissileGump(5, 5, 0, 200, 0, 50, 0, 0, 0, 0));
    EXPECT_EQ(e->animated, 1);
    EXPECT_EQ(e->frameDelay, 2); // not 11 - speed
    EXPECT_EQ(e->art, 200);
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        Tick(1);
        seen.push_back(e->art);
    }
    // Changes at updates 2, 5 and 8 (start delay, then the interval).
    EXPECT_EQ(seen, (std::vector<int>{200, 202, 202, 202, 205, 205, 205, 200, 200}));
    delete e;

    // A stored frame count beyond the 64 frames never reads past them.
    a.frameCount = 200;
    a.startDelay = 1;
    a.interval = 1;
    e = Add(new CMissileGump(5, 5, 0, 200, 0, 0, 0, 0, 0, 0));
    Tick(100);
    EXPECT_EQ(e->endArt < 64, true);
    delete e;
}

TEST_F(CMissileGumpTest, LightningLastsSixUpdatesWithRandomImages) {
    static std::vector<int> draws;
    static size_t next;
    draws = {3, 7, 0, 9, 4, 1, 2};
    next = 0;
    CMissileGump::randomBelow = [](int n) {
        EXPECT_EQ(n, 10);
        return draws[next++ % draws.size()];
    };
    CMobile* m = MobileAt(0x60, 20, 30, 5, 0, 0);
    StartGraphicalEffect(1, m, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    CMissileGump* e = effects[0];
    EXPECT_EQ(e->lightning, 1);
    EXPECT_EQ(e->art, 20003);
    EXPECT_EQ(e->firstArt, 20000);
    EXPECT_EQ(e->endArt, 20009);
    EXPECT_EQ(e->target, nullptr);
    EXPECT_EQ(e->x, (20 - 30 + MapManager::mapWidth) * 22);
    EXPECT_EQ(e->y, 50 * 22 - 5 * 4); // without the 43
    ASSERT_NE(e->drawItem, nullptr);
    EXPECT_EQ(e->drawItem->locX, 20);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        Tick(1);
        seen.push_back(e->art);
    }
    EXPECT_EQ(seen, (std::vector<int>{20007, 20000, 20009, 20004, 20001}));
    Tick(1);
    EXPECT_TRUE(Effects().empty());
    delete m;
}

TEST_F(CMissileGumpTest, EffectsOnAMobileChainAndGoWithIt) {
    CMobile* m = MobileAt(0x70, 3, 3, 0, 100, 100);
    StartGraphicalEffect(3, m, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 50, 0, 0, 0, 0);
    StartGraphicalEffect(3, m, nullptr, 200, 0, 0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 0);
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    auto* first = static_cast<CMissileGump*>(m->attachedEffects);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->firstArt, 100);
    ASSERT_NE(first->nextEffect, nullptr);
    EXPECT_EQ(first->nextEffect->firstArt, 200);
    EXPECT_EQ(first->drawItem, nullptr);
    EXPECT_EQ(first->target, m);
    // The short one ends and leaves the chain.
    Tick(3);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(m->attachedEffects, first);
    EXPECT_EQ(first->nextEffect, nullptr);
    // A flight to the mobile and the remaining effect go when the mobile is deleted.
    LaunchMovingEffectLocToObj(0x1000, 50, 50, 0, m, 5, 0, 0);
    EXPECT_EQ(Effects().size(), 2u);
    delete m;
    EXPECT_TRUE(Effects().empty());
}

TEST_F(CMissileGumpTest, EffectsNeedAKnownMobile) {
    auto* gone = new CMobile(0x99, 400, 0);
    CObjectManager::mobiles.Unlink(gone); // no longer a mobile of the world
    CMobile& outside = *gone;
    StartGraphicalEffect(1, &outside, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    StartGraphicalEffect(3, nullptr, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    StartGraphicalEffect(7, nullptr, nullptr, 100, 0, 0, 0, 0, 0, 0, 10, 5, 0, 0, 0, 0);
    EXPECT_TRUE(Effects().empty());
    // A flight from an unknown mobile uses the source location.
    StartGraphicalEffect(0, &outside, nullptr, 100, 1, 2, 0, 9, 9, 0, 5, 0, 0, 0, 0, 0);
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->x, CellX(1, 2));
    EXPECT_EQ(effects[0]->target, nullptr);
    delete gone;
}

TEST_F(CMissileGumpTest, CloseAllLeavesEffectsDeleteAllRemovesOnlyThem) {
    CGumpManager::AddGump(new CGump, nullptr, 1);
    LaunchMovingEffectLocToLoc(0x1000, 1, 1, 0, 5, 5, 0, 5, 0, 0);
    Add(new CMissileGump(5, 5, 0, 100, 10, 30, 0, 0, 0, 0));
    CGumpManager::CloseAllGumps();
    EXPECT_EQ(Effects().size(), 2u);
    int all = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) ++all;
    EXPECT_EQ(all, 2); // the window went
    auto* window2 = new CGump;
    CGumpManager::AddGump(window2, nullptr, 1);
    DeleteAllMissileGumps();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(CGumpManager::firstGump, window2);
    EXPECT_EQ(window2->next, nullptr);
}

// A window whose update deletes every effect (as a map recentring from inside the tick does),
// and one that counts its updates.
struct RecentringGump : CGump {
    void Update() override { DeleteAllMissileGumps(); }
};
struct CountingGump : CGump {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(CMissileGumpTest, DeletingEffectsFromInsideTheTickKeepsTheWalk) {
    auto* counter = new CountingGump;
    CGumpManager::AddGump(counter, nullptr, 1);
    Add(new CMissileGump(5, 5, 0, 100, 10, 30, 0, 0, 0, 0));
    CGumpManager::AddGump(new RecentringGump, nullptr, 1);
    // Top first: the recentring window, the effect, the counter.
    Tick(1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(counter->updates, 1);
}

TEST_F(CMissileGumpTest, ScrollMovesEveryEffect) {
    CMissileGump* e = LaunchMovingEffectLocToLoc(0x1000, 10, 10, 0, 10, 10, -50, 5, 0, 0);
    const int x = e->x, y = e->y, ty = e->targetScreenY;
    ScrollEffects(-44, 22);
    EXPECT_EQ(e->x, x - 44);
    EXPECT_EQ(e->y, y + 22);
    EXPECT_DOUBLE_EQ(e->exactX, x - 44);
    EXPECT_EQ(e->targetScreenY, ty + 22);
    Tick(1);
    EXPECT_EQ(e->y, y + 22 + 20);
}

TEST_F(CMissileGumpTest, ItemReleasedWithItsCellEndsTheFlight) {
    CMissileGump* e = LaunchMovingEffectLocToLoc(0x1000, 1, 1, 0, 9, 9, 0, 5, 0, 0);
    e->drawItem->Release();
    EXPECT_EQ(e->drawItem, nullptr);
    Tick(1);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(CMissileGumpTest, AngleArithmetic) {
    EXPECT_EQ(EffectAngleIndex(float(M_PI / 2)), 64);
    EXPECT_EQ(EffectAngleIndex(float(M_PI)), 128);
    EXPECT_EQ(EffectAngleIndex(float(2 * M_PI)) & 0xFF, 0);
    EXPECT_EQ(EffectAngleCos(0), 65536);
    EXPECT_EQ(EffectAngleSin(0), 0);
    EXPECT_EQ(EffectAngleSin(64), 65536);
    // A quarter turn (C = 0, S = 65536) of a 20 x 10 rectangle about its centre (10, 5): the
    // corners go to (15, 15), (15, -5), (5, 15) and (5, -5).
    ClipRect r{0, 0, 20, 10};
    EffectRotateRectBounds(64, r);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, -5);
    ClipRect same{3, 4, 13, 24};
    EffectRotateRectBounds(0, same);
    EXPECT_EQ(same.left, 3);
    EXPECT_EQ(same.bottom, 24);
}

TEST_F(CMissileGumpTest, MissingArtGivesAnEmptyRectangle) {
    viewScreenOffsetX = 100;
    viewScreenOffsetY = 50;
    CMissileGump* e = Add(new CMissileGump(5, 5, 0, 100, 10, 30, 0, 0, 0, 0));
    e->drawItem->CalcScreenRect();
    EXPECT_EQ(e->drawItem->screenRect.left, e->x + 100);
    EXPECT_EQ(e->drawItem->screenRect.right, e->x + 100);
    EXPECT_EQ(e->drawItem->screenRect.top, e->y + 50);
    e->drawItem->DrawClip(ClipRect{0, 0, 640, 480}); // nothing, no crash
    EXPECT_EQ(DrawArtItem(100, 0, ClipRect{0, 0, 10, 10}, ClipRect{0, 0, 640, 480}, 0, 0), 0);
}

} // namespace

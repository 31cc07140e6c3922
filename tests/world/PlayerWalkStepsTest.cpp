// The step rules the path search asks: altitudes on land, reach from flat ground and from
// stairs, headroom, mobiles by stamina, and the ghost's passage.
#include "WorldFixture.h"

#include "world/CMobile.h"
#include "world/PlayerWalk.h"
#include "world/PlayerWalkSteps.h"

namespace {

constexpr int kEast = 2;

TEST(GetZValTest, CentreEdgesAndHalfway) {
    const int8_t c[4] = {0, 10, 20, 10}; // |c1 - c3| 0 < |c0 - c2| 20: centre from c1 and c3
    EXPECT_FALSE(LandSplit(c));
    struct Case {
        int offset, dir, expected;
    } cases[] = {
        {0, 5, 10}, {2, 1, 10}, {2, 3, 20}, {2, 5, 10}, {2, 7, 0}, // corners for diagonals
        {2, 0, 5},  {2, 2, 15}, {2, 4, 15}, {2, 6, 5},             // edge middles for straight
        {1, 2, 12}, {1, 7, 5},                                     // halfway, halved by shift
    };
    for (const Case& k : cases) EXPECT_EQ(GetZVal(c, LandSplit(c), k.offset, k.dir), k.expected) << k.offset << k.dir;
    const int8_t s[4] = {4, 0, 8, 1}; // |0 - 1| 1 < 4: centre (0 + 1) >> 1 = 0; with split (4 + 8) >> 1 = 6
    EXPECT_EQ(GetZVal(s, false, 0, 0), 0);
    EXPECT_EQ(GetZVal(s, true, 0, 0), 6);
    const int8_t neg[4] = {-1, 0, 0, 0};
    EXPECT_EQ(GetZVal(neg, false, 2, 0), -1); // (-1 + 0) >> 1 rounds toward minus infinity
}

TEST(GetZValTest, BadArgumentsAnswerTheCentreWithTheirBoxes) {
    const int8_t c[4] = {0, 10, 20, 10};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetZVal(c, false, 3, 2), 10);
    EXPECT_EQ(GetZVal(c, false, -1, 2), 10);
    EXPECT_EQ(GetZVal(c, false, 2, 8), 10);
    EXPECT_EQ(GetZVal(c, false, 1, -1), 10);
    const std::string err = ::testing::internal::GetCapturedStderr();
    auto occurrences = [&](const std::string& what) {
        int n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
        return n;
    };
    // The offset box shows at most once a run; the direction box every time.
    EXPECT_LE(occurrences("theOffset not between 0 and 2"), 1);
    EXPECT_EQ(occurrences("theDir not between 0 and 7"), 2);
    EXPECT_NE(err.find("Bugger"), std::string::npos);
}

class StepRulesTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        player = new CPlayerMobile(0x100, 400, 0);
        pPlayerObject = player;
        player->stamina = player->maxStamina = 50;
    }
    void TearDown() override {
        pPlayerObject = nullptr;
        delete player;
        WorldTest::TearDown();
    }
    // Item graphics with their tile flags and height.
    int Kind(uint32_t flags, int height) {
        const int g = nextGraphic++;
        Item(g).flags = flags;
        Item(g).height = uint8_t(height);
        return g;
    }
    void Load() {
        MapManager::centerX = MapManager::centerY = 100;
        MapManager::Refresh();
    }
    // A step east from (100, 100) at altitude z: newZ, or -999 when refused.
    int StepEast(int z) {
        int newZ = 0;
        return CanStepTo(101, 100, z, kEast, newZ) ? newZ : -999;
    }
    CPlayerMobile* player = nullptr;
    int nextGraphic = 0x0200;
};

TEST_F(StepRulesTest, FlatGroundReachesTwoUp) {
    const int two = Kind(0x200, 2), three = Kind(0x200, 3);
    worldtest::AddStatic(101, 100, 0, two);
    worldtest::AddStatic(101, 102, 0, three);
    Load();
    EXPECT_EQ(StepEast(0), 2);
    int newZ = 0;
    EXPECT_FALSE(CanStepTo(101, 102, 0, kEast, newZ)); // from (100, 102): three up is too much
    EXPECT_TRUE(CanStepTo(101, 101, 0, kEast, newZ));   // plain land
    EXPECT_EQ(newZ, 0);
}

TEST_F(StepRulesTest, StairsReachTheirFullTopAndAreEnteredFromBelow) {
    const int stair = Kind(0x600, 10); // surface and climbable: stood on at 5
    const int twelve = Kind(0x200, 12), thirteen = Kind(0x200, 13);
    worldtest::AddStatic(100, 100, 0, stair);
    worldtest::AddStatic(101, 100, 0, twelve);
    worldtest::AddStatic(100, 102, 0, stair);
    worldtest::AddStatic(101, 102, 0, thirteen);
    worldtest::AddStatic(101, 104, 0, stair);
    Load();
    // On the stair (z 5) the reach is its full height 10 + 2.
    EXPECT_EQ(StepEast(5), 12);
    int newZ = 0;
    EXPECT_FALSE(CanStepTo(101, 102, 5, kEast, newZ));
    // From flat ground a stair is entered because its bottom is within reach.
    EXPECT_TRUE(CanStepTo(101, 104, 0, kEast, newZ));
    EXPECT_EQ(newZ, 5);
}

TEST_F(StepRulesTest, SurfaceNeedsSixteenOfHeadroom) {
    const int floor = Kind(0x200, 0), beam = Kind(0x40, 5);
    worldtest::AddStatic(101, 100, 0, floor);
    worldtest::AddStatic(101, 100, 15, beam);
    worldtest::AddStatic(101, 102, 0, floor);
    worldtest::AddStatic(101, 102, 16, beam);
    Load();
    EXPECT_EQ(StepEast(0), -999);
    int newZ = 0;
    EXPECT_TRUE(CanStepTo(101, 102, 0, kEast, newZ));
    EXPECT_EQ(newZ, 0);
}

TEST_F(StepRulesTest, SlopeIsClimbedToTheEdgeOfTheCellAhead) {
    // The ground rises 4 per cell eastward from x 100; textured land is drawn stretched.
    Land(3).texture = 1;
    worldtest::MapFn() = [](int x, int, uint16_t*, int8_t* z) { *z = int8_t(x < 100 ? 0 : x > 110 ? 40 : 4 * (x - 100)); };
    Load();
    // Standing at the centre of (100, 100) (z 2), the east edge is at 4, the reach 6; the
    // next cell's centre is 6.
    EXPECT_EQ(StepEast(2), 6);
}

TEST_F(StepRulesTest, MobilesBlockOnlyBelowFullStamina) {
    Load(); // before the mobile: a new draw window purges the dynamic items listed in it
    auto* other = new CMobile(0x200, 400, 0); // the world owns it from here
    other->AddToWorld(101, 100, 0);
    EXPECT_EQ(StepEast(0), 0);
    player->stamina = 49;
    EXPECT_EQ(StepEast(0), -999);
    player->graphic = 987; // a ghost ignores mobiles
    EXPECT_EQ(StepEast(0), 0);
}

TEST_F(StepRulesTest, GhostWalksThroughDoorsAndSpecialGraphics) {
    const int door = Kind(0x20000040, 20);
    Item(1682).flags = 0x40;
    Item(1682).height = 20;
    const int wall = Kind(0x40, 20);
    worldtest::AddStatic(101, 100, 0, door);
    worldtest::AddStatic(101, 102, 0, 1682);
    worldtest::AddStatic(101, 104, 0, wall);
    Load();
    int newZ = 0;
    for (int y : {100, 102, 104}) EXPECT_FALSE(CanStepTo(101, y, 0, kEast, newZ)) << y;
    player->graphic = 402; // dead
    EXPECT_TRUE(CanStepTo(101, 100, 0, kEast, newZ));
    EXPECT_TRUE(CanStepTo(101, 102, 0, kEast, newZ));
    EXPECT_FALSE(CanStepTo(101, 104, 0, kEast, newZ));
}

TEST_F(StepRulesTest, NoLandNoStep) {
    // Outside the cells that hold land tiles there is nothing to stand on.
    Load();
    int newZ = 0;
    EXPECT_FALSE(CanStepTo(130, 100, 0, kEast, newZ));
    EXPECT_TRUE(CanStepTo(118, 100, 0, kEast, newZ));
}

}  // namespace

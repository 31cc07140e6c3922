// The A* path search: goal tests, node limits, diagonals, list order and cost propagation on
// small grids with their own step test, then paths over a real map through the walking rules.
#include "WorldFixture.h"

#include "windows/WalkPathStep.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The grid the fake step test reads: '.' walkable at z 0, '#' blocked, 'a'..'z' walkable at
// z = 4 x (letter - 'a' + 1); cells outside the rows are blocked.
std::vector<std::string> grid;
std::vector<std::pair<int, int>> asked;

bool GridStep(int x, int y, int, int, int& newZ) {
    asked.push_back({x, y});
    if (y < 0 || y >= int(grid.size()) || x < 0 || x >= int(grid[size_t(y)].size())) return false;
    const char c = grid[size_t(y)][size_t(x)];
    if (c == '#') return false;
    newZ = c == '.' ? 0 : 4 * (c - 'a' + 1);
    return true;
}

std::vector<std::pair<int, int>> Chain(const PathNode* goal) {
    std::vector<std::pair<int, int>> v;
    for (const PathNode* n = goal; n; n = n->parent) v.insert(v.begin(), {n->x, n->y});
    return v;
}

class PathManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        PathManager::startup();
        PathManager::setStepTestForTests(GridStep);
        grid.clear();
        asked.clear();
    }
    void TearDown() override {
        PathManager::setAllocationFailureForTests(-1);
        PathManager::setStepTestForTests(nullptr);
        PathManager::shutdown();
        NVReport::setSink(nullptr);
    }
    static void Field(int w, int h) { grid.assign(size_t(h), std::string(size_t(w), '.')); }
};

TEST_F(PathManagerTest, StartWithinToleranceAnswersTheStartBeforeAnyStepTest) {
    Field(10, 10);
    PathNode* n = PathManager::FindPath(5, 5, 0, 6, 6, 8, 500, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent, nullptr);
    EXPECT_EQ(n->x, 5);
    EXPECT_EQ(n->g, 0.f);
    EXPECT_FLOAT_EQ(n->h, std::sqrt(66.f)); // 1 + 1 + 64
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PathManager::expansions, 1);
}

TEST_F(PathManagerTest, ToleranceDecidesWhichCellsEndTheSearch) {
    Field(10, 3);
    PathNode* exact = PathManager::FindPath(0, 1, 0, 6, 1, 0, 500, 0);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->x, 6);
    EXPECT_EQ(exact->y, 1);
    EXPECT_EQ(exact->g, 6.f);

    PathNode* near = PathManager::FindPath(0, 1, 0, 6, 1, 0, 500, 1);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->x, 5); // any of the 3 x 3 cells around the goal
    EXPECT_EQ(near->g, 5.f);
    EXPECT_EQ(Chain(near).front(), std::make_pair(0, 1));
}

TEST_F(PathManagerTest, AltitudeToleranceIsEight) {
    // The right half of the strip lies at z 8 ('b'); every cell of it is 8 above the left.
    grid = {"....bbbb"};
    PathNode* reach = PathManager::FindPath(0, 0, 0, 7, 0, 16, 500, 0);
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->z, 8);
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 7, 0, 17, 500, 0), nullptr); // 9 above every node
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 3, 0, -9, 500, 0), nullptr); // 9 below
}

TEST_F(PathManagerTest, NodeLimitEndsTheSearchEvenAtTheGoal) {
    // A corridor: node x is the (x + 1)th taken from the open list.
    grid = {std::string(6000, '.')};
    PathNode* n = PathManager::FindPath(0, 0, 0, 499, 0, 0, 500, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->g, 499.f);
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 500, 0, 0, 500, 0), nullptr);
    EXPECT_EQ(PathManager::expansions, 501);
    // Whatever the caller asks, 5000 is the ceiling.
    ASSERT_NE(PathManager::FindPath(0, 0, 0, 4999, 0, 0, 100000, 0), nullptr);
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 5000, 0, 0, 100000, 0), nullptr);
    EXPECT_EQ(PathManager::expansions, 5001);
}

TEST_F(PathManagerTest, DiagonalNeedsBothStraightNeighbours) {
    grid = {".#",
            "#."};
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 1, 1, 0, 500, 0), nullptr);
    grid = {"..",
            "#."};
    PathNode* n = PathManager::FindPath(0, 0, 0, 1, 1, 0, 500, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Chain(n), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}}));
    grid = {"..",
            ".."};
    n = PathManager::FindPath(0, 0, 0, 1, 1, 0, 500, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->g, 1.f); // a diagonal costs one step
}

TEST_F(PathManagerTest, SearchLooksBeyondTheMapEdgeWithoutWrapping) {
    Field(3, 3);
    PathManager::FindPath(0, 0, 0, 2, 2, 0, 500, 0);
    bool sawNegative = false;
    for (auto [x, y] : asked) {
        if (x == -1 || y == -1) sawNegative = true;
        EXPECT_LT(x, 4);
        EXPECT_LT(y, 4);
    }
    EXPECT_TRUE(sawNegative);
}

TEST_F(PathManagerTest, OpenListKeepsAscendingFWithTheNewestFirstAmongEquals) {
    Field(30, 30);
    // One expansion: the start's eight neighbours are listed, then the nearest is taken.
    EXPECT_EQ(PathManager::FindPath(10, 10, 0, 20, 10, 0, 1, 0), nullptr);
    std::vector<std::pair<int, int>> open, closed;
    for (PathNode* n = PathManager::openList->link; n; n = n->link) open.push_back({n->x, n->y});
    for (PathNode* n = PathManager::closedList->link; n; n = n->link) closed.push_back({n->x, n->y});
    // f: E 1+9; NE, SE 1+sqrt(82); N, S 1+sqrt(101); W 1+11; NW, SW 1+sqrt(122).
    EXPECT_EQ(closed, (std::vector<std::pair<int, int>>{{11, 10}, {10, 10}}));
    EXPECT_EQ(open, (std::vector<std::pair<int, int>>{{11, 11}, {11, 9}, {10, 11}, {10, 9}, {9, 10}, {9, 9}, {9, 11}}));
}

TEST_F(PathManagerTest, SameCellAtAnotherAltitudeIsAnotherNode) {
    Field(5, 5);
    ASSERT_NE(PathManager::FindPath(0, 0, 0, 4, 4, 0, 500, 0), nullptr);
    PathNode* start = PathManager::closedList;
    while (start->link) start = start->link; // the first pushed
    ASSERT_EQ(start->parent, nullptr);
    PathManager::AddNeighbour(start, 1, 0, 0);
    PathManager::AddNeighbour(start, 1, 0, 12);
    int count0 = 0, count12 = 0;
    for (PathNode* head : {PathManager::openList, PathManager::closedList})
        for (PathNode* n = head->link; n; n = n->link)
            if (n->x == 1 && n->y == 0) (n->z == 0 ? count0 : count12) += 1;
    EXPECT_EQ(count0, 1);
    EXPECT_EQ(count12, 1);
}

TEST_F(PathManagerTest, ImprovedCostSpreadsThroughTheNeighbours) {
    auto node = [](float g, float h) {
        auto* n = static_cast<PathNode*>(std::calloc(1, sizeof(PathNode)));
        n->g = g, n->h = h, n->f = g + h;
        return n;
    };
    PathNode *a = node(1, 0), *b = node(6, 2), *c = node(7, 1), *d = node(2, 5), *other = node(9, 0);
    a->neighbours[0] = b;
    a->neighbours[1] = d; // already cheaper than a.g + 1 would make it
    b->neighbours[0] = c;
    c->neighbours[0] = b; // a loop back: no improvement, no endless spreading
    b->parent = c->parent = other;
    PathManager::PropagateCost(a);
    EXPECT_EQ(b->g, 2.f);
    EXPECT_EQ(b->f, 4.f);
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(c->g, 3.f);
    EXPECT_EQ(c->f, 4.f);
    EXPECT_EQ(c->parent, b);
    EXPECT_EQ(d->g, 2.f);
    EXPECT_EQ(d->parent, nullptr);
    for (PathNode* n : {a, b, c, d, other}) std::free(n);
}

TEST_F(PathManagerTest, FailedAllocationShowsTheBoxAndEndsWithoutAPath) {
    Field(10, 10);
    ::testing::internal::CaptureStderr();
    PathManager::setAllocationFailureForTests(3); // both heads and the start node, then nothing
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 5, 5, 0, 500, 0), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Oops."), std::string::npos);
    EXPECT_NE(err.find("Failed to calloc memory."), std::string::npos);
    EXPECT_GT(PathManager::allocationFailures, 0);
    PathManager::setAllocationFailureForTests(-1);
    PathManager::FreeNodes();
    EXPECT_EQ(PathManager::openList, nullptr);
    EXPECT_EQ(PathManager::closedList, nullptr);
    EXPECT_NE(PathManager::FindPath(0, 0, 0, 5, 5, 0, 500, 0), nullptr);
}

TEST_F(PathManagerTest, WalkStartsAtTheFirstNodeAndFollowsTheLinksForward) {
    grid = {"....#",
            "###.#",
            "....."};
    PathNode* goal = PathManager::FindPath(0, 0, 0, 0, 2, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    const auto chain = Chain(goal);
    // No diagonal past the corner at (2, 1): it goes round by (3, 0) and (3, 2).
    EXPECT_EQ(chain, (std::vector<std::pair<int, int>>{
                         {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}));
    PathManager::BeginAutoWalk(goal, 2);
    const PathAutoWalk& w = PathManager::autoWalk;
    EXPECT_EQ(w.active, 1);
    ASSERT_NE(w.first, nullptr);
    EXPECT_EQ(w.first, w.current);
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(w.direction, 2);
    std::vector<std::pair<int, int>> forward;
    for (const PathNode* n = w.first; n; n = n->next) forward.push_back({n->x, n->y});
    EXPECT_EQ(forward, chain);
    PathManager::CancelAutoWalk();
    EXPECT_EQ(PathManager::autoWalk.active, 0);
    EXPECT_EQ(PathManager::autoWalk.current, nullptr);
    EXPECT_EQ(PathManager::openList, nullptr);
}

TEST_F(PathManagerTest, NewSearchFreesTheLastOneAndForgetsItsWalk) {
    Field(6, 6);
    PathManager::BeginAutoWalk(PathManager::FindPath(0, 0, 0, 5, 5, 0, 500, 0), 0);
    ASSERT_EQ(PathManager::autoWalk.active, 1);
    EXPECT_EQ(PathManager::FindPath(0, 0, 0, 50, 50, 0, 500, 0), nullptr);
    EXPECT_EQ(PathManager::autoWalk.active, 0);
    EXPECT_EQ(PathManager::autoWalk.current, nullptr);
}

// The path walker, with the player standing at the path's start.
class WalkPathTest : public PathManagerTest {
protected:
    void SetUp() override {
        PathManagerTest::SetUp();
        saved = pPlayerObject;
        pPlayerObject = &player;
        walkBlocked = 0;
        pendingStepCount = 0;
    }
    void TearDown() override {
        pPlayerObject = saved;
        PathManagerTest::TearDown();
    }
    CPlayerMobile player{0x100, 400, 0};
    CPlayerMobile* saved = nullptr;
};

TEST_F(WalkPathTest, TurnsOncePerNewDirectionStepsAndEndsAtTheLastNode) {
    grid = {"...",
            "..."};
    PathNode* goal = PathManager::FindPath(0, 0, 0, 2, 1, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(Chain(goal), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}}));
    PathManager::BeginAutoWalk(goal, 0); // facing north
    std::vector<int> requests;
    for (int tick = 0; tick < 6; ++tick) {
        lastRequestedWalkDirection = -1;
        StepWalkPath();
        if (lastRequestedWalkDirection >= 0) requests.push_back(lastRequestedWalkDirection);
    }
    // South-east (map 3, screen 4): a turn, then the step; east (map 2, screen 3) likewise.
    EXPECT_EQ(requests, (std::vector<int>{4, 4, 3, 3}));
    EXPECT_EQ(PathManager::autoWalk.active, 0);
    EXPECT_EQ(PathManager::closedList, nullptr);
}

TEST_F(WalkPathTest, WaitsWhileWalkingIsBlocked) {
    grid = {"..."};
    PathManager::BeginAutoWalk(PathManager::FindPath(0, 0, 0, 2, 0, 0, 500, 0), 2);
    walkBlocked = 1;
    lastRequestedWalkDirection = -1;
    StepWalkPath();
    EXPECT_EQ(lastRequestedWalkDirection, -1);
    EXPECT_EQ(PathManager::autoWalk.active, 1);
    walkBlocked = 0;
    StepWalkPath();
    EXPECT_EQ(lastRequestedWalkDirection, 3);
    EXPECT_EQ(PathManager::autoWalk.x, 1);
}

// Over a real map: land everywhere at z 0, a wall of impassable statics with one gap.
class PathOnMapTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        PathManager::startup();
        Item(0x0080).flags = 0x40; // impassable
        Item(0x0080).height = 20;
    }
    void TearDown() override {
        PathManager::shutdown();
        WorldTest::TearDown();
    }
};

TEST_F(PathOnMapTest, PathGoesThroughTheGapOfAWall) {
    for (int y = 96; y <= 104; ++y)
        if (y != 102) worldtest::AddStatic(100, y, 0, 0x0080);
    MapManager::centerX = MapManager::centerY = 100;
    MapManager::Refresh();
    PathNode* goal = PathManager::FindPath(98, 100, 0, 102, 100, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    bool throughGap = false;
    for (const PathNode* n = goal; n; n = n->parent) {
        EXPECT_NE(n->x == 100 && n->y != 102, true) << n->x << "," << n->y;
        if (n->x == 100 && n->y == 102) throughGap = true;
        EXPECT_EQ(n->z, 0);
    }
    EXPECT_TRUE(throughGap);
    // The gap is entered and left straight (the wall beside it forbids diagonals there):
    // two steps to (99, 102), through the gap to (101, 102), two steps to the goal.
    EXPECT_EQ(goal->g, 6.f);
}

TEST_F(PathOnMapTest, ClosedWallGivesNoPath) {
    for (int y = 80; y <= 120; ++y) worldtest::AddStatic(100, y, 0, 0x0080);
    MapManager::centerX = MapManager::centerY = 100;
    MapManager::Refresh();
    EXPECT_EQ(PathManager::FindPath(98, 100, 0, 102, 100, 0, 500, 0), nullptr);
}

}  // namespace

// The cursor table, the cursor choice (automatic arrows, war and peace sets, outside the world),
// the walk directions and the busy count.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/MouseManager.h"
#include "support/WorldFixture.h"

namespace {

class MouseManagerTest : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MouseManager::startup();
        CApp::inGame = 1;
        gumpOffsetX = gumpOffsetY = 0;
    }
    void TearDown() override {
        CApp::inGame = 0;
        MouseManager::shutdown();
        WorldFixture::TearDown();
    }
    // The cursor chosen for a hot point of the 640 x 480 game area (centre 320, 240).
    int chosenAt(int x, int y) {
        MouseManager::SetPosition(x, y);
        return MouseManager::currentIndex;
    }
};

TEST_F(MouseManagerTest, TableHoldsTheArtOfEveryCursor) {
    struct Row {
        int id, first, last;
    } rows[] = {{0, 24659, 24659},  {7, 24666, 24666},  {8, 24659, 24659},  {15, 24666, 24666}, {16, 24667, 24667},
                {17, 24668, 24669}, {18, 24670, 24670}, {19, 24671, 24671}, {20, 24672, 24672}, {22, 24674, 24674},
                {23, 24682, 24682}, {31, 24682, 24682}, {38, 24689, 24689}, {39, 24690, 24690}, {40, 24691, 24692},
                {42, 24694, 24694}, {43, 24695, 24695}, {45, 24697, 24697}};
    for (const Row& r : rows) {
        EXPECT_EQ(MouseManager::cursors[r.id].firstArt, r.first) << r.id;
        EXPECT_EQ(MouseManager::cursors[r.id].lastArt, r.last) << r.id;
    }
}

TEST_F(MouseManagerTest, AutomaticCursorPointsFromTheCentre) {
    pPlayerObject->warMode = 1;
    MouseManager::SetCursor(0);
    struct Row {
        int x, y, id;
    } rows[] = {
        {320, 240, 8},        // the centre: direction 0, near
        {420, 90, 1},         // dx 100, dy -150: 450000 > 409600, far; 2dy < -dx: direction 1
        {420, 200, 10},       // dx 100, dy -40: near, 2dy = -80 < dx, direction 2
        {620, 240, 2},        // dx 300: far, direction 2
        {320, 470, 4},        // straight down, far (16 * 230^2 > 409600)
        {320, 300, 12},       // down, near
        {100, 240, 6},        // left, far
        {100, 40, 7},         // dx -220, dy -200: 2dy < -dx and dy > 2dx: direction 7
        {310, 20, 0},         // dx -10, dy -220: dy <= 2dx: direction 0, far
    };
    for (const Row& r : rows) EXPECT_EQ(chosenAt(r.x, r.y), r.id) << r.x << "," << r.y;
    // Outside the game area: the normal pointer.
    EXPECT_EQ(chosenAt(700, 100), 17);
    EXPECT_EQ(MouseManager::GetWalkDirection(0), -1);
    EXPECT_EQ(MouseManager::GetWalkDirection(1), 2);
}

TEST_F(MouseManagerTest, PeaceUsesTheSecondSet) {
    pPlayerObject->warMode = 0;
    MouseManager::SetCursor(0);
    EXPECT_EQ(chosenAt(320, 240), 31);
    EXPECT_EQ(chosenAt(420, 90), 24);
    MouseManager::SetCursor(19);
    EXPECT_EQ(chosenAt(10, 10), 42);
    delete pPlayerObject;
    pPlayerObject = nullptr; // no player: peace too
    MouseManager::SetCursor(17);
    EXPECT_EQ(chosenAt(10, 10), 40);
}

TEST_F(MouseManagerTest, OutsideTheWorldEveryCursorIsTheNormalPointer) {
    CApp::inGame = 0;
    pPlayerObject->warMode = 0;
    for (int id : {0, 5, 19, 42}) {
        MouseManager::SetCursor(id);
        EXPECT_EQ(MouseManager::GetCursor(), 17) << id;
    }
    EXPECT_EQ(chosenAt(320, 240), 40);
}

TEST_F(MouseManagerTest, BusyCountHoldsTheBusyCursor) {
    MouseManager::SetCursor(17);
    MouseManager::BeginBusy();
    MouseManager::BeginBusy();
    MouseManager::SetCursor(19);
    EXPECT_EQ(MouseManager::GetCursor(), 20);
    MouseManager::EndBusy();
    MouseManager::SetCursor(19);
    EXPECT_EQ(MouseManager::GetCursor(), 20) << "one request still open";
    MouseManager::EndBusy();
    MouseManager::EndBusy(); // below 0 stays 0
    EXPECT_EQ(MouseManager::busyCount, 0);
    MouseManager::SetCursor(19);
    EXPECT_EQ(MouseManager::GetCursor(), 19);

    // Asking for the busy cursor with no open request opens one.
    MouseManager::SetCursor(20);
    EXPECT_EQ(MouseManager::busyCount, 1);
    MouseManager::SetCursor(17);
    EXPECT_EQ(MouseManager::GetCursor(), 20);
    MouseManager::EndBusy();
    MouseManager::SetCursor(17);
    EXPECT_EQ(MouseManager::GetCursor(), 17);
}

TEST_F(MouseManagerTest, ChangedFlagFollowsRequestsAndImages) {
    MouseManager::SetCursor(17);
    MouseManager::RestoreUnderCursor(); // clears the flag, as after a frame
    EXPECT_EQ(MouseManager::IsCursorChanged(), 0);
    MouseManager::SetCursor(17);
    EXPECT_EQ(MouseManager::IsCursorChanged(), 0) << "the same id changes nothing";
    MouseManager::SetCursor(19);
    EXPECT_EQ(MouseManager::IsCursorChanged(), 1);
}

TEST_F(MouseManagerTest, HotSpotKeepsTheHotPointWhenTheImageChanges) {
    MouseManager::cursors[40].hotX = 1;
    MouseManager::cursors[40].hotY = 1;
    MouseManager::cursors[40].valid = 1;
    MouseManager::cursors[42].hotX = 12;
    MouseManager::cursors[42].hotY = 13;
    MouseManager::cursors[42].valid = 1;
    pPlayerObject->warMode = 0;
    MouseManager::SetCursor(17);
    MouseManager::SetPosition(200, 100);
    EXPECT_EQ(MouseManager::imageX, 199);
    EXPECT_EQ(MouseManager::imageY, 99);
    MouseManager::SetCursor(19);
    MouseManager::UpdateCursorImage();
    EXPECT_EQ(MouseManager::imageX, 188);
    EXPECT_EQ(MouseManager::imageY, 87);
    int x = 0, y = 0;
    MouseManager::GetPosition(&x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
}
} // namespace

#include "render/DrawTestSupport.h"

#include <set>

#include "render/CBigMobComponent.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

using nvtest::CellItems;
using nvtest::PlainItem;

namespace {

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::ResetRenderer();
        fullRedrawPending = 1; // listing dirties nothing here
        PlainItem::releases() = 0;
    }
    void TearDown() override {
        for (auto& row : DrawMapThingie::table)
            for (CDrawItem*& h : row) h = nullptr;
        nvtest::ResetRenderer();
    }
};

// The order covers the diamond around the centre, back rows first and left to right.
TEST(DrawOrderTest, DiamondBackToFront) {
    ASSERT_EQ(DrawManager::drawOrderCount, 1977);
    EXPECT_EQ(DrawManager::drawOrder[0], 30 * 64 + 1);
    EXPECT_EQ(DrawManager::drawOrder[1976], 34 * 64 + 63);
    // Every kept cell appears once; each follows the previous by row (dx + dy), then by dx.
    int kept = 0;
    for (int dy = 0; dy < 64; ++dy)
        for (int dx = 0; dx < 64; ++dx)
            if (dx - dy >= -29 && dx - dy <= 29 && dx + dy >= 31 && dx + dy <= 97) ++kept;
    EXPECT_EQ(kept, 1977);
    std::set<int> seen;
    for (int i = 0; i < 1977; ++i) {
        const int e = DrawManager::drawOrder[i], dx = e & 63, dy = e >> 6;
        EXPECT_TRUE(seen.insert(e).second);
        EXPECT_LE(std::abs(dx - dy), 29);
        if (i > 0) {
            const int p = DrawManager::drawOrder[i - 1], pdx = p & 63, pdy = p >> 6;
            EXPECT_TRUE(pdx + pdy < dx + dy || (pdx + pdy == dx + dy && pdx < dx)) << i;
        }
    }
    // The centre row: (32, 32) lies between (31, 33) and (33, 31).
    EXPECT_TRUE(seen.count(32 * 64 + 32));
}

TEST(RectsOverlapTest, SharedPixelOnly) {
    struct Case {
        ClipRect a, b;
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false}, // touching on the right edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false}, // touching below
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true},   // one pixel
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},     // inside
        {{0, 0, 10, 10}, {-5, -5, 0, 20}, false},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, false}, // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap) << c.b.left << "," << c.b.top;
        EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
    }
}

// Rule A: land precedes every non-land item of its key whatever the order of insertion; equal
// non-land keys keep their insertion order.
TEST_F(DrawListTest, EqualKeysListLandFirst) {
    auto* s1 = new PlainItem(5, 5, 10);
    auto* s2 = new PlainItem(5, 5, 10);
    auto* l1 = new PlainItem(5, 5, 11, true); // land key z - 1 = 10
    auto* l2 = new PlainItem(5, 5, 11, true);
    auto* low = new PlainItem(5, 5, 3);
    auto* high = new PlainItem(5, 5, 40);
    s1->AddToDrawList();
    high->AddToDrawList();
    l1->AddToDrawList();
    s2->AddToDrawList();
    low->AddToDrawList();
    l2->AddToDrawList();
    EXPECT_EQ(CellItems(5, 5), (std::vector<CDrawItem*>{low, l1, l2, s1, s2, high}));
    // The links run both ways and the keys were set at listing.
    EXPECT_EQ(s1->prevDraw, l2);
    EXPECT_EQ(l1->prevDraw, low);
    EXPECT_EQ(low->prevDraw, nullptr);
    EXPECT_EQ(s1->diagonal, 10);
    EXPECT_EQ(s1->columnKey, 5 + 6144 - 5);
    // Relisting moves the item: s1 after s2 now.
    s1->AddToDrawList();
    EXPECT_EQ(CellItems(5, 5), (std::vector<CDrawItem*>{low, l1, l2, s2, s1, high}));
    for (CDrawItem* i : {s1, s2, l1, l2, low, high}) delete i;
    EXPECT_EQ(DrawCellHead(5, 5), nullptr);
}

// Rule B has no land tie-break: a figure goes after every item of a key not above its own.
TEST_F(DrawListTest, RuleBGoesAfterLandOfItsKey) {
    auto* land = new PlainItem(7, 9, 6, true); // key 5
    auto* stat = new PlainItem(7, 9, 5);
    auto* top = new PlainItem(7, 9, 9);
    land->AddToDrawList();
    stat->AddToDrawList();
    top->AddToDrawList();
    PlainItem fig(7, 9, 5);
    fig.InsertIntoCell(7, 9, 5, nullptr);
    EXPECT_EQ(CellItems(7, 9), (std::vector<CDrawItem*>{land, stat, &fig, top}));
    auto* first = new PlainItem(7, 9, 1);
    PlainItem low(7, 9, 0);
    first->AddToDrawList();
    low.InsertIntoCell(7, 9, 0, nullptr); // first item's key already greater: at the head
    EXPECT_EQ(DrawCellHead(7, 9), &low);
    fig.RemoveFromDrawList();
    low.RemoveFromDrawList();
    for (CDrawItem* i : {land, stat, top, first}) delete i;
}

// A figure between two cells is listed in the larger of both, in each axis.
TEST(ListingCellTest, SteppingFigures) {
    struct Case {
        int direction;
        int mobileDx, mobileDy; // the mobile is at its destination
        int playerDx, playerDy; // the player is still at its source
    } cases[] = {
        {0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {2, 0, 0, 1, 0}, {3, 0, 0, 1, 1}, {4, 0, 0, 0, 1},
        {5, 1, 0, 0, 1}, {6, 1, 0, 0, 0}, {7, 1, 1, 0, 0}, {0x81, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int x, y;
        MobileListingCell(100, 200, c.direction, true, &x, &y);
        EXPECT_EQ(x, 100 + c.mobileDx) << c.direction;
        EXPECT_EQ(y, 200 + c.mobileDy) << c.direction;
        PlayerListingCell(100, 200, c.direction, true, &x, &y);
        EXPECT_EQ(x, 100 + c.playerDx) << c.direction;
        EXPECT_EQ(y, 200 + c.playerDy) << c.direction;
        MobileListingCell(100, 200, c.direction, false, &x, &y);
        EXPECT_EQ(x * 1000 + y, 100 * 1000 + 200);
        PlayerListingCell(100, 200, c.direction, false, &x, &y);
        EXPECT_EQ(x * 1000 + y, 100 * 1000 + 200);
    }
}

TEST_F(DrawListTest, SteppingMobileIsFoundAgainInItsListingCell) {
    nvtest::ReportCapture reports;
    CMobile mobile;
    mobile.graphic = 400; // no slices for bodies of 400 and above
    mobile.locX = 50;
    mobile.locY = 60;
    mobile.z = 3;
    mobile.direction = 0;
    mobile.stepTicksLeft = 2;
    MobileAddToDrawList(&mobile);
    EXPECT_EQ(DrawCellHead(50, 61), &mobile);
    EXPECT_EQ(DrawCellHead(50, 60), nullptr);
    EXPECT_EQ(mobile.drawKey, 4); // a mobile's height is 15
    MobileRemoveFromDrawList(&mobile);
    EXPECT_EQ(DrawCellHead(50, 61), nullptr);
    EXPECT_FALSE(mobile.inDrawList);
    EXPECT_TRUE(reports.lines.empty()) << reports.lines[0];
}

// The player is still at its source cell while it steps: direction 3 lists it one cell on in
// both axes, and its removal looks there.
TEST_F(DrawListTest, SteppingPlayerIsFoundAgainInItsListingCell) {
    nvtest::ReportCapture reports;
    CPlayerMobile player;
    player.graphic = 400;
    player.locX = 50;
    player.locY = 60;
    player.direction = 3;
    PlayerAddToDrawList(&player, 2);
    EXPECT_EQ(DrawCellHead(51, 61), &player);
    EXPECT_EQ(DrawCellHead(50, 60), nullptr);
    PlayerRemoveFromDrawList(&player, 2);
    EXPECT_EQ(DrawCellHead(51, 61), nullptr);
    EXPECT_FALSE(player.inDrawList);
    // Standing, it is listed where it is.
    PlayerAddToDrawList(&player, 0);
    EXPECT_EQ(DrawCellHead(50, 60), &player);
    PlayerRemoveFromDrawList(&player, 0);
    EXPECT_TRUE(reports.lines.empty()) << reports.lines[0];
}

// A corpse-like figure: a container whose picture and shift are fixed.
class TallFigure : public CContainerObj {
public:
    void CalcScreenRect() override {
        screenRect = picture;
        cellShift = shift;
        bandTop = band;
    }
    ClipRect picture{100, 0, 140, 150};
    int shift = 0;
    int band = 40;
};

// The picture below bandTop is cut into 44-pixel bands, each listed one cell further down.
TEST_F(DrawListTest, TallFiguresAreSlicedIntoBands) {
    TallFigure fig;
    fig.locX = 10;
    fig.locY = 20;
    fig.z = 0;
    fig.shift = 2;
    ListFigure(&fig, 10, 20, 1, true);
    // Listed in (10 + 2, 20 - 2); bands from 40: [40, 84), [84, 128), [128, 150).
    EXPECT_EQ(DrawCellHead(12, 18), &fig);
    struct Band {
        int cx, cy, top, bottom;
    } bands[] = {{13, 19, 40, 84}, {14, 20, 84, 128}, {15, 21, 128, 150}};
    int n = 0;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) ++n;
    EXPECT_EQ(n, 3);
    for (const Band& b : bands) {
        auto items = CellItems(b.cx, b.cy);
        ASSERT_EQ(items.size(), 1u) << b.cx;
        ASSERT_TRUE(items[0]->IsBigMobComponent());
        auto* s = static_cast<CBigMobComponent*>(items[0]);
        EXPECT_EQ(s->owner, &fig);
        EXPECT_EQ(s->drawKey, 1);
        EXPECT_EQ(s->screenRect.left, 100);
        EXPECT_EQ(s->screenRect.right, 140);
        EXPECT_EQ(s->screenRect.top, b.top);
        EXPECT_EQ(s->screenRect.bottom, b.bottom);
    }
    nvtest::ReportCapture reports;
    UnlistFigure(&fig, 10, 20, "mismatch", false);
    // The slices leave the table; the figure keeps them for its next listing.
    EXPECT_EQ(nvtest::ListedSlices(), 0);
    EXPECT_TRUE(nvtest::ChainUnlisted(fig));
    for (const Band& b : bands) EXPECT_TRUE(CellItems(b.cx, b.cy).empty());
    EXPECT_EQ(DrawCellHead(12, 18), nullptr);
    EXPECT_TRUE(reports.lines.empty());
}

// A picture of absurd height makes no more slices than the table has rows.
TEST_F(DrawListTest, SlicesAreBounded) {
    TallFigure fig;
    fig.picture = ClipRect{0, 0, 40, 2000000000};
    fig.band = 0;
    ListFigure(&fig, 10, 20, 1, true);
    int n = 0;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) ++n;
    EXPECT_EQ(n, 63);
    EXPECT_EQ(nvtest::ListedSlices(), 63);
    UnlistFigure(&fig, 10, 20, "mismatch", false);
    EXPECT_EQ(nvtest::ListedSlices(), 0);
    EXPECT_TRUE(nvtest::ChainUnlisted(fig));
}

// The player's figure, relisted by a purge of its cell, keeps one set of slices: the old bands
// leave their cells before the new ones are made.
class PlayerFigure : public TallFigure {
public:
    bool IsPlayer() const override { return true; }
    void AddToDrawList() override { ListFigure(this, locX, locY, 1, true); }
    void RemoveFromDrawList() override { UnlistFigure(this, locX, locY, "mismatch", false); }
};

TEST_F(DrawListTest, PurgedPlayerKeepsOneSetOfSlices) {
    PlayerFigure fig;
    fig.locX = 10;
    fig.locY = 20;
    fig.AddToDrawList(); // bands in (11, 21), (12, 22), (13, 23)
    PurgeDrawCell(10, 20);
    EXPECT_EQ(DrawCellHead(10, 20), &fig);
    int n = 0;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) ++n;
    EXPECT_EQ(n, 3);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(CellItems(10 + g, 20 + g).size(), 1u) << g;
    fig.RemoveFromDrawList();
    for (int g = 1; g <= 3; ++g) EXPECT_TRUE(CellItems(10 + g, 20 + g).empty()) << g;
}

// A purge releases slices on their own; the owner's chain forgets them.
TEST_F(DrawListTest, PurgedSliceLeavesTheOwnersChain) {
    TallFigure fig;
    fig.locX = 10;
    fig.locY = 20;
    ListFigure(&fig, 10, 20, 1, true);
    PurgeDrawCell(12, 22); // the second band's cell (10 + 2, 20 + 2)
    int n = 0;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) ++n;
    EXPECT_EQ(n, 2);
    UnlistFigure(&fig, 10, 20, "mismatch", false);
    EXPECT_EQ(nvtest::ListedSlices(), 0);
    EXPECT_EQ(nvtest::ChainLength(fig), 2);
}

// Relisting places the slices of the last listing again (moved with the figure, unlisted in
// between or not); only a taller picture makes new ones, a shorter one releases the surplus,
// and a figure listed without slices keeps none.
TEST_F(DrawListTest, RelistedFiguresReuseTheirSlices) {
    TallFigure fig;
    fig.locX = 10;
    fig.locY = 20;
    ListFigure(&fig, 10, 20, 1, true); // bands [40, 84), [84, 128), [128, 150)
    std::set<CBigMobComponent*> first;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) first.insert(s);
    ASSERT_EQ(first.size(), 3u);
    const auto slicesAt = [&](int x, int y) {
        std::set<CBigMobComponent*> now;
        for (int g = 1; g <= 3; ++g) {
            auto items = CellItems(x + g, y + g);
            EXPECT_EQ(items.size(), 1u) << g;
            if (items.size() == 1 && items[0]->IsBigMobComponent()) now.insert(static_cast<CBigMobComponent*>(items[0]));
        }
        return now;
    };
    struct Move {
        int x, y;
        bool unlistFirst;
    } moves[] = {{11, 20, true}, {12, 21, false}, {30, 5, true}, {30, 5, false}};
    for (const Move& m : moves) {
        if (m.unlistFirst) UnlistFigure(&fig, fig.locX, fig.locY, "mismatch", false);
        else fig.CDrawItem::RemoveFromDrawList();
        fig.locX = int16_t(m.x);
        fig.locY = int16_t(m.y);
        ListFigure(&fig, m.x, m.y, 1, true);
        EXPECT_EQ(slicesAt(m.x, m.y), first) << m.x << "," << m.y;
        EXPECT_EQ(nvtest::ListedSlices(), 3);
        EXPECT_EQ(nvtest::ChainLength(fig), 3);
    }
    // Taller: the three again and two new; shorter: one of them.
    UnlistFigure(&fig, fig.locX, fig.locY, "mismatch", false);
    fig.picture.bottom = 250; // bands up to [216, 250)
    ListFigure(&fig, 30, 5, 1, true);
    EXPECT_EQ(nvtest::ChainLength(fig), 5);
    EXPECT_EQ(nvtest::ListedSlices(), 5);
    int reused = 0;
    for (CBigMobComponent* s = fig.bigMobComponents; s; s = s->nextMobComp) reused += int(first.count(s));
    EXPECT_EQ(reused, 3);
    UnlistFigure(&fig, fig.locX, fig.locY, "mismatch", false);
    fig.picture.bottom = 70; // [40, 70)
    ListFigure(&fig, 30, 5, 1, true);
    ASSERT_EQ(nvtest::ChainLength(fig), 1);
    EXPECT_EQ(fig.bigMobComponents->sliceTop, 40);
    EXPECT_EQ(fig.bigMobComponents->sliceBottom, 70);
    EXPECT_EQ(CellItems(31, 6).size(), 1u);
    EXPECT_EQ(nvtest::ListedSlices(), 1);
    UnlistFigure(&fig, fig.locX, fig.locY, "mismatch", false);
    ListFigure(&fig, 30, 5, 1, false);
    EXPECT_EQ(fig.bigMobComponents, nullptr);
    EXPECT_EQ(nvtest::ListedSlices(), 0);
    UnlistFigure(&fig, fig.locX, fig.locY, "mismatch", false);
}

// A shifted container is found again in its shifted cell; a head that is not where the
// item says is repaired by a scan, with the warning.
TEST_F(DrawListTest, RemovalFindsShiftedCellAndRepairsMismatch) {
    nvtest::ReportCapture reports;
    TallFigure box;
    box.cellShift = 3;
    box.shift = 3;
    box.locX = 30;
    box.locY = 30;
    box.ListInCell(5);
    EXPECT_EQ(DrawCellHead(33, 27), &box);
    box.RemoveFromDrawList();
    EXPECT_EQ(DrawCellHead(33, 27), nullptr);
    EXPECT_TRUE(reports.lines.empty()) << reports.lines[0];

    auto* a = new PlainItem(3, 3, 1);
    auto* b = new PlainItem(3, 3, 2);
    a->AddToDrawList();
    b->AddToDrawList();
    a->locX = 4; // moved without relisting
    a->RemoveFromDrawList();
    EXPECT_TRUE(reports.Saw("CDrawItem::RemoveFromDrawList(): code would have asserted because "
                            "'DrawMapThingie::table[locY][locX] == this' evaluates to 0."));
    EXPECT_EQ(DrawCellHead(3, 3), b);
    EXPECT_EQ(b->prevDraw, nullptr);
    delete a;
    delete b;
}

// A corpse whose chain holds the freed fill drops it with a warning instead of following it.
TEST_F(DrawListTest, CorpseWithFreedChainIsRemovedSafely) {
    nvtest::ReportCapture reports;
    TallFigure fig;
    fig.locX = 1;
    fig.locY = 1;
    ListFigure(&fig, 1, 1, 1, false);
    fig.bigMobComponents = reinterpret_cast<CBigMobComponent*>(uintptr_t(0xDDDDDDDDu));
    UnlistFigure(&fig, 1, 1, "mismatch", true);
    EXPECT_TRUE(reports.Saw("CCorpse::RemoveFromDrawList: bigMobComponents == "
                            "reinterpret_cast<CBigMobComponent*>(0xdddddddd). code would have crashed."));
    EXPECT_EQ(fig.bigMobComponents, nullptr);
    EXPECT_FALSE(fig.inDrawList);
}

// Fills every cell of the window with one dynamic item and one static one.
void FillTable() {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto* d = new PlainItem(x, y, 0);
            d->AddToDrawList();
            auto* s = new PlainItem(x, y, 1);
            s->dynamic = false;
            s->AddToDrawList();
        }
}

void DeleteAll() {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            while (CDrawItem* i = DrawMapThingie::table[y][x]) delete i;
}

TEST_F(DrawListTest, RecenteringPurgesWhatLeftTheWindow) {
    MapManager::centerX = 1000;
    MapManager::centerY = 2000;
    FillTable();
    RecenterDrawTable(); // from the reset base (-128, -128): purges all
    EXPECT_EQ(PlainItem::releases(), 4096);
    DeleteAll();
    EXPECT_EQ(DrawManager::windowBaseX, 968);
    EXPECT_EQ(DrawManager::tableBaseX, 968 & 63);
    EXPECT_EQ(DrawManager::tableBaseY, 1968 & 63);
    FillTable();

    struct Step {
        int cx, cy, released;
    } steps[] = {
        {1000, 2000, 0},      // no move
        {1001, 2000, 64},     // one column
        {1001, 1999, 64},     // one row
        {1004, 1996, 0},      // three columns and three rows (9 cells in both)
        {1100, 1996, 4096},   // 64 or more: everything
    };
    steps[3].released = 3 * 64 + 3 * 64 - 9;
    for (const Step& s : steps) {
        PlainItem::releases() = 0;
        MapManager::centerX = s.cx;
        MapManager::centerY = s.cy;
        RecenterDrawTable();
        EXPECT_EQ(PlainItem::releases(), s.released) << s.cx << "," << s.cy;
        // Refill the purged cells so the next step starts full.
        DeleteAll();
        FillTable();
    }
    // The statics stayed through every purge (they are deleted by their owner).
    DeleteAll();
}

TEST_F(DrawListTest, RecenteringAcrossTheSeamPurgesOnlyWhatLeft) {
    MapManager::centerX = 5100;
    MapManager::centerY = 2000;
    RecenterDrawTable();
    FillTable();
    PlainItem::releases() = 0;
    MapManager::centerX = 20; // old base 5068 counts as -52; new base -12: 40 columns left
    RecenterDrawTable();
    EXPECT_EQ(PlainItem::releases(), 40 * 64);
    // Columns (-52 .. -13) & 63 = 12 .. 51 are empty of dynamic items, the others still full.
    for (int c = 0; c < 64; ++c) {
        const size_t n = CellItems(c, 5).size();
        EXPECT_EQ(n, (c >= 12 && c <= 51) ? 1u : 2u) << c;
    }
    DeleteAll();
    // Beyond the seam (old centre at or past 5120) no correction applies.
    MapManager::centerX = 5200;
    RecenterDrawTable();
    MapManager::centerX = 5210;
    FillTable();
    PlainItem::releases() = 0;
    RecenterDrawTable();
    EXPECT_EQ(PlainItem::releases(), 10 * 64);
    DeleteAll();
}

TEST_F(DrawListTest, PurgingThePlayersCellKeepsThePlayer) {
    const int before = wholeViewDirtyCount;
    fullRedrawPending = 0;
    std::vector<uint16_t> pixels(640 * 480);
    uint16_t* saved = backBufferBits;
    backBufferBits = pixels.data();
    auto* player = new PlainItem(8, 8, 2);
    player->player = true;
    auto* other = new PlainItem(8, 8, 1);
    auto* land = new PlainItem(8, 8, 1, true);
    land->dynamic = false; // land goes even when it says static
    player->AddToDrawList();
    other->AddToDrawList();
    land->AddToDrawList();
    PurgeDrawCell(8, 8);
    EXPECT_EQ(PlainItem::releases(), 2);
    EXPECT_EQ(CellItems(8, 8), std::vector<CDrawItem*>{player});
    EXPECT_TRUE(player->inDrawList);
    EXPECT_EQ(wholeViewDirtyCount, before + 1);
    delete player;
    backBufferBits = saved;
}

// The draw pass: inclusive edge test, draw order across cells, hidden roof pieces drawn
// see-through with the tiledata record put back, and a bounded record lookup.
class RoofPiece : public CObj {
public:
    bool IsHidden() const override { return true; }
    void CalcScreenRect() override { screenRect = ClipRect{0, 0, 10, 10}; }
    void DrawClip(const ClipRect&) override {
        ++drawn;
        flagsSeen = CObjectManager::ItemTile(EffectiveGraphic()).flags;
    }
    int drawn = 0;
    uint32_t flagsSeen = 0;
};

TEST_F(DrawListTest, DrawPassVisitsItemsTouchingTheRectangle) {
    nvtest::TestBackBuffer bb(64, 48);
    MapManager::centerX = 32;
    MapManager::centerY = 32;
    RecenterDrawTable();
    auto* touching = new PlainItem(32, 32, 0);
    touching->picture = ClipRect{-10, 0, 5, 10}; // right edge 5 meets rect left 5
    auto* away = new PlainItem(32, 32, 1);
    away->picture = ClipRect{-10, 0, 4, 10};
    touching->AddToDrawList();
    away->AddToDrawList();
    DrawCellsInRect(ClipRect{5, 0, 20, 20});
    EXPECT_EQ(touching->drawn, 1);
    EXPECT_EQ(away->drawn, 0);
    delete touching;
    delete away;
    // Later cells of the order paint over earlier ones.
    auto* back = new PlainItem(31, 31, 50); // row 62: drawn before row 64
    back->picture = ClipRect{0, 0, 8, 8};
    back->colour = 0x1111;
    auto* front = new PlainItem(32, 32, 0);
    front->picture = ClipRect{0, 0, 8, 8};
    front->colour = 0x2222;
    back->AddToDrawList();
    front->AddToDrawList();
    DrawCellsInRect(ClipRect{0, 0, 8, 8});
    EXPECT_EQ(bb.bits()[0], 0x2222);
    delete back;
    delete front;

    auto* saved = CObjectManager::itemTileData;
    std::vector<StaticTileData> tiles(CObjectManager::kTileRecords);
    CObjectManager::itemTileData = tiles.data();
    tiles[0x0100].flags = TileFlag::RoofClip;
    tiles[0x0102].flags = 0x1;
    {
        RoofPiece roof;
        roof.graphic = 0x0100;
        roof.increment = 2;
        roof.locX = roof.locY = 32;
        roof.ListInCell(0);
        DrawCellsInRect(ClipRect{0, 0, 20, 20});
        EXPECT_EQ(roof.drawn, 1);
        EXPECT_EQ(roof.flagsSeen, 0x1u | TileFlag::Translucent);
        EXPECT_EQ(tiles[0x0102].flags, 0x1u);
        // A displayed graphic past the table is neither written nor drawn.
        tiles[0x3FFF].flags = TileFlag::RoofClip;
        roof.graphic = 0x3FFF;
        roof.increment = 5;
        DrawCellsInRect(ClipRect{0, 0, 20, 20});
        EXPECT_EQ(roof.drawn, 1);
        roof.RemoveFromDrawList();
    }
    CObjectManager::itemTileData = saved;
    EXPECT_TRUE(bb.GuardsIntact());
}

} // namespace

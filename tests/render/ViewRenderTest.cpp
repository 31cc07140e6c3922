#include "render/DrawTestSupport.h"

#include <random>

namespace {

struct R {
    int l, t, r, b;
    bool operator==(const R&) const = default;
};
std::vector<R> List() {
    std::vector<R> v;
    for (int i = 0; i < dirtyRectCount; ++i) v.push_back({dirtyRects[i].left, dirtyRects[i].top, dirtyRects[i].right, dirtyRects[i].bottom});
    return v;
}
void Dirty(int l, int t, int r, int b) {
    const ClipRect c{l, t, r, b};
    DirtyRect(&c);
}

// A 64 x 48 view in a back buffer of the same size.
class DirtyRectTest : public ::testing::Test {
protected:
    nvtest::TestBackBuffer bb{64, 48};
    void SetUp() override { nvtest::ResetRenderer(); }
    void TearDown() override { nvtest::ResetRenderer(); }
    int64_t WrapIndex() const { return 64 * 48 - viewRingOffset; }
    bool NoneCrossesTheWrap() const {
        for (int i = 0; i < dirtyRectCount; ++i) {
            const ClipRect& q = dirtyRects[i];
            const int64_t first = int64_t(q.top) * 64 + q.left, last = int64_t(q.bottom - 1) * 64 + q.right - 1;
            if ((first < WrapIndex()) != (last < WrapIndex())) return false;
        }
        return true;
    }
    bool Disjoint() const {
        for (int i = 0; i < dirtyRectCount; ++i)
            for (int j = i + 1; j < dirtyRectCount; ++j)
                if (RectsOverlap(dirtyRects[i], dirtyRects[j])) return false;
        return true;
    }
};

TEST_F(DirtyRectTest, OverlapAddsOnlyTheOutsideParts) {
    Dirty(10, 10, 30, 30);
    Dirty(20, 0, 40, 40); // right of q within its rows, then above and below at full width
    EXPECT_EQ(List(), (std::vector<R>{{10, 10, 30, 30}, {30, 10, 40, 30}, {20, 0, 40, 10}, {20, 30, 40, 40}}));
    Dirty(0, 15, 15, 20); // left of q within its rows
    EXPECT_EQ(List().back(), (R{0, 15, 10, 20}));
    const int n = dirtyRectCount;
    Dirty(12, 12, 28, 28); // inside: nothing
    Dirty(35, 35, 38, 38);
    EXPECT_EQ(dirtyRectCount, n);
    // Outside the view or empty: nothing; partly outside: clamped.
    Dirty(64, 0, 80, 10);
    Dirty(0, -10, 10, 0);
    Dirty(5, 5, 5, 9);
    EXPECT_EQ(dirtyRectCount, n);
    Dirty(50, 40, 90, 90);
    EXPECT_EQ(List().back(), (R{50, 40, 64, 48}));
}

// Random reports: the list stays disjoint and covers exactly the union of what was reported.
TEST_F(DirtyRectTest, ListStaysDisjointAndCoversTheUnion) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        nvtest::ResetRenderer();
        viewRingOffset = int(rng() % (64 * 48));
        std::vector<uint8_t> want(64 * 48, 0);
        for (int k = 0; k < 12; ++k) {
            const int l = int(rng() % 80) - 8, t = int(rng() % 60) - 6;
            const int r = l + int(rng() % 30), b = t + int(rng() % 24);
            Dirty(l, t, r, b);
            for (int y = std::max(t, 0); y < std::min(b, 48); ++y)
                for (int x = std::max(l, 0); x < std::min(r, 64); ++x) want[size_t(y * 64 + x)] = 1;
        }
        ASSERT_FALSE(fullRedrawPending);
        EXPECT_TRUE(Disjoint()) << round;
        EXPECT_TRUE(NoneCrossesTheWrap()) << round;
        std::vector<uint8_t> got(64 * 48, 0);
        for (const R& q : List())
            for (int y = q.t; y < q.b; ++y)
                for (int x = q.l; x < q.r; ++x) got[size_t(y * 64 + x)]++;
        EXPECT_EQ(got, want) << round;
    }
}

TEST_F(DirtyRectTest, OverflowTurnsIntoAWholeRedraw) {
    viewRingOffset = 5 * 64 + 3;
    std::fill(bb.bits(), bb.bits() + 64 * 48, uint16_t(0x1234));
    const int before = wholeViewDirtyCount;
    for (int i = 0; i < 256; ++i) Dirty(i % 64, i / 64 * 2, i % 64 + 1, i / 64 * 2 + 1);
    EXPECT_EQ(dirtyRectCount, 256);
    EXPECT_FALSE(fullRedrawPending);
    Dirty(0, 40, 1, 41); // the 257th
    EXPECT_EQ(wholeViewDirtyCount, before + 1);
    EXPECT_TRUE(fullRedrawPending);
    EXPECT_EQ(viewRingOffset, 0);
    EXPECT_EQ(List(), (std::vector<R>{{0, 0, 64, 48}}));
    for (int i = 0; i < 64 * 48; ++i) ASSERT_EQ(bb.bits()[i], 0) << i;
    Dirty(1, 1, 2, 2); // ignored until the repaint
    EXPECT_EQ(dirtyRectCount, 1);

    // While the large list is on, 1024 fit.
    nvtest::ResetRenderer();
    largeDirtyList = 1;
    for (int i = 0; i < 1024; ++i) Dirty(i % 64, i / 64 * 2, i % 64 + 1, i / 64 * 2 + 1);
    EXPECT_EQ(dirtyRectCount, 1024);
    EXPECT_FALSE(fullRedrawPending);
    Dirty(0, 47, 1, 48);
    EXPECT_TRUE(fullRedrawPending);
    largeDirtyList = 0;
}

// The ring wraps at view index w = 64 * 48 - offset; here w = 20 * 64 + 30 (row 20, column 30).
TEST_F(DirtyRectTest, SplitAtTheRingWrap) {
    struct Case {
        R rect;
        std::vector<R> pieces;
    } cases[] = {
        {{10, 15, 50, 25}, {{10, 15, 30, 21}, {30, 15, 50, 20}, {30, 20, 50, 25}, {10, 21, 30, 25}}},
        {{0, 15, 20, 25}, {{0, 15, 20, 21}, {0, 21, 20, 25}}},   // wrap column right of it: at row 21
        {{40, 15, 60, 25}, {{40, 15, 60, 20}, {40, 20, 60, 25}}}, // wrap column left of it: at row 20
        {{30, 15, 60, 25}, {{30, 15, 60, 20}, {30, 20, 60, 25}}}, // starting at the wrap column
        {{0, 0, 64, 10}, {{0, 0, 64, 10}}},                     // all before the wrap
        {{0, 30, 64, 48}, {{0, 30, 64, 48}}},                   // all after it
    };
    for (const Case& c : cases) {
        nvtest::ResetRenderer();
        viewRingOffset = 64 * 48 - (20 * 64 + 30);
        Dirty(c.rect.l, c.rect.t, c.rect.r, c.rect.b);
        EXPECT_EQ(List(), c.pieces) << c.rect.l << "," << c.rect.t;
        EXPECT_TRUE(NoneCrossesTheWrap());
    }
}

TEST_F(DirtyRectTest, ScrollMovesTheListAndDirtiesTheStrips) {
    Dirty(0, 0, 10, 10);
    Dirty(30, 20, 60, 40);
    ScrollView(22, 11);
    // offset 0 - 22 - 11 * 64 = -726, plus 3072: 2346 (column 42, row 36); the wrap moves to
    // view index 726 (row 11, column 22), so the column strip is cut at row 12.
    EXPECT_EQ(viewRingOffset, 2346);
    EXPECT_EQ(viewRingX, 42);
    EXPECT_EQ(viewRingY, 36);
    EXPECT_EQ(List(), (std::vector<R>{{22, 11, 32, 21}, {52, 31, 64, 48}, {0, 0, 22, 12}, {0, 12, 22, 48},
                                      {22, 0, 64, 11}}));
    EXPECT_TRUE(NoneCrossesTheWrap());
    EXPECT_TRUE(Disjoint());

    // A rectangle pushed out of the view is dropped rather than kept empty.
    nvtest::ResetRenderer();
    Dirty(50, 0, 60, 5);
    ScrollView(20, 0);
    // (the new strip is cut where the ring now wraps: view index 20, row 0, column 20)
    EXPECT_EQ(List(), (std::vector<R>{{0, 0, 20, 1}, {0, 1, 20, 48}}));

    // Back the other way, left and up: column strip on the right, row strip at the bottom.
    nvtest::ResetRenderer();
    ScrollView(-22, -11);
    EXPECT_EQ(viewRingOffset, 22 + 11 * 64);
    // w = 3072 - 726 = 2346: row 36, column 42, at the strip's left edge: cut at row 36.
    EXPECT_EQ(List(), (std::vector<R>{{42, 0, 64, 36}, {42, 36, 64, 48}, {0, 37, 42, 48}}));
    EXPECT_TRUE(NoneCrossesTheWrap());
}

TEST_F(DirtyRectTest, ScrollBlackensTheExposedStrips) {
    std::fill(bb.bits(), bb.bits() + 64 * 48, uint16_t(0x7FFF));
    ScrollView(5, -3);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool exposed = x < 5 || y >= 45;
            EXPECT_EQ(bb.ViewPixel(x, y), exposed ? 0 : 0x7FFF) << x << "," << y;
        }
    EXPECT_TRUE(bb.GuardsIntact());
}

TEST_F(DirtyRectTest, WholeViewAndTheDeathFade) {
    std::fill(bb.bits(), bb.bits() + 64 * 48, uint16_t(0x7FFF));
    viewRingOffset = 100;
    deathFadeStep = 4;
    Dirty(0, 0, 5, 5);
    DirtyWholeView();
    ForceDirtyWholeView();
    EXPECT_EQ(dirtyRectCount, 0);
    EXPECT_EQ(viewRingOffset, 100);
    deathFadeStep = 0;
    DirtyWholeView();
    EXPECT_EQ(List(), (std::vector<R>{{0, 0, 64, 48}}));
    EXPECT_EQ(bb.bits()[64 * 48 - 1], 0);
    const int n = wholeViewDirtyCount;
    DirtyWholeView(); // already pending
    EXPECT_EQ(wholeViewDirtyCount, n);
    ForceDirtyWholeView();
    EXPECT_EQ(wholeViewDirtyCount, n + 1);
    EXPECT_EQ(dirtyRectCount, 1);
    ScrollView(3, 3); // nothing while a whole redraw is pending
    EXPECT_EQ(viewRingOffset, 0);
}

TEST(WholeViewSizeTest, FollowsTheViewSize) {
    nvtest::TestBackBuffer bb(800, 600);
    nvtest::ResetRenderer();
    GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
    DirtyWholeView();
    EXPECT_EQ(wholeViewRect.right, 800);
    EXPECT_EQ(wholeViewRect.bottom, 600);
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    nvtest::ResetRenderer();
}

TEST(DirtyRectNullTest, NullIsReported) {
    nvtest::ReportCapture reports;
    DirtyRect(nullptr);
    DirtyRect_Internal(nullptr);
    EXPECT_TRUE(reports.Saw("DirtyRect: r == 0"));
    EXPECT_TRUE(reports.Saw("DirtyRect_Internal: r == 0"));
}

} // namespace

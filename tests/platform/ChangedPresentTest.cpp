// A window is sent only what changed since the last frame: the null display records the pixels
// and rectangles that reached it, frame by frame, for whole frames, ring frames and frames of
// which the caller names the changed rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/null/NullBackend.h"

namespace {
using namespace nvplatform;

constexpr int W = 40, H = 30;

std::vector<uint16_t> Frame(uint16_t base) {
    std::vector<uint16_t> v(size_t(W) * H);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t(base + i) & 0x7FFF;
    return v;
}

bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(ChangedPresent, OnlyTheChangedRunsReachTheWindow) {
    NullDisplay d;
    auto f = Frame(7);
    d.present(f.data(), W, H, W, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, size_t(W * H)) << "the first frame is sent whole";

    // The same frame again: nothing is sent.
    d.present(f.data(), W, H, W, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, size_t(W * H));
    EXPECT_TRUE(d.lastRects.empty());
    EXPECT_EQ(d.presentCount, 2);

    // Two pixels of row 5 (columns 3 and 9) and one of row 6 (column 20): the runs are columns
    // 3..9 of row 5 (7 pixels) and column 20 of row 6 (1 pixel), one band of rows: its rectangle
    // spans columns 3..20 of rows 5 and 6.
    f[5 * W + 3] ^= 1;
    f[5 * W + 9] ^= 1;
    f[6 * W + 20] ^= 1;
    d.present(f.data(), W, H, W, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, size_t(W * H + 8));
    ASSERT_EQ(d.lastRects.size(), 1u);
    EXPECT_TRUE(SameRect(d.lastRects[0], Rect{3, 5, 18, 2}));

    std::vector<uint16_t> back;
    int bw = 0, bh = 0;
    ASSERT_TRUE(d.readBack(back, bw, bh));
    EXPECT_EQ(back, f);

    // A change in another format is a new frame: sent whole.
    d.present(f.data(), W, H, W, PixelFormat::RGB565);
    EXPECT_EQ(d.pixelsShown, size_t(2 * W * H + 8));
}

TEST(ChangedPresent, RingFramesCompareWhatTheScreenShows) {
    NullDisplay d;
    const auto ring = Frame(100);
    const int offset = W * 10 + 5; // screen pixel k is buffer pixel (offset + k) mod W*H
    d.presentRing(ring.data(), W, H, offset, PixelFormat::RGB555);
    const size_t first = d.pixelsShown;
    // The same picture as a plain frame: the screen did not change.
    std::vector<uint16_t> unrolled(ring.size());
    for (size_t k = 0; k < ring.size(); ++k) unrolled[k] = ring[(k + offset) % ring.size()];
    d.present(unrolled.data(), W, H, W, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, first);
    // Buffer pixel 0 is shown at screen position W*H - offset = 40*30 - 405 = 795: row 19,
    // column 35. Changing it changes that one pixel on the screen.
    auto changed = ring;
    changed[0] ^= 0x10;
    d.presentRing(changed.data(), W, H, offset, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, first + 1);
    ASSERT_EQ(d.lastRects.size(), 1u);
    EXPECT_TRUE(SameRect(d.lastRects[0], Rect{35, 19, 1, 1}));
    // The row where the ring wraps (screen row 19, positions 760..799: buffer pixels
    // 1165..1199, then 0..4) changes whole: 40 pixels, one row.
    for (int k = 1165; k < 1200; ++k) changed[k] ^= 0x20;
    for (int k = 0; k < 5; ++k) changed[k] ^= 0x20;
    d.presentRing(changed.data(), W, H, offset, PixelFormat::RGB555);
    EXPECT_EQ(d.pixelsShown, first + 1 + W);
    ASSERT_EQ(d.lastRects.size(), 1u);
    EXPECT_TRUE(SameRect(d.lastRects[0], Rect{0, 19, W, 1}));
}

TEST(ChangedPresent, NamedRectanglesAreTakenAndTheRestKept) {
    NullDisplay d;
    const auto f = Frame(3);
    Rect r{1, 1, 2, 2};
    EXPECT_FALSE(d.presentRects(f.data(), W, H, W, PixelFormat::RGB555, &r, 1)) << "no frame to keep yet";
    d.present(f.data(), W, H, W, PixelFormat::RGB555);
    int w = 0, h = 0;
    PixelFormat fmt = PixelFormat::RGB565;
    ASSERT_TRUE(d.presentedFrame(w, h, fmt));
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    EXPECT_EQ(fmt, PixelFormat::RGB555);

    // A buffer with other pixels everywhere; only the two rectangles are taken (one cut to the
    // frame: columns 38..39 of rows 28..29).
    std::vector<uint16_t> other(f.size(), 0x1234);
    const Rect rects[2] = {{4, 6, 3, 2}, {38, 28, 5, 5}};
    ASSERT_TRUE(d.presentRects(other.data(), W, H, W, PixelFormat::RGB555, rects, 2));
    EXPECT_EQ(d.pixelsShown, size_t(W * H + 6 + 4));
    std::vector<uint16_t> back;
    ASSERT_TRUE(d.readBack(back, w, h));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = (x >= 4 && x < 7 && y >= 6 && y < 8) || (x >= 38 && y >= 28);
            ASSERT_EQ(back[size_t(y) * W + x], inside ? 0x1234 : f[size_t(y) * W + x]) << x << "," << y;
        }
    uint16_t part[4] = {};
    ASSERT_TRUE(d.readBackRect(Rect{5, 7, 2, 2}, part, 2));
    EXPECT_EQ(part[0], 0x1234);                    // (5, 7)
    EXPECT_EQ(part[1], 0x1234);                    // (6, 7)
    EXPECT_EQ(part[2], f[size_t(8) * W + 5]);      // (5, 8)
    EXPECT_EQ(part[3], f[size_t(8) * W + 6]);      // (6, 8)
    EXPECT_FALSE(d.readBackRect(Rect{39, 0, 2, 1}, part, 2)) << "not inside the frame";
    // Rectangles of a frame of another size are refused, nothing taken.
    EXPECT_FALSE(d.presentRects(other.data(), W - 1, H, W, PixelFormat::RGB555, rects, 1));
    EXPECT_FALSE(d.presentRects(other.data(), W, H, W, PixelFormat::RGB565, rects, 1));
}

// A frame whose changed places are named is compared only there; the changed runs are found
// whichever order the rectangles come in, and every changed row lies in a rectangle the take
// reports (a later rectangle higher up in the same band of rows included).
TEST(ChangedPresent, NamedChangesAreComparedOnlyThereInAnyOrder) {
    FrameShadow shadow;
    auto f = Frame(11);
    ASSERT_TRUE(shadow.takeFrame(f.data(), W, H, W, 0, PixelFormat::RGB555, nullptr, nullptr));
    // Rows 9..14 at columns 2..4, then rows 8..9 at columns 30..31 (both in the band of rows
    // 8..15), and one pixel outside both rectangles that the caller did not name.
    for (int y = 9; y < 15; ++y)
        for (int x = 2; x < 5; ++x) f[size_t(y) * W + x] ^= 0x0421;
    f[size_t(8) * W + 30] ^= 1;
    f[size_t(9) * W + 31] ^= 1;
    f[size_t(20) * W + 20] ^= 1;
    const Rect named[2] = {{0, 9, 10, 6}, {28, 8, 6, 2}};
    EXPECT_TRUE(shadow.takeChanged(f.data(), W, H, W, 0, PixelFormat::RGB555, named, 2, nullptr, nullptr));
    EXPECT_EQ(shadow.changedPixels(), size_t(6 * 3 + 1 + 1));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool unnamed = x == 20 && y == 20;
            ASSERT_EQ(shadow.pixels()[size_t(y) * W + x], unnamed ? f[size_t(y) * W + x] ^ 1 : f[size_t(y) * W + x])
                << x << "," << y;
        }
    auto covered = [&](int x, int y) {
        for (const Rect& r : shadow.changedRects())
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
        return false;
    };
    for (int y = 9; y < 15; ++y) EXPECT_TRUE(covered(2, y)) << "row " << y;
    EXPECT_TRUE(covered(30, 8));
    EXPECT_TRUE(covered(31, 9));
}

// The null display takes a named frame whole, as a window that compares everything would, and
// counts the pixels that changed outside the names: a frame that named too little.
TEST(ChangedPresent, ChangesOutsideTheNamedRectanglesAreCounted) {
    NullDisplay d;
    auto f = Frame(5);
    const Rect none{};
    d.presentRingChanged(f.data(), W, H, 0, PixelFormat::RGB555, &none, 0);
    EXPECT_EQ(d.pixelsChangedOutsideNamed, 0u) << "the first frame has nothing to differ from";
    f[size_t(3) * W + 3] ^= 1;
    const Rect named{2, 2, 4, 4};
    d.presentRingChanged(f.data(), W, H, 0, PixelFormat::RGB555, &named, 1);
    EXPECT_EQ(d.pixelsChangedOutsideNamed, 0u);
    // Two pixels outside, one inside.
    f[size_t(3) * W + 4] ^= 1;
    f[size_t(3) * W + 7] ^= 1;
    f[size_t(29) * W + 39] ^= 1;
    d.presentRingChanged(f.data(), W, H, 0, PixelFormat::RGB555, &named, 1);
    EXPECT_EQ(d.pixelsChangedOutsideNamed, 2u);
    std::vector<uint16_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(d.readBack(back, w, h));
    EXPECT_EQ(back, f) << "the whole frame is shown all the same";
    EXPECT_EQ(d.namedChangePresents, 3);
}

} // namespace

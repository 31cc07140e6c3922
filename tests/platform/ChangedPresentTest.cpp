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

} // namespace

// The SDL window's present on SDL's dummy driver (no display needed): a frame the size of the
// window goes straight into the window's own surface, any other through the texture; either
// way every pixel reads back as it was sent, ring offset, 5-5-5 or 5-6-5, sub-frames of a
// wider picture, a redraw of the last frame and one after the window's size changed included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/SdlBackend.h"

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
using namespace nvplatform;

constexpr int W = 640, H = 480;

// Every 16-bit value in turn (a 5-5-5 frame keeps the top bit clear).
std::vector<uint16_t> Picture(int w, int h, PixelFormat f) {
    std::vector<uint16_t> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t(i * 40503u) & (f == PixelFormat::RGB555 ? 0x7FFF : 0xFFFF);
    return v;
}

std::vector<uint16_t> Shown(SdlDisplay& d, int w, int h) {
    std::vector<uint16_t> back;
    int bw = 0, bh = 0;
    if (!d.readBack(back, bw, bh) || bw != w || bh != h) return {};
    return back;
}

TEST(SdlPresent, EveryPixelReachesTheWindowWhicheverWayItGoes) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!SdlAcquireVideo()) GTEST_SKIP() << "SDL has no dummy video driver";
    {
        SdlDisplay d;
        ASSERT_TRUE(d.createWindow("present", W, H));
        d.show();
        for (PixelFormat f : {PixelFormat::RGB555, PixelFormat::RGB565}) {
            SCOPED_TRACE(f == PixelFormat::RGB555 ? "5-5-5" : "5-6-5");
            const auto ring = Picture(W, H, f);
            // The view's top-left pixel mid-row: the frame is the ring read from there on.
            const size_t offset = size_t(W) * 123 + 45, total = ring.size();
            std::vector<uint16_t> unrolled(total);
            for (size_t i = 0; i < total; ++i) unrolled[i] = ring[(i + offset) % total];
            d.presentRing(ring.data(), W, H, int(offset), f);
            EXPECT_EQ(Shown(d, W, H), unrolled) << "a ring frame";
            d.refresh();
            EXPECT_EQ(Shown(d, W, H), unrolled) << "the last frame shown again";

            // The top-left W x H of a wider picture.
            const auto wide = Picture(W + 20, H, f);
            std::vector<uint16_t> cut;
            for (int y = 0; y < H; ++y) cut.insert(cut.end(), wide.begin() + y * (W + 20), wide.begin() + y * (W + 20) + W);
            d.present(wide.data(), W, H, W + 20, f);
            EXPECT_EQ(Shown(d, W, H), cut) << "a sub-frame";

            // A frame smaller than the window goes through the texture and is shown scaled;
            // what was sent still reads back.
            const auto small = Picture(320, 240, f);
            d.present(small.data(), 320, 240, 320, f);
            EXPECT_EQ(Shown(d, 320, 240), small) << "a frame of another size";
            d.presentRing(ring.data(), W, H, int(offset), f);
            EXPECT_EQ(Shown(d, W, H), unrolled) << "the window's size again";

            // The window takes another size and back: the last frame is kept to be shown
            // again until the next one.
            d.setClientSize(W + 4, H);
            d.refresh();
            EXPECT_EQ(Shown(d, W, H), unrolled) << "a resized window";
            d.setClientSize(W, H);
            d.presentRing(ring.data(), W, H, int(offset), f);
            EXPECT_EQ(Shown(d, W, H), unrolled);
        }
        d.destroyWindow();
    }
    SdlReleaseVideo();
}

// Frames that change in a few places and cursor-sized rectangles: what the window shows is
// always the last frame given, the rectangles taken from their buffer and the rest kept, on
// the window's own surface and after a frame that went through the texture.
TEST(SdlPresent, ChangedPartsAndNamedRectanglesLeaveTheWholeFrameRight) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!SdlAcquireVideo()) GTEST_SKIP() << "SDL has no dummy video driver";
    {
        SdlDisplay d;
        ASSERT_TRUE(d.createWindow("present", W, H));
        d.show();
        const PixelFormat f = PixelFormat::RGB555;
        auto frame = Picture(W, H, f);
        d.present(frame.data(), W, H, W, f);
        for (int y = 100; y < 140; ++y)
            for (int x = 300; x < 332; ++x) frame[size_t(y) * W + x] = 0x7C00;
        frame[0] = 0x001F;
        d.present(frame.data(), W, H, W, f);
        EXPECT_EQ(Shown(d, W, H), frame) << "a frame changed in two places";
        d.present(frame.data(), W, H, W, f);
        EXPECT_EQ(Shown(d, W, H), frame) << "the same frame again";

        const std::vector<uint16_t> other(frame.size(), 0x03E0);
        const Rect rects[2] = {{10, 20, 32, 32}, {600, 460, 64, 64}};
        ASSERT_TRUE(d.presentRects(other.data(), W, H, W, f, rects, 2));
        std::vector<uint16_t> expect = frame;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((x >= 10 && x < 42 && y >= 20 && y < 52) || (x >= 600 && y >= 460)) expect[size_t(y) * W + x] = 0x03E0;
        EXPECT_EQ(Shown(d, W, H), expect) << "two rectangles, one cut to the window";
        uint16_t px[2] = {};
        ASSERT_TRUE(d.readBackRect(Rect{41, 51, 2, 1}, px, 2));
        EXPECT_EQ(px[0], 0x03E0);
        EXPECT_EQ(px[1], frame[size_t(51) * W + 42]);

        // A frame of another size goes through the texture; back at the window's size, the
        // surface is written whole before rectangles go into it.
        const auto small = Picture(320, 240, f);
        d.present(small.data(), 320, 240, 320, f);
        EXPECT_FALSE(d.presentRects(other.data(), W, H, W, f, rects, 1)) << "not the last frame's size";
        d.present(frame.data(), W, H, W, f);
        EXPECT_EQ(Shown(d, W, H), frame);
        ASSERT_TRUE(d.presentRects(other.data(), W, H, W, f, rects, 1));
        expect = frame;
        for (int y = 20; y < 52; ++y)
            for (int x = 10; x < 42; ++x) expect[size_t(y) * W + x] = 0x03E0;
        EXPECT_EQ(Shown(d, W, H), expect);
        d.destroyWindow();
    }
    SdlReleaseVideo();
}

} // namespace

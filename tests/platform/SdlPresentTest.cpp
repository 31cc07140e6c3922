// The SDL window's present on SDL's dummy driver (no display needed): a frame the size of the
// window goes straight into the window's own surface, any other through the texture; either
// way every pixel reads back as it was sent, ring offset, 5-5-5 or 5-6-5, sub-frames of a
// wider picture, a redraw of the last frame and one after the window's size changed included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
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

// A W x H window on SDL's dummy driver, for the length of a test.
class SdlPresent : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        video = SdlAcquireVideo();
        if (!video) GTEST_SKIP() << "SDL has no dummy video driver";
        display = std::make_unique<SdlDisplay>();
        ASSERT_TRUE(display->createWindow("present", W, H));
        display->show();
    }
    void TearDown() override {
        if (display) display->destroyWindow();
        display.reset();
        if (video) SdlReleaseVideo();
    }
    bool video = false;
    std::unique_ptr<SdlDisplay> display;
};

TEST_F(SdlPresent, EveryPixelReachesTheWindowWhicheverWayItGoes) {
    SdlDisplay& d = *display;
    {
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
    }
}

// Frames that change in a few places and cursor-sized rectangles: what the window shows is
// always the last frame given, the rectangles taken from their buffer and the rest kept, on
// the window's own surface and after a frame that went through the texture.
TEST_F(SdlPresent, ChangedPartsAndNamedRectanglesLeaveTheWholeFrameRight) {
    SdlDisplay& d = *display;
    {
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
    }
}

// Frames whose changed places are named: a frame named changed everywhere goes straight into
// the window's surface with no kept copy, and what comes after it (the cursor's rectangles, the
// rectangles read back for it, a frame changed in a named place, a frame compared whole, a
// window that took another size) still shows exactly the last frame given.
TEST_F(SdlPresent, FramesNamedChangedEverywhereAndWhatComesAfterThem) {
    SdlDisplay& d = *display;
    {
        for (PixelFormat f : {PixelFormat::RGB555, PixelFormat::RGB565}) {
            SCOPED_TRACE(f == PixelFormat::RGB555 ? "5-5-5" : "5-6-5");
            const size_t offset = size_t(W) * 200 + 7, total = size_t(W) * H;
            auto unroll = [&](const std::vector<uint16_t>& ring) {
                std::vector<uint16_t> v(total);
                for (size_t i = 0; i < total; ++i) v[i] = ring[(i + offset) % total];
                return v;
            };
            auto ring = Picture(W, H, f);
            d.presentRing(ring.data(), W, H, int(offset), f);
            for (uint16_t& v : ring) v ^= f == PixelFormat::RGB555 ? 0x2945 : 0xA945;
            const Rect everything{0, 0, W, H};
            d.presentRingChanged(ring.data(), W, H, int(offset), f, &everything, 1);
            EXPECT_EQ(Shown(d, W, H), unroll(ring)) << "every pixel named";
            int fw = 0, fh = 0;
            PixelFormat ff = PixelFormat::RGB555;
            ASSERT_TRUE(d.presentedFrame(fw, fh, ff));
            EXPECT_EQ(ff, f);
            uint16_t px[3] = {};
            ASSERT_TRUE(d.readBackRect(Rect{W - 3, H - 1, 3, 1}, px, 3));
            for (int i = 0; i < 3; ++i) EXPECT_EQ(px[i], unroll(ring)[total - 3 + i]) << "read back from the surface";

            // A cursor's rectangle over it.
            const std::vector<uint16_t> other(total, f == PixelFormat::RGB555 ? 0x03E0 : 0x07E0);
            const Rect cursor{100, 50, 32, 32};
            ASSERT_TRUE(d.presentRects(other.data(), W, H, W, f, &cursor, 1));
            auto expect = unroll(ring);
            for (int y = 50; y < 82; ++y)
                for (int x = 100; x < 132; ++x) expect[size_t(y) * W + x] = other[0];
            EXPECT_EQ(Shown(d, W, H), expect) << "a rectangle laid over it";

            // Then a frame changed in one named place (the cursor's gone from the frame too:
            // its place named as well), and one compared whole.
            for (int y = 300; y < 310; ++y)
                for (int x = 10; x < 20; ++x) ring[(offset + size_t(y) * W + x) % total] = 0x001F;
            const Rect named[2] = {{10, 300, 10, 10}, cursor};
            d.presentRingChanged(ring.data(), W, H, int(offset), f, named, 2);
            EXPECT_EQ(Shown(d, W, H), unroll(ring)) << "a named change after it";
            ring[5] ^= 1;
            d.presentRing(ring.data(), W, H, int(offset), f);
            EXPECT_EQ(Shown(d, W, H), unroll(ring)) << "compared whole";

            // Named whole again, then the window's size changes and comes back: the frame
            // is kept to be shown again.
            for (uint16_t& v : ring) v ^= 0x0842;
            d.presentRingChanged(ring.data(), W, H, int(offset), f, &everything, 1);
            d.setClientSize(W + 4, H);
            d.refresh();
            EXPECT_EQ(Shown(d, W, H), unroll(ring)) << "a resized window";
            d.setClientSize(W, H);
            d.presentRing(ring.data(), W, H, int(offset), f);
            EXPECT_EQ(Shown(d, W, H), unroll(ring));
        }
    }
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/Bmp.h"
#include "render/HueManager.h"
#include "render/ViewRing.h"

namespace {

// A w x h buffer whose pixel k holds k + 1 (so every position is told apart, none is 0).
std::vector<uint16_t> numbered(int w, int h) {
    std::vector<uint16_t> v(size_t(w) * h);
    for (size_t k = 0; k < v.size(); ++k) v[k] = uint16_t(k + 1);
    return v;
}

struct RingCase {
    int viewRing, gumpX, gumpY, expected;
};

TEST(BackBufferRing, OffsetFollowsViewAndGumpOffsetsAndWraps) {
    // w = 4, h = 3: w * h = 12.
    const RingCase cases[] = {
        {0, 0, 0, 0},   {4, 0, 0, 4},  {11, 0, 0, 11},
        {0, 1, 0, 11},  // 0 - 1 wraps to 12 - 1
        {0, 0, 1, 8},   // 0 - 4 wraps to 8
        {5, 2, 1, 11},  // 5 - 4 - 2 = -1
        {6, 1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeRingOffset(c.viewRing, c.gumpX, c.gumpY, 4, 3), c.expected)
            << c.viewRing << " " << c.gumpX << " " << c.gumpY;
}

TEST(BackBufferRing, OffsetZeroIsIdentityAndOffsetWRollsUpOneRow) {
    const int w = 5, h = 4;
    const auto back = numbered(w, h);
    std::vector<uint16_t> out(size_t(w) * h, 0);
    CopyRing(out.data(), w, back.data(), w, h, 0, false);
    EXPECT_EQ(out, back);

    CopyRing(out.data(), w, back.data(), w, h, w, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(out[size_t(y) * w + x], back[size_t((y + 1) % h) * w + x]) << x << "," << y;
}

TEST(BackBufferRing, NegativeOffsetWrapsAroundTheEnd) {
    const int w = 4, h = 3;
    const auto back = numbered(w, h);
    std::vector<uint16_t> out(size_t(w) * h, 0);
    const int d = ComputeRingOffset(-3, 0, 0, w, h);
    ASSERT_EQ(d, 9);
    CopyRing(out.data(), w, back.data(), w, h, d, false);
    // Screen position k shows buffer pixel (9 + k) mod 12, whose value is that index + 1.
    for (int k = 0; k < w * h; ++k) EXPECT_EQ(out[k], uint16_t((9 + k) % 12 + 1)) << k;
}

TEST(BackBufferRing, SpansFollowThePitchOfTheSurface) {
    // A surface 6 pixels apart per row for a 4-pixel-wide picture: the 2 extra pixels a row
    // stay untouched.
    const int w = 4, pitch = 6;
    const auto back = numbered(w, 2);
    std::vector<uint16_t> surface(size_t(pitch) * 2, 0xBEEF);
    CopyRingSpan(surface.data(), back.data(), 2, 0, pitch, 5, w);
    const std::vector<uint16_t> want = {0xBEEF, 0xBEEF, 1, 2, 0xBEEF, 0xBEEF, 3, 4, 5, 0xBEEF, 0xBEEF, 0xBEEF};
    EXPECT_EQ(surface, want);
}

TEST(BackBufferRing, To565ConvertsEveryPixelAndOddPiecesStopAtTheirEnd) {
    // 5-5-5 -> 5-6-5 by hand: red and green up one bit, lowest green bit 0, blue stays.
    const uint16_t src[] = {0x7FFF, 0x0421, 0x001F, 0x03E0, 0x7C00};
    const uint16_t want[] = {0xFFDF, 0x0841, 0x001F, 0x07C0, 0xF800};
    for (int count : {1, 3, 5}) {
        std::vector<uint16_t> dst(8, 0xAAAA);
        CopyRingSpanTo565(dst.data(), src, 0, 0, 8, count, 8);
        for (int i = 0; i < count; ++i) EXPECT_EQ(dst[i], want[i]) << count << ":" << i;
        for (int i = count; i < 8; ++i) EXPECT_EQ(dst[i], 0xAAAA) << "written past the end, count " << count;
    }
    // An odd start position (unaligned pairs) converts the same.
    std::vector<uint16_t> dst(8, 0xAAAA);
    CopyRingSpanTo565(dst.data(), src, 1, 2, 8, 3, 8);
    EXPECT_EQ(dst[0], 0xAAAA);
    EXPECT_EQ(dst[1], 0x001F);
    EXPECT_EQ(dst[2], 0x07C0);
    EXPECT_EQ(dst[3], 0xF800);
    EXPECT_EQ(dst[4], 0xAAAA);
}

// Long spans go through the wide path: every pixel of every length and start is converted
// (red and green channels moved to their 5-6-5 places) and nothing past the span is written.
TEST(BackBufferRing, LongSpansConvertEveryPixelAtAnyLengthAndStart) {
    std::vector<uint16_t> src(64);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t((i * 0x2F1B + 0x1357) & 0x7FFF);
    for (int start : {0, 1, 3}) {
        for (int count : {7, 8, 9, 16, 17, 31, 40}) {
            std::vector<uint16_t> dst(80, 0xAAAA);
            Convert555To565(dst.data() + start, src.data(), count);
            for (int i = 0; i < 80; ++i) {
                if (i < start || i >= start + count) {
                    EXPECT_EQ(dst[i], 0xAAAA) << "start " << start << " count " << count << " at " << i;
                    continue;
                }
                const uint16_t p = src[i - start];
                const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
                EXPECT_EQ(dst[i], uint16_t((r << 11) | (g << 6) | b)) << start << "/" << count << "/" << i;
            }
        }
    }
}

TEST(BackBufferHue, GreyPixelsTakeTheHueOthersAreCopiedZeroLeavesTheTarget) {
    HueEntry& e = HueManager::hueTable[7];
    for (int i = 0; i < 32; ++i) e.colors[i] = uint16_t(0x100 + i);
    const uint16_t grey5 = (5 << 10) | (5 << 5) | 5, grey31 = 0x7FFF;
    const uint16_t src[] = {0, grey5, 0x7C00, grey31, 0x0421};
    uint16_t dst[] = {0x1234, 0x1234, 0x1234, 0x1234, 0x1234};
    HueSpanGreyPixels(dst, src, 5, 7);
    EXPECT_EQ(dst[0], 0x1234);
    EXPECT_EQ(dst[1], 0x105);
    EXPECT_EQ(dst[2], 0x7C00);
    EXPECT_EQ(dst[3], 0x11F);
    EXPECT_EQ(dst[4], 0x101);
    // A hue outside the table leaves greys as they are instead of reading past it.
    uint16_t dst2[] = {0, 0};
    HueSpanGreyPixels(dst2, src + 1, 2, 5000);
    EXPECT_EQ(dst2[0], grey5);
    EXPECT_EQ(dst2[1], 0x7C00);
}

class BackBufferDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        display = d.get();
        display->boxesToStderr = false;
        p->display = std::move(d);
        old = nvplatform::Install(std::move(p));
        display->createWindow("test", 640, 480);
        CApp::use565 = 0;
        fullScreenActive = 0;
        gumpOffsetX = gumpOffsetY = 0;
        viewRingOffset = 0;
    }
    void TearDown() override {
        ReleaseDirectDraw();
        DeleteBackBuffer();
        CApp::use565 = 0;
        screenWidth = 640;
        screenHeight = 480;
        nvplatform::Install(std::move(old));
    }
    std::vector<uint16_t> shown() {
        std::vector<uint16_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(display->readBack(px, w, h));
        return px;
    }
    nvplatform::NullDisplay* display = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

TEST_F(BackBufferDisplay, CreateMakesTheBufferAndASaveUnderBufferAtLeastAsLarge) {
    screenWidth = 64;
    screenHeight = 32;
    CreateBackBuffer();
    ASSERT_NE(backBufferBits, nullptr);
    EXPECT_EQ(viewBufferPixels, backBufferBits);
    EXPECT_EQ(backBufferBitmap->width, 64);
    EXPECT_EQ(backBufferBitmap->height, 32);
    EXPECT_GE(saveUnderBufferSize, 64 * 32 * 2);
    ASSERT_NE(CGumpManager::saveUnderBuffer, nullptr);
    // A smaller buffer keeps the save-under buffer; a larger one grows it.
    uint16_t* saved = CGumpManager::saveUnderBuffer;
    screenWidth = 16;
    screenHeight = 16;
    CreateBackBuffer();
    EXPECT_EQ(CGumpManager::saveUnderBuffer, saved);
    screenWidth = 200;
    screenHeight = 100;
    CreateBackBuffer();
    EXPECT_GE(saveUnderBufferSize, 200 * 100 * 2);
    saved = CGumpManager::saveUnderBuffer;
    CGumpManager::saveUnderBuffer[200 * 100 - 1] = 7;  // the last pixel is inside the block
    EXPECT_EQ(saved[200 * 100 - 1], 7);
}

TEST_F(BackBufferDisplay, WindowedFrameGoesOutAsItLiesIn555Or565) {
    screenWidth = 8;
    screenHeight = 4;
    CreateBackBuffer();
    const auto pic = numbered(8, 4);
    std::copy(pic.begin(), pic.end(), backBufferBits);
    PresentFrame();
    EXPECT_EQ(shown(), pic);
    EXPECT_EQ(display->presentCount, 1);

    // A 5-6-5 back buffer in a window is shown as it is too.
    CApp::use565 = 1;
    CreateBackBuffer();
    std::copy(pic.begin(), pic.end(), backBufferBits);
    PresentFrame();
    EXPECT_EQ(shown(), pic);
}

TEST_F(BackBufferDisplay, WindowedFrameFollowsGumpOffsetsThroughTheRing) {
    screenWidth = 4;
    screenHeight = 3;
    CreateBackBuffer();
    const auto pic = numbered(4, 3);
    std::copy(pic.begin(), pic.end(), backBufferBits);
    gumpOffsetY = 1;  // d = -4 -> 8
    PresentFrame();
    const auto s = shown();
    ASSERT_EQ(s.size(), 12u);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(s[k], uint16_t((8 + k) % 12 + 1)) << k;

    // The view's own ring offset of one row (w) with the gump offset of one row cancel out.
    viewRingOffset = 4;
    PresentFrame();
    EXPECT_EQ(shown(), pic);
    viewRingOffset = 0;
}

TEST_F(BackBufferDisplay, FullScreenSurfaceConvertsUnless565IsOn) {
    InitDirectDraw();
    ASSERT_EQ(fullScreenActive, 1);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    EXPECT_TRUE(display->isFullScreen());
    ASSERT_NE(backBufferBits, nullptr);
    ASSERT_EQ(surfaceIs565, 1);
    backBufferBits[0] = 0x7FFF;
    backBufferBits[1] = 0x03E0;
    PresentFrame();
    auto s = shown();
    EXPECT_EQ(s[0], 0xFFDF);
    EXPECT_EQ(s[1], 0x07C0);

    CApp::use565 = 1;  // the buffer already holds 5-6-5: copied as it is
    backBufferBits[0] = 0xFFDF;
    backBufferBits[1] = 0x07C0;
    PresentFrame();
    s = shown();
    EXPECT_EQ(s[0], 0xFFDF);
    EXPECT_EQ(s[1], 0x07C0);

    ReleaseDirectDraw();
    EXPECT_EQ(fullScreenActive, 0);
    EXPECT_FALSE(display->isFullScreen());
}

TEST_F(BackBufferDisplay, NoBackBufferPresentsNothing) {
    DeleteBackBuffer();
    PresentFrame();
    EXPECT_EQ(display->presentCount, 0);
}

TEST_F(BackBufferDisplay, ScreenRectanglesLandWhereTheRingShowsThem) {
    screenWidth = 4;
    screenHeight = 3;
    CreateBackBuffer();
    gumpOffsetX = 1;  // d = 11: the ring wraps inside the first row
    const uint16_t rect[] = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteScreenRectToRing(rect, 4, 0, 0, 4, 2);
    PresentFrame();
    const auto s = shown();
    const std::vector<uint16_t> want = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
    EXPECT_EQ(s, want);
}

}  // namespace

// The frame's account of what it changed reaches the window as the places to look, frame after
// frame: the places it named, the ones the last frame put back after it, all of it when the
// view scrolled; it is trusted only from the second such frame on, and not after a present
// that did not account for itself. The null display counts the pixels that changed outside
// the places named.
TEST_F(BackBufferDisplay, AFramesNamedChangesChainFromFrameToFrame) {
    screenWidth = 16;
    screenHeight = 8;
    CreateBackBuffer();
    const auto pic = numbered(16, 8);
    std::copy(pic.begin(), pic.end(), backBufferBits);
    auto at = [](int x, int y) -> uint16_t& { return backBufferBits[size_t(y) * 16 + x]; };
    auto frame = [](auto draw) {
        BeginFrameChanges(1);
        draw();
        PresentFrame();
        EndFrameChanges();
    };
    frame([] {});
    EXPECT_EQ(display->namedChangePresents, 0) << "the first frame is compared whole";

    frame([&] {
        at(5, 5) = 0x7C00;
        NoteFrameChanged(ClipRect{4, 4, 8, 8});
    });
    EXPECT_EQ(display->namedChangePresents, 1);
    EXPECT_EQ(display->pixelsChangedOutsideNamed, 0u);

    // A window's place, put back after the frame as the pixels under windows are: named again
    // at the next frame.
    const uint16_t under = at(10, 2);
    frame([&] {
        at(10, 2) = 0x001F;
        NoteFrameChangedUntilNext(ClipRect{9, 1, 12, 3});
    });
    at(10, 2) = under;
    frame([] {});
    EXPECT_EQ(display->namedChangePresents, 3);
    EXPECT_EQ(display->pixelsChangedOutsideNamed, 0u) << "the place put back was named";
    EXPECT_EQ(shown(), [&] {
        std::vector<uint16_t> v(backBufferBits, backBufferBits + 16 * 8);
        return v;
    }());

    // The view scrolls: every pixel moved on the screen.
    viewRingOffset = 16;
    frame([] {});
    EXPECT_EQ(display->pixelsChangedOutsideNamed, 0u);

    // A change not named is a fault the display sees.
    frame([&] { at(0, 7) ^= 1; });
    EXPECT_EQ(display->pixelsChangedOutsideNamed, 1u);

    // A present that accounts for nothing breaks the chain: the next frame is compared whole.
    PresentFrame();
    const int named = display->namedChangePresents;
    frame([&] { at(1, 1) ^= 1; });
    EXPECT_EQ(display->namedChangePresents, named);
    frame([] {});
    EXPECT_EQ(display->namedChangePresents, named + 1);
    viewRingOffset = 0;
}

// The scroll windows' kept layer: every paint through it leaves the same pixels as a fresh paint
// of the scroll, whatever was drawn on the bitmap before and whatever changed since the last one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/CApp.h"
#include "render/Bmp.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "windows/ScrollWindow.h"

namespace {

using scrollwindow::PaintScroll;
using scrollwindow::ScrollLayer;

std::vector<uint16_t> Pixels(const BMP* bmp) {
    return std::vector<uint16_t>(bmp->pixels(), bmp->pixels() + size_t(bmp->width) * bmp->height);
}

// What a fresh paint of a bitmap of that size leaves.
std::vector<uint16_t> Fresh(int w, int h, int topY) {
    BMP* bmp = CreateBMP(w, h);
    PaintScroll(bmp, topY);
    std::vector<uint16_t> px = Pixels(bmp);
    FreeBMP(bmp);
    return px;
}

TEST(ScrollLayer, EveryPaintMatchesAFreshPaint) {
    testsupport::MemoryGumpArt art;
    // A top roll with a transparent hole, so that a clear that did not happen would show.
    std::vector<uint16_t> top(size_t(30) * 8, 0x1234);
    for (int x = 10; x < 20; ++x) top[size_t(3) * 30 + x] = 0;
    art.Put(scrollwindow::kScrollArt, 30, 8, top);
    art.Solid(scrollwindow::kScrollArt + 1, 20, 6, 0x2345);
    art.Solid(scrollwindow::kScrollArt + 2, 20, 5, 0x3456);
    art.Solid(scrollwindow::kScrollArt + 3, 30, 7, 0x4567);
    art.Solid(scrollwindow::kResizeArt, 6, 4, 0x5678);
    const uint8_t saved565 = CApp::use565;

    struct Step {
        const char* what;
        int width, height, topY;
        uint8_t use565;
    };
    const Step steps[] = {
        {"first paint", 30, 60, 2, 0},
        {"same again over drawn pixels", 30, 60, 2, 0},
        {"taller bitmap", 30, 90, 2, 0},
        {"other top", 30, 90, 5, 0},
        {"other pixel format", 30, 90, 5, 1},
        {"back to 5-5-5", 30, 90, 5, 0},
        {"wider bitmap", 40, 90, 5, 0},
        {"shorter than the rolls", 40, 10, 0, 0},
    };
    ScrollLayer layer;
    BMP* bmp = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        CApp::use565 = s.use565;
        if (!bmp || bmp->width != s.width || bmp->height != s.height) {
            if (bmp) FreeBMP(bmp);
            bmp = CreateBMP(s.width, s.height);
        }
        // What a window drew over its last picture.
        std::fill_n(bmp->pixels(), size_t(s.width) * s.height, uint16_t(0x7777));
        PaintScroll(bmp, s.topY, layer);
        EXPECT_EQ(Pixels(bmp), Fresh(s.width, s.height, s.topY));
    }
    FreeBMP(bmp);
    CApp::use565 = saved565;
}

// Windows of the same size share the scroll last painted; one painted after any of the scroll's
// art changed (a roll, a sheet, the resize button's height) is painted afresh, and art with a bad
// row is painted for each window.
TEST(ScrollLayer, WindowsShareTheScrollUntilItsArtChanges) {
    testsupport::MemoryGumpArt art;
    art.Solid(scrollwindow::kScrollArt, 30, 8, 0x1234);
    art.Solid(scrollwindow::kScrollArt + 1, 20, 6, 0x2345);
    art.Solid(scrollwindow::kScrollArt + 2, 20, 5, 0x3456);
    art.Solid(scrollwindow::kScrollArt + 3, 30, 7, 0x4567);
    art.Solid(scrollwindow::kResizeArt, 6, 4, 0x5678);
    BMP* bmp = CreateBMP(30, 60);
    auto paint = [&](ScrollLayer& layer) {
        std::fill_n(bmp->pixels(), size_t(30) * 60, uint16_t(0x7777));
        PaintScroll(bmp, 2, layer);
        EXPECT_EQ(Pixels(bmp), Fresh(30, 60, 2));
    };
    ScrollLayer a, b;
    paint(a);
    paint(b);
    EXPECT_EQ(a.pixels, b.pixels);
    const std::vector<std::function<void()>> changes = {
        [&] { art.Solid(scrollwindow::kScrollArt, 30, 8, 0x1235); },
        [&] { art.Solid(scrollwindow::kScrollArt + 1, 20, 7, 0x2345); },
        [&] { art.Solid(scrollwindow::kScrollArt + 2, 20, 5, 0x3457); },
        [&] { art.Solid(scrollwindow::kScrollArt + 3, 30, 6, 0x4567); },
        [&] { art.Solid(scrollwindow::kResizeArt, 6, 9, 0x5678); },
    };
    for (const auto& change : changes) {
        const auto before = b.pixels;
        change();
        ScrollLayer c;
        paint(c);
        EXPECT_NE(c.pixels, before);
    }
    // The bottom roll's second row lies past its item.
    art.Raw(scrollwindow::kScrollArt + 3, {2, 0, 0, 0, 99, 0, 0, 0, 0x34, 0x12, 30, 0}, datagen::GumpArtExtra(30, 2));
    ScrollLayer d, e;
    paint(d);
    paint(e);
    EXPECT_NE(d.pixels, e.pixels);
    FreeBMP(bmp);
}

}  // namespace

/*
 * Paints the stretched scroll into a window's bitmap and keeps the pixels in a ScrollLayer, so
 * that later redraws are plain copies. PaintScroll fills or reuses the layer and RestoreScrollRows
 * puts back a band of it; both ask LayerFits whether the kept pixels still match. The other
 * functions make the window's two frames and its controls. FollowResize shifts those controls by
 * the difference between the new size and the window's own, so it must run before the window's
 * width and height are changed.
 */
#include "windows/ScrollWindow.h"

#include <algorithm>

#include "core/CApp.h"

#include "render/Bmp.h"
#include "gump/CButtonGump.h"
#include "gump/CGump.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"
#include "windows/Skills.h"

namespace scrollwindow {

int ResizeHeight() { return GumpArtHeight(kResizeArt); }

int TopUnderMinimize() { return GumpArtHeight(kMinimizeArt) - 1; }

void PaintScroll(BMP* bitmap, int topY) {
    if (!bitmap) return;
    ClearBMP(bitmap);
    DrawScrollArt(kScrollArt, 2, bitmap, topY, ResizeHeight());
}

namespace {
// A fresh layer has use565 at -1, which equals neither 0 nor 1, so it never fits. The check on the
// pixel count is what lets the callers copy without further bounds tests.
bool LayerFits(const BMP& bitmap, int topY, const ScrollLayer& layer) {
    return layer.width == bitmap.width && layer.height == bitmap.height && layer.topY == topY &&
           layer.use565 == (CApp::use565 ? 1 : 0) && layer.pixels &&
           layer.pixels->size() == size_t(bitmap.width) * bitmap.height;
}
}  // namespace

void PaintScroll(BMP* bitmap, int topY, ScrollLayer& layer) {
    if (!bitmap) return;
    uint16_t* px = bitmap->pixels();
    const int use565 = CApp::use565 ? 1 : 0;
    if (!LayerFits(*bitmap, topY, layer)) {
        // Windows of the same size share the last scroll painted.
        static KeptArtPicture shared;
        layer.pixels = TakeArtPicture(shared, bitmap, {topY, ResizeHeight()},
                                      {kScrollArt, kScrollArt + 1, kScrollArt + 2, kScrollArt + 3},
                                      [&](BMP* b) { DrawScrollArt(kScrollArt, 2, b, topY, ResizeHeight()); });
        layer.width = bitmap->width;
        layer.height = bitmap->height;
        layer.topY = topY;
        layer.use565 = use565;
        // Leaves without the copy below: on this path the bitmap is handed to TakeArtPicture
        // together with the painting callback.
        return;
    }
    std::copy(layer.pixels->begin(), layer.pixels->end(), px);
}

bool RestoreScrollRows(BMP* bitmap, int topY, const ScrollLayer& layer, int top, int bottom) {
    if (!bitmap || !LayerFits(*bitmap, topY, layer)) return false;
    const int rows = bitmap->height;
    top = std::clamp(top, 0, rows);
    // Uses the top already clamped, so a reversed range becomes empty. With 100 rows, -5 to 120
    // becomes 0 to 100, and 60 to 40 becomes 60 to 60.
    bottom = std::clamp(bottom, top, rows);
    const auto from = layer.pixels->begin() + std::ptrdiff_t(top) * bitmap->width;
    std::copy(from, from + std::ptrdiff_t(bottom - top) * bitmap->width, bitmap->pixels() + size_t(top) * bitmap->width);
    return true;
}

void MakeFrames(CGump& window, int minimizedArt) {
    if (!window.frames) return;
    if (window.width > 0) window.frames[0].pBMP = CreateBMP(window.width, window.height);
    int mw = 0, mh = 0;
    GetGumpArtSize(minimizedArt, &mw, &mh);
    // Art without a size leaves frame 1 as it was.
    if (mw > 0 && mh > 0) {
        window.frames[1].pBMP = CreateBMP(mw, mh);
        DrawGumpArt(SpanCopyTransparent, minimizedArt, 0, 0, window.frames[1].pBMP->pixels(), mw, mh);
    }
}

void ShowForm(CGump& window) {
    window.curFrame = window.minimized ? 1 : 0;
    for (CGump* c = window.firstChild; c; c = c->next) c->visible = window.minimized ? 0 : 1;
}

CThumbGump* NewThumb(int windowHeight) {
    return new CThumbGump(256, 72, 1, windowHeight - ResizeHeight() - 56, kThumbArt);
}

CButtonGump* NewMinimizeButton() {
    return new CButtonGump(137, 0, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CGump::Minimize), kMinimizeArt,
                           kMinimizeArt, 0);
}

CButtonGump* NewResizeButton(int windowHeight) {
    auto* resize = new CButtonGump(137, windowHeight - ResizeHeight() - 3, nullptr, 0, 0,
                                   static_cast<GumpButtonCallback>(&CGump::OpenHeightResizeGump), kResizeArt,
                                   kResizeArt, 0);
    resize->hoverArt = kResizeArt + 1;
    return resize;
}

// Growing from 300x400 to 300x450 gives dh 50: a plain child at y 250 is past the middle (200) and
// moves to 300, while one at y 200 stays. The comparison uses the old size throughout, so the
// order of the children doesn't matter.
void FollowResize(CGump& window, CThumbGump* thumb, CGump* corner, int newWidth, int newHeight) {
    const int oldWidth = window.width, oldHeight = window.height;
    const int dw = newWidth - oldWidth, dh = newHeight - oldHeight;
    for (CGump* c = window.firstChild; c; c = c->next) {
        if (c == thumb) {
            thumb->x += dw;
            thumb->minX += dw;
            thumb->maxX += dw;
            // When the window shrinks, the track's end stops at minY instead of passing it, and
            // the thumb is then pulled up to the new end.
            thumb->maxY = std::max(thumb->minY, thumb->maxY + dh);
            thumb->y = std::min(thumb->y, thumb->maxY);
        } else if (c == corner) {
            c->x += dw;
            c->y += dh;
        } else {
            if (c->x > oldWidth / 2) c->x += dw;
            if (c->y > oldHeight / 2) c->y += dh;
        }
    }
}

}  // namespace scrollwindow

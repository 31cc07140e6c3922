// The back buffer, full screen and presenting a frame through the platform display.
#include "core/BackBuffer.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "platform/Platform.h"
#include "render/Bmp.h"

DIB16* backBufferBitmap = nullptr;
uint16_t* backBufferBits = nullptr;
uint16_t* viewBufferPixels = nullptr;
int saveUnderBufferSize = 0;
int fullScreenActive = 0;
uint8_t pageFlipping = 0;
uint8_t surfaceIs565 = 0;

namespace {

nvplatform::Display* display() {
    if (!nvplatform::HasCurrent()) return nullptr;
    return nvplatform::Current().display.get();
}

// The surface a ring offset or a full-screen conversion is composed in before it goes to the
// display: the stand-in for the locked full-screen surface.
std::vector<uint16_t>& surface() {
    static std::vector<uint16_t> s;
    return s;
}

bool fullScreenModeOf(int* w, int* h) {
    if (CApp::inGame) {
        int fw = 0, fh = 0;
        if (std::sscanf(configValues().fullScreenRes, "%dx%d", &fw, &fh) == 2 && fw > 0 && fh > 0 && fw <= 4096 &&
            fh <= 4096) {
            *w = fw;
            *h = fh;
            return true;
        }
    }
    *w = 640;
    *h = 480;
    return true;
}

// What the frame being drawn changes (BeginFrameChanges), and what the last present was.
struct FrameChanges {
    bool counting = false, whole = false;
    int kind = 0;
    std::vector<nvplatform::Rect> rects, restored, restoredBefore;
    bool lastCounted = false;
    int lastKind = 0, lastRing = -1, lastW = 0, lastH = 0;
};

FrameChanges& changes() {
    static FrameChanges c;
    return c;
}

nvplatform::Rect rectOf(const ClipRect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

void BeginFrameChanges(int kind) {
    FrameChanges& c = changes();
    c.counting = true;
    c.kind = kind;
    c.whole = false;
    c.rects.clear();
    c.restored.clear();
}

void EndFrameChanges() {
    FrameChanges& c = changes();
    if (c.counting) c.counting = c.lastCounted = false;  // a frame that presented nothing
}

void NoteFrameChanged(const ClipRect& screen) {
    FrameChanges& c = changes();
    if (c.counting && !c.whole && screen.right > screen.left && screen.bottom > screen.top) c.rects.push_back(rectOf(screen));
}

void NoteFrameChangedUntilNext(const ClipRect& screen) {
    NoteFrameChanged(screen);
    FrameChanges& c = changes();
    if (c.counting && screen.right > screen.left && screen.bottom > screen.top) c.restored.push_back(rectOf(screen));
}

void NoteWholeFrameChanged() {
    FrameChanges& c = changes();
    if (!c.counting) return;
    c.whole = true;
    c.rects.clear();
}

DIB16* CreateDIB16(int width, int height, uint16_t** outPixels) {
    if (outPixels) *outPixels = nullptr;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        NVReport::error("CreateDIB16: refused a %dx%d bitmap.\n", width, height);
        return nullptr;
    }
    DIB16* dib = new DIB16;
    dib->width = width;
    dib->height = height;
    dib->is565 = CApp::use565 != 0;
    dib->bits = new uint16_t[size_t(width) * height]();
    if (outPixels) *outPixels = dib->bits;
    return dib;
}

void DeleteGdiObject(DIB16* object) {
    if (!object) return;
    delete[] object->bits;
    delete object;
}

void DeleteBackBuffer() {
    changes().lastCounted = false;  // a new buffer: its first frame is compared whole
    if (!backBufferBitmap) return;
    DeleteGdiObject(backBufferBitmap);
    backBufferBitmap = nullptr;
    backBufferBits = nullptr;
    viewBufferPixels = nullptr;
}

void CreateBackBuffer() {
    DeleteBackBuffer();
    uint16_t* bits = nullptr;
    backBufferBitmap = CreateDIB16(screenWidth, screenHeight, &bits);
    backBufferBits = bits;
    viewBufferPixels = bits;
    BackBufferCreated(screenWidth, screenHeight);
}

void BlitBitmapToDC(int x, int y, int width, int height, const DIB16* bitmap, int sourceX, int sourceY) {
    nvplatform::Display* d = display();
    if (!d || !bitmap || !bitmap->bits) return;
    // Cut the rectangle to the bitmap; the display takes a top-left sub-frame.
    if (sourceX < 0) {
        width += sourceX;
        x -= sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        height += sourceY;
        y -= sourceY;
        sourceY = 0;
    }
    if (sourceX + width > bitmap->width) width = bitmap->width - sourceX;
    if (sourceY + height > bitmap->height) height = bitmap->height - sourceY;
    if (width <= 0 || height <= 0) return;
    // The platform shows whole frames, so the rectangle is laid into the last frame.
    std::vector<uint16_t> frame;
    int fw = 0, fh = 0;
    if (!d->readBack(frame, fw, fh) || fw <= 0 || fh <= 0) return;
    const auto fmt = bitmap->is565 ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555;
    for (int r = 0; r < height; ++r) {
        const int ty = y + r;
        if (ty < 0 || ty >= fh) continue;
        for (int c = 0; c < width; ++c) {
            const int tx = x + c;
            if (tx < 0 || tx >= fw) continue;
            frame[size_t(ty) * fw + tx] = bitmap->bits[size_t(sourceY + r) * bitmap->width + sourceX + c];
        }
    }
    d->present(frame.data(), fw, fh, fw, fmt);
}

void InitDirectDraw() {
    nvplatform::Display* d = display();
    if (!d) return;
    int w = 640, h = 480;
    fullScreenModeOf(&w, &h);
    // The display's full screen is a desktop-sized window with the frame scaled, so any mode
    // the configuration names exists; 640x480 is the fallback as before.
    if (!d->setFullScreen(true, w, h)) {
        w = 640;
        h = 480;
        if (!d->setFullScreen(true, w, h)) return;
    }
    screenWidth = w;
    screenHeight = h;
    gumpOffsetX = 0;
    gumpOffsetY = 0;
    BackBufferRecreate();
    pageFlipping = configValues().pageFlip ? 1 : 0;
    // The surface's format: 5-6-5 as the usual 16-bit modes are, unless the display takes
    // frames in their own format.
    surfaceIs565 = d->fullScreenSurfaceIs565() ? 1 : 0;
    fullScreenActive = 1;
}

void ReleaseDirectDraw() {
    nvplatform::Display* d = display();
    if (d && d->isFullScreen()) d->setFullScreen(false, 0, 0);
    pageFlipping = 0;
    surfaceIs565 = 0;
    fullScreenActive = 0;
}

bool PresentRing(nvplatform::Display* d, const uint16_t* back, int w, int h, bool back565, int ringOffset,
                 bool fullScreen, bool gdiFullScreen, bool surface565, const nvplatform::Rect* changed,
                 size_t changedCount) {
    if (!d || !back || w <= 0 || h <= 0) return false;
    const auto f555 = nvplatform::PixelFormat::RGB555, f565 = nvplatform::PixelFormat::RGB565;
    const bool convert = fullScreen && !gdiFullScreen && surface565 && !back565;
    if (!convert) {
        // The window, a device context of the full-screen surface, or a surface of the frame's
        // own format: the display takes the ring's two halves straight from the buffer.
        if (changed) d->presentRingChanged(back, w, h, ringOffset, back565 ? f565 : f555, changed, changedCount);
        else d->presentRing(back, w, h, ringOffset, back565 ? f565 : f555);
        return true;
    }
    // The locked 5-6-5 surface with a 5-5-5 buffer: two linear pieces, converted on the way.
    std::vector<uint16_t>& s = surface();
    s.resize(size_t(w) * h);
    CopyRing(s.data(), w, back, w, h, ringOffset, true);
    d->present(s.data(), w, h, w, f565);
    return true;
}

void PresentFrame() {
    std::lock_guard<std::recursive_mutex> guard(BackBufferPresentLock());
    BackBufferDrawCursor();
    FrameChanges& c = changes();
    if (!backBufferBits || !backBufferBitmap) {
        c.counting = c.lastCounted = false;
        return;
    }
    const int w = backBufferBitmap->width, h = backBufferBitmap->height;
    const int d = ComputeRingOffset(BackBufferViewRingOffset(), gumpOffsetX, gumpOffsetY, w, h);
    // What changed since the last frame, when the drawing code accounts for it: its own
    // rectangles, what the last frame put back after it, and the cursor's old and new places.
    // A view that scrolled (the ring offset moved) moved every pixel on the screen.
    const bool counted = c.counting && c.lastCounted && c.kind == c.lastKind && w == c.lastW && h == c.lastH;
    if (counted && (c.whole || d != c.lastRing)) {
        c.rects.assign(1, nvplatform::Rect{0, 0, w, h});
    } else if (counted) {
        c.rects.insert(c.rects.end(), c.restoredBefore.begin(), c.restoredBefore.end());
        nvplatform::Rect cursor[2];
        c.rects.insert(c.rects.end(), cursor, cursor + BackBufferCursorRects(cursor, w, h));
    }
    // The option is read as it stands: the drawing code writes 5-6-5 from the moment it is on.
    static const nvplatform::Rect kNothing{};
    const nvplatform::Rect* named = !counted ? nullptr : c.rects.empty() ? &kNothing : c.rects.data();
    PresentRing(display(), backBufferBits, w, h, CApp::use565 != 0, d, fullScreenActive != 0,
                configValues().gdiFullScreen != 0, surfaceIs565 != 0, named, counted ? c.rects.size() : 0);
    c.restoredBefore.swap(c.restored);
    c.restored.clear();
    c.rects.clear();
    c.lastCounted = c.counting;
    c.counting = c.whole = false;
    c.lastKind = c.kind, c.lastRing = d, c.lastW = w, c.lastH = h;
    BackBufferRestoreCursor();
}

void HueSpanGreyPixels(uint16_t* dst, const uint16_t* src, int count, int hue) {
    HueSpanGreyPixelsWith(dst, src, count, BackBufferHueColours(hue));
}

void WriteScreenRectToRing(const uint16_t* src, int srcPitch, int x, int y, int w, int h) {
    if (!src || !backBufferBits || !backBufferBitmap) return;
    const int bw = backBufferBitmap->width, bh = backBufferBitmap->height;
    const int total = bw * bh;
    const int d = ComputeRingOffset(BackBufferViewRingOffset(), gumpOffsetX, gumpOffsetY, bw, bh);
    int sx = 0, sy = 0;
    if (x < 0) sx = -x, w += x, x = 0;
    if (y < 0) sy = -y, h += y, y = 0;
    if (x + w > bw) w = bw - x;
    if (y + h > bh) h = bh - y;
    if (w <= 0 || h <= 0) return;
    for (int r = 0; r < h; ++r) {
        const uint16_t* row = src + size_t(sy + r) * srcPitch + sx;
        int p = d + (y + r) * bw + x;
        if (p >= total) p -= total;
        const int first = total - p < w ? total - p : w;
        std::memcpy(backBufferBits + p, row, size_t(first) * 2);
        if (first < w) std::memcpy(backBufferBits, row + first, size_t(w - first) * 2);
    }
}

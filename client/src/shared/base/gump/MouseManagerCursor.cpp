// The cursor images and the software cursor: decoded once from the art, drawn into each frame
// just before it is shown and taken out again just after.
#include <algorithm>
#include <atomic>

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/ArtBlit.h"

namespace {
// Pixels under the cursor, in screen coordinates: in the back buffer while a frame is shown,
// and on the window since the last frame or cursor redraw.
struct SavedUnder {
    int x = 0, y = 0, width = 0, height = 0;
    int art = -1; // the image drawn over the pixels
    bool valid = false;
    std::vector<uint16_t> pixels;
};
SavedUnder gFrameSave, gWindowSave;
std::atomic<bool> gRedrawPosted{false};

void findHotSpot(const ArtEntry* art, uint8_t* hx, uint8_t* hy) {
    *hx = *hy = 0;
    for (int x = 0; x < art->width; ++x)
        if (GetArtPixel(art, x, 0) == MouseManager::kHotSpotMarker) {
            *hx = static_cast<uint8_t>(std::min(x, 255));
            break;
        }
    for (int y = 0; y < art->height; ++y)
        if (GetArtPixel(art, 0, y) == MouseManager::kHotSpotMarker) {
            *hy = static_cast<uint8_t>(std::min(y, 255));
            break;
        }
}

// Red intensity times the colour's channels: the war-mode set in the combat colour.
uint16_t tint(uint16_t v, int colour) {
    const int i = (v >> 10) & 31;
    const int r = (colour >> 10) & 31, g = (colour >> 5) & 31, b = colour & 31;
    return static_cast<uint16_t>(((i * r) >> 5) << 10 | ((i * g) >> 5) << 5 | ((i * b) >> 5));
}

// The pixel index of screen point (x, y) in a ring of w x h pixels that starts at offset d.
size_t ringIndex(int x, int y, int w, int h, int d) {
    size_t p = static_cast<size_t>(d) + static_cast<size_t>(y) * w + x;
    const size_t total = static_cast<size_t>(w) * h;
    return p >= total ? p - total : p;
}

// Saves the pixels under the current cursor image (screen pixels only) and draws it over them.
void composeCursor(SavedUnder& save, uint16_t* pixels, int w, int h, int d) {
    save.valid = false;
    const int art = MouseManager::currentArt - MouseManager::kFirstCursorArt;
    if (art < 0 || art >= MouseManager::kCursorArtCount) return;
    const MouseManager::CursorImage& img = MouseManager::images[art];
    const int ix = MouseManager::imageX, iy = MouseManager::imageY;
    if (img.width <= 0 || ix >= w || iy >= h || ix + img.width <= 0 || iy + img.height <= 0) return;
    save.x = ix, save.y = iy, save.width = img.width, save.height = img.height, save.art = MouseManager::currentArt;
    save.valid = true;
    save.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
    for (int r = 0; r < img.height; ++r) {
        const int sy = iy + r;
        if (sy < 0 || sy >= h) continue;
        for (int c = 0; c < img.width; ++c) {
            const int sx = ix + c;
            if (sx < 0 || sx >= w) continue;
            uint16_t& dst = pixels[ringIndex(sx, sy, w, h, d)];
            save.pixels[static_cast<size_t>(r) * img.width + c] = dst;
            if (const uint16_t v = img.pixels[static_cast<size_t>(r) * img.width + c]) dst = v;
        }
    }
}

void restoreSaved(SavedUnder& save, uint16_t* pixels, int w, int h, int d) {
    if (!save.valid) return;
    for (int r = 0; r < save.height; ++r) {
        const int sy = save.y + r;
        if (sy < 0 || sy >= h) continue;
        for (int c = 0; c < save.width; ++c) {
            const int sx = save.x + c;
            if (sx >= 0 && sx < w) pixels[ringIndex(sx, sy, w, h, d)] = save.pixels[static_cast<size_t>(r) * save.width + c];
        }
    }
    save.valid = false;
}

int frameRingOffset() {
    return ComputeRingOffset(BackBufferViewRingOffset(), gumpOffsetX, gumpOffsetY, backBufferBitmap->width,
                             backBufferBitmap->height);
}

// A rectangle cut to a w x h frame (empty when nothing of it is inside).
nvplatform::Rect clippedRect(int x, int y, int width, int height, int w, int h) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + width, w), y1 = std::min(y + height, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where the current cursor image lies on a w x h frame.
nvplatform::Rect cursorRect(int w, int h) {
    const int art = MouseManager::currentArt - MouseManager::kFirstCursorArt;
    if (art < 0 || art >= MouseManager::kCursorArtCount) return {};
    const MouseManager::CursorImage& img = MouseManager::images[art];
    if (img.width <= 0) return {};
    return clippedRect(MouseManager::imageX, MouseManager::imageY, img.width, img.height, w, h);
}

// Follows the system pointer and chooses the image again.
void followPointer() {
    if (!nvplatform::HasCurrent()) return;
    int px = 0, py = 0;
    nvplatform::Current().display->pointerPosition(px, py);
    int hx = 0, hy = 0;
    MouseManager::GetPosition(&hx, &hy);
    if (px != hx || py != hy) MouseManager::SetPosition(px, py);
    else MouseManager::UpdateCursorImage();
}
} // namespace

void MouseManager::LoadCursors() {
    NVReport::message("MouseManager::LoadCursors: begin.\n");
    std::lock_guard<std::recursive_mutex> g(lock);
    // Nothing of an earlier run is on the window any more.
    gFrameSave.valid = gWindowSave.valid = false;
    gRedrawPosted = false;
    for (CursorRecord& r : cursors) {
        r.valid = 0;
        r.width = r.height = 0;
        bool hotFound = false;
        for (int id = r.firstArt; id >= 0 && id <= r.lastArt; ++id) {
            const ArtEntry* art = GetArt(id);
            if (!art) continue;
            if (!hotFound) findHotSpot(art, &r.hotX, &r.hotY);
            hotFound = true;
            r.valid = 1;
            r.width = std::max<int32_t>(r.width, art->width);
            r.height = std::max<int32_t>(r.height, art->height);
        }
        if (!r.valid) NVReport::message("MouseManager::LoadCursors: no art for cursor %d.\n", r.firstArt);
    }
    uint16_t* const oldTarget = blitTargetPixels;
    const int oldPitch = blitTargetPitch;
    for (int i = 0; i < kCursorArtCount; ++i) {
        CursorImage& img = images[i];
        img = {};
        const ArtEntry* art = GetArt(kFirstCursorArt + i);
        if (!art) continue;
        img.width = art->width & ~1;
        img.height = art->height;
        img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
        if (img.width == 0) continue;
        // The marker row and column stay out of the picture.
        SetBlitTarget(img.pixels.data(), img.width);
        BlitArtClipped(SpanCopy, art, ClipRect{1, 1, img.width - 1, img.height}, 0, 0);
        const bool warSet = i < kPeaceOffset;
        for (uint16_t& v : img.pixels) {
            if (!v) continue;
            if (warSet && CApp::combatHueColor) v = tint(v, CApp::combatHueColor);
            if (CApp::use565) v = static_cast<uint16_t>((v >> 5) << 6 | (v & 0x1F));
        }
    }
    SetBlitTarget(oldTarget, oldPitch);
    cursorChanged = 1;
}

void MouseManager::DrawCursorIntoFrame() {
    std::lock_guard<std::recursive_mutex> g(lock);
    gFrameSave.valid = false;
    if (!cursorShown || !backBufferBits || !backBufferBitmap) return;
    followPointer();
    composeCursor(gFrameSave, backBufferBits, backBufferBitmap->width, backBufferBitmap->height, frameRingOffset());
}

void MouseManager::RestoreUnderCursor() {
    std::lock_guard<std::recursive_mutex> g(lock);
    gWindowSave = gFrameSave;
    if (backBufferBits && backBufferBitmap)
        restoreSaved(gFrameSave, backBufferBits, backBufferBitmap->width, backBufferBitmap->height, frameRingOffset());
    cursorChanged = 0;
}

int MouseManager::CursorChangeRects(int out[2][4], int w, int h) {
    std::lock_guard<std::recursive_mutex> g(lock);
    int n = 0;
    for (const SavedUnder* s : {&gWindowSave, &gFrameSave}) {
        if (!s->valid) continue;
        const nvplatform::Rect r = clippedRect(s->x, s->y, s->width, s->height, w, h);
        if (r.w <= 0) continue;
        out[n][0] = r.x, out[n][1] = r.y, out[n][2] = r.w, out[n][3] = r.h;
        ++n;
    }
    return n;
}

bool MouseManager::IsCursorOnWindowCurrent() {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (!cursorShown) return true;
    const int art = currentArt - kFirstCursorArt;
    const bool due = art >= 0 && art < kCursorArtCount && images[art].width > 0;
    if (!due) return !gWindowSave.valid;
    return gWindowSave.valid && gWindowSave.x == imageX && gWindowSave.y == imageY && gWindowSave.art == currentArt;
}

void MouseManager::DrawCursor(int fromTimer) {
    std::lock_guard<std::recursive_mutex> g(lock);
    // The posted redraw is taken now, whether it draws or not: the timer may post the next one.
    if (!fromTimer) gRedrawPosted = false;
    if (suspendDrawing || currentIndex < 0 || !cursorShown) return;
    ++cursorDraws;
    if (fromTimer) {
        // The window belongs to the main thread: it shows the cursor at its next message pass,
        // without waiting for the frame tick.
        if (!gRedrawPosted.exchange(true)) PostMessage(hMainWindow, kCursorRedrawMessage, 0, 0);
        return;
    }
    if (!nvplatform::HasCurrent()) return;
    nvplatform::Display& d = *nvplatform::Current().display;
    static std::vector<uint16_t> window;
    int w = 0, h = 0;
    nvplatform::PixelFormat f = nvplatform::PixelFormat::RGB555;
    if (d.presentedFrame(w, h, f)) {
        // Only the cursor's old and new rectangles change on the window: the pixels under the new
        // place are read from what the window was given, the old place gets its saved pixels.
        window.resize(static_cast<size_t>(w) * h);
        followPointer();
        nvplatform::Rect rects[2];
        size_t n = 0;
        if (gWindowSave.valid) rects[n++] = clippedRect(gWindowSave.x, gWindowSave.y, gWindowSave.width, gWindowSave.height, w, h);
        const nvplatform::Rect now = cursorRect(w, h);
        if (now.w > 0 && !d.readBackRect(now, window.data() + static_cast<size_t>(now.y) * w + now.x, w)) return;
        restoreSaved(gWindowSave, window.data(), w, h, 0);
        composeCursor(gWindowSave, window.data(), w, h, 0);
        if (now.w > 0) rects[n++] = now;
        if (n && !d.presentRects(window.data(), w, h, w, f, rects, n)) return;
        cursorChanged = 0;
        return;
    }
    // A display that keeps no frame: the whole window again.
    if (!d.readBack(window, w, h)) return;
    followPointer();
    restoreSaved(gWindowSave, window.data(), w, h, 0);
    composeCursor(gWindowSave, window.data(), w, h, 0);
    const bool is565 = CApp::use565 || surfaceIs565;
    d.present(window.data(), w, h, w, is565 ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555);
    cursorChanged = 0;
}

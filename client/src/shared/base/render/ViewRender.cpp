/*
 * Tracks which parts of the view need repainting and repaints them in a back buffer used as a
 * ring, so scrolling moves a start offset instead of copying pixels. View pixel (x, y) lies at (y
 * * screenWidth + x + viewRingOffset) modulo the buffer size. DirtyRect clips a change and cuts it
 * at the wrap, and DirtyRect_Internal lists the parts not yet covered. ScrollView shifts ring and
 * list together and marks the exposed strips; RenderView draws the list and empties it.
 */
#include "render/ViewRender.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/LightPass.h"
#include "render/ViewRing.h"
#include "world/CMultiPreview.h"

// Half-open rectangles in view coordinates, kept free of overlap so that no area is drawn twice in
// a frame.
ClipRect dirtyRects[kLargeDirtyRectLimit];
int32_t dirtyRectCount = 0;
uint8_t largeDirtyList = 0;
// Nonzero once the list covers the whole view; further rectangles and scrolls are then ignored
// until it is drawn or cleared.
int32_t fullRedrawPending = 0;
ClipRect wholeViewRect{0, 0, 0, 0};
int32_t viewScreenOffsetX = 0;
int32_t viewScreenOffsetY = 0;
int wholeViewDirtyCount = 0;

namespace {
// Capped at the screen size, because a ring row is screenWidth pixels long and a wider view would
// run into the next row.
inline int ViewW() { return std::min(GraphicManager::getGameplayWindowPixelWidth(), screenWidth); }
inline int ViewH() { return std::min(GraphicManager::getGameplayWindowPixelHeight(), screenHeight); }
inline int64_t RingTotal() { return int64_t(screenWidth) * screenHeight; }
// The view index at which the ring wraps.
inline int64_t WrapIndex() { return RingTotal() - viewRingOffset; }

void SetRingOffset(int64_t offset) {
    const int64_t total = RingTotal();
    if (total <= 0) {
        viewRingOffset = viewRingX = viewRingY = 0;
        return;
    }
    // The remainder keeps its sign: on an 800 x 600 screen an offset of -4 stays -4 here and
    // becomes 479996.
    offset %= total;
    if (offset < 0) offset += total;
    viewRingOffset = int(offset);
    viewRingX = screenWidth > 0 ? viewRingOffset % screenWidth : 0;
    viewRingY = screenWidth > 0 ? viewRingOffset / screenWidth : 0;
}

// Fills columns [x0, x1) of view row y with black, through the ring.
void ClearRingSpan(int y, int x0, int x1) {
    if (!backBufferBits || x0 >= x1) return;
    const int64_t total = RingTotal();
    int64_t p = (int64_t(y) * screenWidth + x0 + viewRingOffset) % total;
    if (p < 0) p += total;
    int64_t n = x1 - x0;
    const int64_t first = std::min(n, total - p);
    std::memset(backBufferBits + p, 0, size_t(first) * 2);
    if (n > first) std::memset(backBufferBits, 0, size_t(n - first) * 2);
}

void WholeViewRedraw() {
    if (fullRedrawPending || deathFadeStep != 0) return;
    ++wholeViewDirtyCount;
    // Zeroing the offset first puts the wrap at the buffer's end, so DirtyRect leaves the view
    // uncut. The flag must be set last, since DirtyRect ignores calls while it is set.
    viewRingOffset = viewRingX = viewRingY = 0;
    dirtyRectCount = 0;
    wholeViewRect = ClipRect{0, 0, ViewW(), ViewH()};
    DirtyRect(&wholeViewRect);
    if (backBufferBits && RingTotal() > 0) std::memset(backBufferBits, 0, size_t(RingTotal()) * 2);
    fullRedrawPending = 1;
}
} // namespace

void DirtyRect(const ClipRect* r) {
    if (!r) {
        NVReport::error("DirtyRect: r == 0\n");
        return;
    }
    if (fullRedrawPending || deathFadeStep != 0) return;
    const int vw = ViewW(), vh = ViewH();
    if (r->left >= vw || r->right <= 0 || r->top >= vh || r->bottom <= 0) return;
    const ClipRect c{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, vw), std::min(r->bottom, vh)};
    if (c.left >= c.right || c.top >= c.bottom) return;
    const int64_t w = WrapIndex();
    const int64_t first = int64_t(c.top) * screenWidth + c.left;
    const int64_t last = int64_t(c.bottom - 1) * screenWidth + c.right - 1;
    // These are the rectangle's lowest and highest view indices, so when both fall on one side of
    // the wrap, all of it does.
    if ((first < w) == (last < w)) {
        DirtyRect_Internal(&c);
        return;
    }
    // Cut at the wrap so that every piece is drawn from one base pointer.
    const int R = int(w / screenWidth), C = int(w % screenWidth);
    // (C, R) is the first pixel past the wrap. The first two pieces lie before it, the last two
    // after; DirtyRect_Internal drops empty ones.
    if (C > c.left && C < c.right) {
        const ClipRect pieces[4] = {{c.left, c.top, C, R + 1},
                                    {C, c.top, c.right, R},
                                    {C, R, c.right, c.bottom},
                                    {c.left, R + 1, C, c.bottom}};
        for (const ClipRect& p : pieces) DirtyRect_Internal(&p);
    } else {
        // Row R goes whole to one half. With 800 x 600 and offset 479996, R is 0 and C is 4, so
        // {0, 0, 4, 600} splits into {0, 0, 4, 1} and {0, 1, 4, 600}.
        const int s = C >= c.right ? R + 1 : R;
        const ClipRect a{c.left, c.top, c.right, s}, b{c.left, s, c.right, c.bottom};
        DirtyRect_Internal(&a);
        DirtyRect_Internal(&b);
    }
}

void DirtyRect_Internal(const ClipRect* r) {
    if (!r) {
        NVReport::error("DirtyRect_Internal: r == 0\n");
        return;
    }
    if (fullRedrawPending) return;
    const int vw = ViewW(), vh = ViewH();
    if (r->left >= r->right || r->top >= r->bottom) return;
    if (r->left >= vw || r->right <= 0 || r->top >= vh || r->bottom <= 0) return;
    const int limit = largeDirtyList ? kLargeDirtyRectLimit : kDirtyRectLimit;
    // The redraw empties the list before adding to it, so this cannot recurse endlessly.
    if (dirtyRectCount >= limit) {
        WholeViewRedraw();
        return;
    }
    for (int i = 0; i < dirtyRectCount; ++i) {
        // Copied because a recursive call may overflow the list and rewrite this entry.
        const ClipRect q = dirtyRects[i];
        if (q.left < r->right && r->left < q.right && q.top < r->bottom && r->top < q.bottom) {
            // Only the parts outside q are new.
            const ClipRect in = *r;
            // The side pieces span only the shared rows, so the pieces never overlap: {5, 5, 15,
            // 15} against {10, 10, 20, 20} leaves {5, 10, 10, 15} and {5, 5, 15, 10}.
            const int t = std::max(in.top, q.top), b = std::min(in.bottom, q.bottom);
            if (in.left < q.left) {
                const ClipRect p{in.left, t, q.left, b};
                DirtyRect_Internal(&p);
            }
            if (q.right < in.right) {
                const ClipRect p{q.right, t, in.right, b};
                DirtyRect_Internal(&p);
            }
            if (in.top < q.top) {
                const ClipRect p{in.left, in.top, in.right, q.top};
                DirtyRect_Internal(&p);
            }
            if (q.bottom < in.bottom) {
                const ClipRect p{in.left, q.bottom, in.right, in.bottom};
                DirtyRect_Internal(&p);
            }
            return;
        }
    }
    dirtyRects[dirtyRectCount++] = *r;
}

void ScrollView(int dx, int dy) {
    if (fullRedrawPending) return;
    const int vw = ViewW(), vh = ViewH();
    if (vw <= 0 || vh <= 0 || RingTotal() <= 0) return;
    // The strips pushed out of the view turn black; they become the exposed strips.
    const int ady = std::min(std::abs(dy), vh), adx = std::min(std::abs(dx), vw);
    const int rowsFrom = dy > 0 ? vh - ady : 0, rowsTo = dy > 0 ? vh : ady; // the row strip
    for (int y = rowsFrom; y < rowsTo && dy != 0; ++y) ClearRingSpan(y, 0, vw);
    if (dx != 0) {
        const int x0 = dx > 0 ? vw - adx : 0, x1 = dx > 0 ? vw : adx;
        for (int y = 0; y < vh; ++y) {
            if (dy != 0 && y >= rowsFrom && y < rowsTo) continue;
            ClearRingSpan(y, x0, x1);
        }
    }
    // Must precede the DirtyRect calls below, which cut at the new wrap.
    SetRingOffset(int64_t(viewRingOffset) - dx - int64_t(dy) * screenWidth);
    int kept = 0;
    // Listed rectangles move with their pixels, which keep their places in the ring, so none needs
    // cutting again.
    for (int i = 0; i < dirtyRectCount; ++i) {
        ClipRect q = dirtyRects[i];
        q.left = std::max(q.left + dx, 0);
        q.top = std::max(q.top + dy, 0);
        q.right = std::min(q.right + dx, vw);
        q.bottom = std::min(q.bottom + dy, vh);
        // A rectangle pushed wholly out of the view has nothing left to repaint.
        if (q.left < q.right && q.top < q.bottom) dirtyRects[kept++] = q;
    }
    dirtyRectCount = kept;
    // The column strip takes the full height, so the row strip leaves out those columns.
    int cx0 = 0, cx1 = vw; // columns of the row strip
    if (dx < 0) {
        const ClipRect s{vw + dx, 0, vw, vh};
        DirtyRect(&s);
        cx1 = vw + dx;
    } else if (dx > 0) {
        const ClipRect s{0, 0, dx, vh};
        DirtyRect(&s);
        cx0 = dx;
    }
    if (dy > 0) {
        const ClipRect s{cx0, 0, cx1, dy};
        DirtyRect(&s);
    } else if (dy < 0) {
        const ClipRect s{cx0, vh + dy, cx1, vh};
        DirtyRect(&s);
    }
}

void DirtyWholeView() { WholeViewRedraw(); }

void ForceDirtyWholeView() {
    if (deathFadeStep != 0) return;
    // Lets the redraw run again, blackening the buffer anew, even when one is already pending.
    fullRedrawPending = 0;
    WholeViewRedraw();
}

void ClearDirtyRects() {
    dirtyRectCount = 0;
    fullRedrawPending = 0;
}

void RenderView() {
    if (!backBufferBits || RingTotal() <= 0) {
        ClearDirtyRects();
        return;
    }
    ShowMultiPreviewUnderPointer(); // the placement preview's pieces exist only for this frame
    const int vw = ViewW(), vh = ViewH();
    const int64_t total = RingTotal();
    uint16_t* const base = backBufferBits;
    for (int i = 0; i < dirtyRectCount; ++i) {
        ClipRect r = dirtyRects[i];
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, vw);
        r.bottom = std::min(r.bottom, vh);
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // The view lies on the screen at the windows' offset.
        if (gumpOffsetX || gumpOffsetY) NoteWholeFrameChanged();
        else NoteFrameChanged(r);
        // One base pointer for the whole rectangle: it lies on one side of the wrap.
        const int64_t first = int64_t(r.top) * screenWidth + r.left;
        // Makes base + shift + y * screenWidth + x the pixel's address. With offset 479996 of
        // 480000, index 0 uses shift 479996, while index 800 uses -4 and lands at 796.
        const int64_t shift = viewRingOffset - (first >= WrapIndex() ? total : 0);
        backBufferBits = base + shift;
        DrawCellsInRect(r);
        if (CApp::coloredLighting) ColoredLightPass(r);
        else MonochromeLightPass(r);
        // The other functions here take this pointer as the ring's start.
        backBufferBits = base;
    }
    fullRedrawPending = 0;
    dirtyRectCount = 0;
    // Runs after the list is emptied, so anything it marks dirty waits for the next frame.
    RemoveMultiPreviewAfterFrame();
}

/*
 * Gives windows their common behaviour: lifetime, validity word, position in a tree, hit testing,
 * drawing, moving, raising and minimising. A child's position is relative to its parent, so hits
 * and drawing go through ScreenOffset, which sums the positions up the chain. Sibling lists run
 * front to back: hit testing walks them from the head and takes the first match, while drawing
 * walks them from the tail. In a frame the windows' SaveUnder calls come before their Draw calls,
 * so the background can be put back afterwards. The destructor undoes the links in a fixed order,
 * because other code may still be walking the lists.
 */
#include "gump/CGump.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/ArtBlit.h"
#include "render/CDrawItem.h"
#include "render/DrawManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

#include <algorithm>
#include <cstring>

namespace {
// isLive is asked before magic is read, so a stale pointer is turned down without reading freed
// memory.
bool Valid(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

// frames stays null and ownsFrameTable false, so the destructor has no frame table to free.
CGump::CGump() : magic(MemoryManager::VALID_OBJECT_BIT_PATTERN) { MemoryManager::registerObject(this, &magic); }

// magic stays 0 until the members are filled in, so Valid rejects a gump that is still being
// built.
CGump::CGump(int gx, int gy, CGump* /*parent*/, CDrawItem* obj, int frameCount, int w, int h) : magic(0) {
    x = normalX = minimizedX = gx;
    y = normalY = minimizedY = gy;
    object = obj;
    width = w;
    height = h;
    // Rounds up to a multiple of 8: a width of 100 gives 107 & ~7 = 104, and 104 stays 104.
    pitch = (w + 7) & ~7;
    // With artId at 0 or above, HitTest goes by the gump art's size and pixels and no longer by
    // the frame bitmap.
    if (obj && obj->IsPlayer()) artId = 0;
    numFrames = std::max(frameCount, 0);
    if (numFrames > 0) {
        const long bytes = long(sizeof(GumpFrame)) * numFrames;
        frames = static_cast<GumpFrame*>(MemoryManager::GetMem(bytes));
        if (frames) {
            // Zero bytes leave pBMP null in each frame, which HitTest and Draw treat as having no
            // picture.
            std::memset(static_cast<void*>(frames), 0, size_t(bytes));
            ownsFrameTable = true;
        } else {
            // Keeps the curFrame < numFrames tests false when there is no table to index.
            numFrames = 0;
        }
    }
    magic = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    MemoryManager::registerObject(this, &magic);
}

CGump::~CGump() {
    // The pair 0, 0 stands for having no slot, so one nonzero coordinate is enough to show that a
    // slot is held.
    if (slotX || slotY) FreeMinimizedSlot(slotX, slotY);
    // Has to run before Unlink below, because it reads next to move the walk cursors on and Unlink
    // clears it.
    CGumpManager::OnGumpDestroyed(this);  // walk cursors, focus, hover, single-instance pointers
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!Valid(g)) break;
        if (g != this && g->IsWaitingGump()) {
            auto* box = static_cast<CWaitingGump*>(g);
            if (box->owner == this) box->owner = nullptr;
            if (box->previousFocus == this) box->previousFocus = nullptr;
        }
    }
    // The world object may already be gone (it then forgot its windows itself).
    if (object && MemoryManager::isLive(object) && object->validityWord == MemoryManager::VALID_OBJECT_BIT_PATTERN)
        object->ForgetWindow(this);
    // The old value is put back rather than 0, so a child's destructor, which does the same, does
    // not end the suspension its parent started.
    const int savedSuspend = suspendDrawing;
    suspendDrawing = 1;
    while (firstChild) delete firstChild;  // each child unlinks itself
    suspendDrawing = savedSuspend;
    CGumpManager::Unlink(this);
    // A table that a subclass put into frames itself is not freed here.
    if (ownsFrameTable && frames) {
        for (int i = 0; i < numFrames; ++i) {
            FreeBMP(frames[i].pBMP);
            frames[i].pBMP = nullptr;
        }
        MemoryManager::FreeMem(frames, "framedata");
        frames = nullptr;
    }
    magic = 0;
    MemoryManager::unregisterObject(this);
}

// ------------------------------------------------------------------ coordinates

namespace {
// The sum of the positions of the gump and its ancestors, plus the game area's corner when any
// of them is game-area relative; a bad pointer ends the walk with the sum so far.
void ScreenOffset(const CGump* gump, int* dx, int* dy, const char* who) {
    // A flag rather than an addition inside the loop, so the corner is added once however many
    // gumps in the chain are game-area relative.
    bool gameArea = false;
    for (const CGump* g = gump; g; g = g->parent) {
        if (!Valid(g)) {
            NVReport::message("CGump::%s: either pointer 'pGump' is not valid, or the data it points to is not valid. "
                              "breaking out of loop.\n",
                              who);
            break;
        }
        *dx += g->x;
        *dy += g->y;
        if (g->IsGameAreaRelative()) gameArea = true;
    }
    if (gameArea) {
        *dx += gumpOffsetX;
        *dy += gumpOffsetY;
    }
}
}  // namespace

// Works in place: px and py hold a point in gump coordinates on entry. For a child at 10, 20 in a
// window at 100, 50 the point 0, 0 becomes 110, 70.
void CGump::GumpToScreenCoords(const CGump* gump, int* px, int* py) { ScreenOffset(gump, px, py, "GumpToScreenCoords"); }

void CGump::ScreenToGumpCoords(const CGump* gump, int* px, int* py) {
    int dx = 0, dy = 0;
    ScreenOffset(gump, &dx, &dy, "ScreenToGumpCoords");
    *px -= dx;
    *py -= dy;
}

// Right and bottom are exclusive: a gump 200 wide at x 30 spans 30 to 230.
ClipRect CGump::ScreenRect() const {
    int sx = 0, sy = 0;
    GumpToScreenCoords(this, &sx, &sy);
    const int w = minimized ? minWidth : width, h = minimized ? minHeight : height;
    return ClipRect{sx, sy, sx + w, sy + h};
}

// Starts at g itself, so a gump contains itself; null is contained in nothing.
bool CGump::Contains(const CGump* g) const {
    for (; g; g = g->parent)
        if (g == this) return true;
    return false;
}

// ------------------------------------------------------------------ hit testing and drawing

bool CGump::HitTest(int px, int py) {
    if (IsItemArtGump()) return false;  // no class draws world art as its picture
    if (artId >= 0) {
        int w = 0, h = 0;
        // The art's own size bounds the hit, not width and height, and a pixel of value 0 lets the
        // point through to what lies behind.
        GetGumpArtSize(artId, &w, &h);
        return px >= 0 && px < w && py >= 0 && py < h && GetGumpArtPixel(artId, px, py) != 0;
    }
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    if (!UsesColorKey()) return true;
    const BMP* bmp = (frames && curFrame >= 0 && curFrame < numFrames) ? frames[curFrame].pBMP : nullptr;
    // A colour-keyed gump without a bitmap cannot be hit, nor can the part of a gump that its
    // bitmap does not cover.
    if (!bmp || px >= bmp->width || py >= bmp->height) return false;
    return bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

// The gump itself must be hit first, so a child that sticks out over a transparent or outside
// point of its parent is not found there.
CGump* CGump::GetGumpAt(int px, int py, CGump* exclude) {
    if (!HitTest(px, py)) return nullptr;
    int sx = px, sy = py;
    // Siblings have different origins, so the point is taken to the screen once and then into each
    // child's own coordinates.
    GumpToScreenCoords(this, &sx, &sy);
    for (CGump* c = firstChild; c; c = c->next) {
        if (!Valid(c)) {
            NVReport::message("CGump::GetGumpAt: either pointer 'pGump' is not valid, or the data it points to is not "
                              "valid. returning FALSE.\n");
            return nullptr;
        }
        if (!c->visible || c == exclude) continue;
        if (c->IsButtonGump() && c->MinimizedGroup() >= 0 && c->MinimizedGroup() != (minimized ? 1 : 0)) continue;
        // Page 0 belongs to all pages; a child with another number answers only while its parent
        // shows that page.
        if (c->page != 0 && c->page != page) continue;
        int cx = sx, cy = sy;
        ScreenToGumpCoords(c, &cx, &cy);
        // The first child hit is the frontmost one, and its answer is final: siblings behind it
        // are not tried.
        if (c->HitTest(cx, cy)) return c->GetGumpAt(cx, cy, nullptr);
    }
    return this;
}

// Pixels are saved at the same index they have in the back buffer, so overlapping windows share
// one saved copy. That works because DrawAllGumps makes its saves before any window is drawn; a
// save made after a Draw would overwrite the background with window pixels.
void CGump::SaveUnder(const ClipRect& dirty) {
    if (!visible) return;
    ClipRect r = ScreenRect();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screenWidth);
    r.bottom = std::min(r.bottom, screenHeight);
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    savedUnder = 1;
    // passBackBuffer is already shifted for the ring position of this pass; outside a pass the
    // plain buffer is used.
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : backBufferBits;
    uint16_t* save = CGumpManager::blitDestBase;
    if (!back || !save) return;
    // Index of the clip's top left pixel: 10, 2 on a screen 640 wide is 2 * 640 + 10 = 1290.
    const size_t first = size_t(clip.top) * size_t(screenWidth) + size_t(clip.left);
    if (CGumpManager::numBlits < CGumpManager::kMaxBlits) {
        const int n = CGumpManager::numBlits++;
        CGumpManager::blitSource[n] = back + first;
        CGumpManager::blitDest[n] = save + first;
        CGumpManager::blitRects[n] = clip;
    }
    const int w = clip.right - clip.left;
    for (int row = clip.top; row < clip.bottom; ++row) {
        const size_t at = size_t(row) * size_t(screenWidth) + size_t(clip.left);
        std::memcpy(save + at, back + at, size_t(w) * 2);
    }
}

// An invisible gump hides its children too, because the return comes before they are walked.
void CGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : backBufferBits;
    if (!back) return;
    SetBlitTarget(back, screenWidth);
    const BMP* bmp = (frames && curFrame >= 0 && curFrame < numFrames) ? frames[curFrame].pBMP : nullptr;
    ClipRect r = ScreenRect();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, screenWidth);
    r.bottom = std::min(r.bottom, screenHeight);
    // Only the gump's own picture depends on this test; the children are still drawn and cut
    // themselves to dirty.
    if (bmp && RectsOverlap(r, dirty)) {
        ClipRect clip;
        ClipRectToRect(r, dirty, &clip);
        int sx = 0, sy = 0;
        GumpToScreenCoords(this, &sx, &sy);
        // The bitmap may be smaller than the gump; never read past it.
        clip.right = std::min(clip.right, sx + int(bmp->width));
        clip.bottom = std::min(clip.bottom, sy + int(bmp->height));
        if (clip.right > clip.left && clip.bottom > clip.top) {
            const int n = clip.right - clip.left;
            const int stride = bmp->width;
            // Skips the cut-off part of the picture: with the gump at x -20 and clip.left at 0,
            // reading starts 20 pixels into the row.
            const uint16_t* src = bmp->pixels() + size_t(clip.top - sy) * stride + (clip.left - sx);
            uint16_t* dst = back + size_t(clip.top) * screenWidth + clip.left;
            if (UsesColorKey()) {
                CopyPixelRows(clip.bottom - clip.top, n, dst, src, screenWidth, stride);
            } else {
                for (int row = clip.top; row < clip.bottom; ++row, dst += screenWidth, src += stride)
                    std::memcpy(dst, src, size_t(n) * 2);
            }
        }
    }
    // The tail is the rearmost child, so nearer ones are painted over it.
    for (CGump* c = lastChild; c; c = c->prev) {
        if (!Valid(c)) break;
        c->Draw(dirty);
    }
}

void CGump::OnMouseOver(int, int) { RestoreDefaultCursor(17); }

void CGump::OnMouseLeave() { MouseManager::SetCursor(0); }

int CGump::GetTooltipId(int, int) { return tooltipId != -123 ? tooltipId : artId; }

// The gump is gone on return, so a caller must not use it afterwards.
void CGump::ReleaseCaptureAndDelete(int, int) {
    MouseManager::SetCapture(nullptr);
    delete this;
}

// ------------------------------------------------------------------ moving and raising

void CGump::MoveBy(int dx, int dy, int top, ClipRect& dirty, int clamp) {
    // A minimised gump is clamped by its small size.
    const int w = minimized ? minWidth : width, h = minimized ? minHeight : height;
    UnionRect(&dirty, ScreenRect());
    if (top) {
        x += dx;
        y += dy;
        if (clamp) {
            // For a gump 200 wide on a screen 640 wide, x may run from 50 - 200 = -150 to 640 - 50
            // = 590; one 30 wide stays within 0 to 610. The std::max keeps the upper bound from
            // falling below the lower one on a very small screen, which std::clamp requires.
            const int mx = std::min(w, 50), my = std::min(h, 50);
            x = std::clamp(x, mx - w, std::max(mx - w, screenWidth - mx));
            y = std::clamp(y, my - h, std::max(my - h, screenHeight - my));
        }
    }
    // Children keep their x and y, since these are relative to the moved parent; the call with top
    // at 0 only joins their rectangles into dirty.
    for (CGump* c = firstChild; c; c = c->next) {
        if (!Valid(c)) break;
        c->MoveBy(dx, dy, 0, dirty, 0);
    }
    if (top && !parent) {
        // Speech bubbles attached to this window move with it.
        const int mdx = dx, mdy = dy;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
            if (!Valid(g)) break;
            if (g != this && g->IsBarkGump() && CGumpManager::BarkAttachedTo(g) == this) {
                UnionRect(&dirty, g->ScreenRect());
                g->x += mdx;
                g->y += mdy;
                UnionRect(&dirty, g->ScreenRect());
            }
        }
    }
    UnionRect(&dirty, ScreenRect());
    dirty.left = std::max(dirty.left, 0);
    dirty.top = std::max(dirty.top, 0);
    dirty.right = std::min(dirty.right, screenWidth - 1);
    dirty.bottom = std::min(dirty.bottom, screenHeight - 1);
}

void CGump::MoveBy(int dx, int dy, int clamp) {
    ClipRect dirty{0, 0, 0, 0};
    MoveBy(dx, dy, 1, dirty, clamp);
    // A rectangle that is empty after the cut to the screen is not reported.
    if (dirty.right > dirty.left && dirty.bottom > dirty.top) DirtyRect(dirty);
}

void CGump::BringToFront(int keepFocus) {
    if (IsCharCreationGump() || KeepsZOrder()) return;
    // Comes before the relinking; a focus on this gump or one of its descendants is kept.
    if (!keepFocus && CGumpManager::focusGump && !Contains(CGumpManager::focusGump)) CGumpManager::KillFocus();
    CGump* head = parent ? parent->firstChild : CGumpManager::firstGump;
    if (head != this) {
        CGumpManager::Unlink(this);
        // Unlink leaves parent as it was, so the gump goes back to the head of the same list.
        CGumpManager::AddGump(this, parent);
        if (!parent) {
            // Raise the speech bubbles of this window so they stay above it (back to front, so
            // their order among themselves holds).
            CGump* before = nullptr;
            for (CGump* g = CGumpManager::lastGump; g && g != this; g = before) {
                // Read before the raise, which relinks g at the head and changes its prev.
                before = g->prev;
                if (g->IsBarkGump() && CGumpManager::BarkAttachedTo(g) == this) g->BringToFront(0);
            }
        }
    }
    if (IsShopGump()) CGumpManager::RaiseBill(this);
}

// ------------------------------------------------------------------ minimising

void CGump::Minimize() {
    // A gump that already holds a slot keeps it. If no slot is free, sx and sy stay 0, which still
    // reads as having none.
    if (!slotX && !slotY && CApp::autoArrangeMinimized) {
        int sx = 0, sy = 0;
        FindFreeMinimizedSlot(&sx, &sy);
        slotX = sx;
        slotY = sy;
        minimizedX = sx;
        minimizedY = sy;
    }
    // Expects a gump in its normal state: a second call in a row would store the minimised place
    // as the normal one.
    normalX = x;
    normalY = y;
    minimized = 1;
    x = minimizedX;
    y = minimizedY;
}

void CGump::Restore() {
    // Remembers where the small gump was left, so the next Minimize without a new slot returns it
    // there.
    minimizedX = x;
    minimizedY = y;
    minimized = 0;
    x = normalX;
    y = normalY;
    if (slotX || slotY) {
        // The slot is given up for other gumps; with automatic arranging the next Minimize looks
        // for one again.
        FreeMinimizedSlot(slotX, slotY);
        slotX = slotY = 0;
    }
}

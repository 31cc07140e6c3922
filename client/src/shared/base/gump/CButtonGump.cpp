/*
 * Implements a button that chooses its art by state and reports clicks to its parent gump. The
 * mouse methods change curFrame and buttonDown and call Report, which stores the button id in the
 * parent and invokes the callback on it; Draw then shows the matching art. A callback may delete
 * the parent and this button with it, so nothing after Report may touch a member unless the button
 * is known to be alive.
 */
#include "gump/CButtonGump.h"

#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/SpanOps.h"

#include <algorithm>
#include <functional>

namespace {
constexpr int kDisabledHue = 960;
}

CButtonGump::CButtonGump(int bx, int by, CGump*, int m, int firstFrame, GumpButtonCallback cb, int normal,
                         int pressed, int g)
    : mode(m), pressedArt(pressed), group(g), callback(cb) {
    name = "Button gump";
    x = normalX = minimizedX = bx;
    y = normalY = minimizedY = by;
    artId = normal;
    GetGumpArtSize(normal, &width, &height);
    // Normal art without a size leaves the button to take its size from the pressed art.
    if (width <= 0 || height <= 0) GetGumpArtSize(pressed, &width, &height);
    pitch = width;
    curFrame = firstFrame;
    numFrames = 2;
    frames = frameTable;
}

CButtonGump::CButtonGump(int left, int top, int right, int bottom, CGump*, int m, int firstFrame,
                         GumpButtonCallback cb, int g)
    : mode(m), group(g), callback(cb) {
    name = "Button gump";
    x = normalX = minimizedX = left;
    y = normalY = minimizedY = top;
    // The inclusive width is rounded up to an even number: 10..14 is 5 columns and gives 6, while
    // 10..13 gives 4.
    width = (right - left + 2) & ~1;
    height = bottom - top + 1;
    pitch = width;
    artId = 0;
    // A hot spot has no art to test pixels against, so its whole rectangle counts as a hit.
    shapedHit = 0;
    curFrame = firstFrame;
    numFrames = 2;
    frames = frameTable;
}

CButtonGump::~CButtonGump() {
    for (GumpFrame& f : frameTable) {
        FreeBMP(f.pBMP);
        f.pBMP = nullptr;
    }
    // frameTable is a member, so the pointer to it is cleared before the base destructor runs.
    frames = nullptr;
}

void CButtonGump::SetOwnBitmaps(BMP* normal, BMP* pressed) {
    // The old bitmaps are freed before the new ones are stored, so the caller must not pass in a
    // bitmap the button already holds.
    for (GumpFrame& f : frameTable) FreeBMP(f.pBMP);
    frameTable[0].pBMP = normal;
    frameTable[1].pBMP = pressed;
    ownBitmap = 1;
}

bool CButtonGump::HitTest(int px, int py) {
    if (!visible) return false;
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    if (!shapedHit || ownBitmap) return true;
    return GetGumpArtPixel(artId, px, py) != 0;
}

void CButtonGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    if (ownBitmap) {
        CGump::Draw(dirty);
        return;
    }
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : nullptr;
    if (!back) return;
    ClipRect r = ScreenRect();
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    int art = 0;
    // The pressed frame wins over hover, and blinking replaces only the normal art. A button with
    // artId 0 shows nothing unless it is pressed or hovered with art for that.
    if (curFrame == 1) art = pressedArt;
    else if (hovered && hoverArt && !disabled) art = hoverArt;
    else if (artId == 0) art = 0;
    else if (blinkArt && blinkOn) art = blinkArt;
    else art = artId;
    if (art <= 0) return;
    GumpRowOp op = SpanCopyTransparent;
    if (disabled && (art == artId || art == pressedArt)) {
        drawHue = kDisabledHue - 1;
        op = SpanHueTransparent;
    }
    DrawGumpArtClipped(op, art, clip, r.left, r.top, back, screenWidth, screenHeight);
}

void CButtonGump::Report() {
    // The id is stored first so that the callback can read which button was pressed.
    if (parent && reportsId) parent->pressedButtonId = buttonId;
    if (parent && callback) std::invoke(callback, *parent);
}

void CButtonGump::OnLButtonDown(int, int) {
    if (parent) {
        parent->BringToFront(0);
        parent->childPressed = 0;
    }
    buttonDown = 1;
    if (disabled) return;
    if (mode == 0) {
        curFrame = 1;
    } else if (mode == 2) {
        curFrame = 1;
        // Set before Report, which may destroy the button. Five ticks count it down to 0, and
        // reports repeat from the sixth tick on.
        repeatDelay = 5;
        Report();  // may delete the owner, and this button with it
    }
}

void CButtonGump::OnLButtonUp(int, int) {
    buttonDown = 0;
    // The capture is released before the disabled test, so a button disabled while held does not
    // keep the mouse.
    MouseManager::SetCapture(nullptr);
    if (parent) parent->childPressed = 0;
    if (disabled) return;
    if (mode == 0) {
        curFrame = 0;
        Report();
    } else if (mode == 1) {
        curFrame = curFrame ? 0 : 1;
        CGump* owner = parent;
        Report();
        // The callback may have closed the owner; only a living owner hears of the change.
        if (owner && MemoryManager::isLive(this) && parent == owner) owner->OnChildChanged(this);
    } else {
        curFrame = 0;
    }
}

void CButtonGump::OnRButtonDown(int px, int py) {
    if (parent) parent->OnRButtonDown(px, py);
}

void CButtonGump::OnRButtonUp(int px, int py) {
    if (parent) parent->OnRButtonUp(px, py);
}

void CButtonGump::OnMouseOver(int, int) {
    hovered = 1;
    RestoreDefaultCursor(0);
}

void CButtonGump::OnMouseTick() {
    if (!buttonDown || mode != 2 || disabled) return;
    if (repeatDelay > 0) {
        --repeatDelay;
        return;
    }
    Report();
}

void CButtonGump::Update() {
    ++blinkCounter;
    blinkOn = 0;
    // With the defaults 10 and 1, counts 1 to 10 are off and 11 and 12 are on; 12 also resets the
    // counter, giving a cycle of 12 updates.
    if (blinkCounter > blinkOffTicks) {
        blinkOn = 1;
        if (blinkCounter > blinkOffTicks + blinkOnTicks) blinkCounter = 0;
    }
}

/*
 * Turns drags of a thumb into clamped places on its track and reports them to the parent. A press
 * stores the grab point, drags keep that point under the pointer, and the release ends the drag;
 * both drag and release send Position() with Range(). SetPosition works the other way, from an
 * index to a place, and reports nothing.
 */
#include "gump/CThumbGump.h"

#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/SpanOps.h"

#include <algorithm>

CThumbGump::CThumbGump(int tx, int ty, int isVertical, int trackEnd, int art) : vertical(isVertical) {
    name = "Thumb gump";
    x = normalX = minimizedX = tx;
    y = normalY = minimizedY = ty;
    artId = art;
    GetGumpArtSize(art, &width, &height);
    pitch = width;
    minX = maxX = tx;
    minY = maxY = ty;
    // The max keeps maxY from falling below minY, which std::clamp requires; a track shorter than
    // the art gives a range of 0.
    if (vertical) maxY = std::max(ty, trackEnd - height);
    else maxX = std::max(tx, trackEnd - width);
}

void CThumbGump::SetPosition(int index, int count) {
    if (count <= 0) return;
    // With minY 20, maxY 84 and count 10, index 5 gives 20 + 325 / 10 = 52; index 10 gives 85,
    // clamped to 84.
    if (vertical) y = std::clamp(minY + index * (maxY - minY + 1) / count, minY, maxY);
    else x = std::clamp(minX + index * (maxX - minX + 1) / count, minX, maxX);
}

bool CThumbGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CThumbGump::Draw(const ClipRect& dirty) {
    if (!visible || !CGumpManager::passBackBuffer) return;
    const ClipRect r = ScreenRect();
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    const int art = hovered && hoverArt ? hoverArt : artId;
    DrawGumpArtClipped(SpanCopyTransparent, art, clip, r.left, r.top, CGumpManager::passBackBuffer, screenWidth,
                       screenHeight);
}

void CThumbGump::OnLButtonDown(int px, int py) {
    dragging = 1;
    pressX = px;
    pressY = py;
}

void CThumbGump::OnDrag(int px, int py) {
    if (!dragging) return;
    // Pointer coordinates are relative to the thumb. Across the track min equals max, so the clamp
    // cancels sideways movement.
    const int wantX = std::clamp(x + px - pressX, minX, maxX);
    const int wantY = std::clamp(y + py - pressY, minY, maxY);
    if (wantX != x || wantY != y) MoveBy(wantX - x, wantY - y, 1);
    if (parent) parent->OnThumbMove(Position(), Range(), this);
}

void CThumbGump::OnLButtonUp(int, int) {
    dragging = 0;
    MouseManager::SetCapture(nullptr);
    if (parent) parent->OnThumbRelease(Position(), Range(), this);
}

void CThumbGump::OnRButtonDown(int px, int py) {
    if (parent) parent->OnRButtonDown(px, py);
}

void CThumbGump::OnRButtonUp(int px, int py) {
    if (parent) parent->OnRButtonUp(px, py);
}

void CThumbGump::OnMouseOver(int, int) {
    hovered = 1;
    RestoreDefaultCursor(0);
}

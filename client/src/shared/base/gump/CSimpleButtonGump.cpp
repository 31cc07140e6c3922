/*
 * Runs a three-state button that paints its art straight into the back buffer. The mouse handlers
 * only change the pressed and hovered flags and mark the button's rectangle dirty; the next Draw
 * then picks the art from those flags. A release is what reaches the listener.
 */
#include "gump/CSimpleButtonGump.h"

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

CSimpleButtonGump::CSimpleButtonGump() { name = "Simple button"; }

CSimpleButtonGump::CSimpleButtonGump(int normal, int hover, int pressedArtId, CSliderListener* l, int id)
    : listener(l), buttonId(id), pressedArt(pressedArtId), hoverArt(hover), normalArt(normal) {
    name = "Simple button";
    Redraw();
}

void CSimpleButtonGump::Redraw() {
    GetGumpArtSize(normalArt, &width, &height);
    // Rounds the width up to a multiple of 8: 61 becomes 64, and 64 stays 64.
    pitch = (width + 7) & ~7;
}

int CSimpleButtonGump::StateArt() const { return pressed ? pressedArt : hovered ? hoverArt : normalArt; }

void CSimpleButtonGump::Draw(const ClipRect& dirty) {
    if (!visible || !CGumpManager::passBackBuffer) return;
    const ClipRect r = ScreenRect();
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    DrawGumpArtClipped(SpanCopyTransparent, StateArt(), clip, r.left, r.top, CGumpManager::passBackBuffer,
                       screenWidth, screenHeight);
}

bool CSimpleButtonGump::HitTest(int px, int py) { return px > 0 && py > 0 && px < width && py < height; }

namespace {
void Repaint(CGump& g) { DirtyRect(g.ScreenRect()); }
}  // namespace

void CSimpleButtonGump::OnLButtonDown(int, int) {
    pressed = 1;
    Repaint(*this);
}

void CSimpleButtonGump::OnLButtonUp(int, int) {
    pressed = 0;
    Repaint(*this);
    // The flag and the capture are cleared before the listener is called, so it finds the button
    // at rest.
    MouseManager::SetCapture(nullptr);
    // Wherever the pointer is: a release outside the button still reports.
    if (listener) listener->OnSliderChanged(buttonId);
}

void CSimpleButtonGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    // Repaints only on entering; further moves find the flag already set.
    if (hovered) return;
    hovered = 1;
    Repaint(*this);
}

void CSimpleButtonGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    if (!hovered) return;
    hovered = 0;
    Repaint(*this);
}

#pragma once
#include <cstdint>

#include "render/Bmp.h"

// The world view is repainted by dirty rectangles: whatever changes the picture reports the
// area it touched, and each frame repaints exactly those areas. All rectangles are in view
// coordinates, right and bottom exclusive.

constexpr int kDirtyRectLimit = 256;
constexpr int kLargeDirtyRectLimit = 1024;

// Pairwise disjoint; none crosses the ring's wrap.
extern ClipRect dirtyRects[kLargeDirtyRectLimit];
extern int32_t dirtyRectCount;
// Raises the list's limit from 256 to 1024 (while preview pieces are taken away).
extern uint8_t largeDirtyList;
// The whole view is dirty; further reports are ignored until the next repaint.
extern int32_t fullRedrawPending;
extern ClipRect wholeViewRect;
// The view's zero point in world pixels (set by the player's movement).
extern int32_t viewScreenOffsetX;
extern int32_t viewScreenOffsetY;
// How many whole-view redraws were started (diagnostics and tests).
extern int wholeViewDirtyCount;

void DirtyRect(const ClipRect* r);
inline void DirtyRect(const ClipRect& r) { DirtyRect(&r); }
// Adds one rectangle that does not cross the wrap, keeping the list disjoint.
void DirtyRect_Internal(const ClipRect* r);
// Moves the picture dx pixels right and dy down through the ring; dirties the exposed strips.
void ScrollView(int dx, int dy);
// Clears the view to black and marks it all dirty (not while a whole redraw is pending or the
// death fade runs).
void DirtyWholeView();
// The same even when a whole redraw is pending.
void ForceDirtyWholeView();
// Repaints the dirty rectangles (once per drawn frame).
void RenderView();
// Empties the list and the pending flag without drawing (tests and resets).
void ClearDirtyRects();

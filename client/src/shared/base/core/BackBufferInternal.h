#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/Display.h"

// HueSpanGreyPixels with the hue's 32 colours given directly (null: greys are copied as they
// are).
void HueSpanGreyPixelsWith(uint16_t* dst, const uint16_t* src, int count, const uint16_t* colours);

// Presents a w x h buffer from ring offset d: to the window (or the full-screen device
// context) in the buffer's format, or to the full-screen surface, converting to 5-6-5 when the
// surface is 5-6-5 and the buffer is not. False when there is nothing to present to.
// With changed given, nothing outside those rectangles (screen coordinates) differs from the
// last frame presented.
bool PresentRing(nvplatform::Display* display, const uint16_t* back, int w, int h, bool back565, int ringOffset,
                 bool fullScreen, bool gdiFullScreen, bool surface565, const nvplatform::Rect* changed = nullptr,
                 size_t changedCount = 0);

// The links from the back buffer to the window manager, the view and the cursor
// (BackBufferLinks.cpp).
std::recursive_mutex& BackBufferPresentLock();
void BackBufferDrawCursor();
void BackBufferRestoreCursor();
// Where the cursor changes a w x h frame while it is drawn in (see MouseManager); how many.
int BackBufferCursorRects(nvplatform::Rect out[2], int w, int h);
int BackBufferViewRingOffset();
// After a new back buffer: the save-under buffer is made large enough, the view redrawn.
void BackBufferCreated(int width, int height);
void BackBufferGrowSaveUnder(int width, int height);
void BackBufferMarkWholeViewDirty();
// Makes the back buffer again at the current size (through the window manager).
void BackBufferRecreate();
const uint16_t* BackBufferHueColours(int entry);

#pragma once
#include <cstddef>
#include <cstdint>

// The back buffer stands where the original kept a DIB section: a block of 16-bit pixels with
// its size and the pixel format it was made in.
struct DIB16 {
    int width = 0;
    int height = 0;
    bool is565 = false;
    uint16_t* bits = nullptr;
};

extern DIB16* backBufferBitmap;
extern uint16_t* backBufferBits;
extern uint16_t* viewBufferPixels;
extern int saveUnderBufferSize;
extern int fullScreenActive;
extern uint8_t pageFlipping;
extern uint8_t surfaceIs565;

void CreateBackBuffer();
void DeleteBackBuffer();
// A top-down 16-bit bitmap in the current format (5-6-5 with use565); its pixels start black.
DIB16* CreateDIB16(int width, int height, uint16_t** outPixels);
// Copies a rectangle of a bitmap to the window (the cursor's path). The device context of the
// original is the main window here, so there is no context argument.
void BlitBitmapToDC(int x, int y, int width, int height, const DIB16* bitmap, int sourceX, int sourceY);
void DeleteGdiObject(DIB16* object);

void InitDirectDraw();
void ReleaseDirectDraw();
void PresentFrame();

struct ClipRect;
// The drawing code's account of the frame it draws, so that PresentFrame shows the window only
// what may have changed since the last frame. A frame begun with BeginFrameChanges names every
// place it changes (kind: which screen it draws, the world or the screens outside it); the
// account is trusted when the frame before was such a frame of the same kind, at the same ring
// offset, and nothing else presented in between. Otherwise the whole frame is compared with the
// last one.
void BeginFrameChanges(int kind);
// After the frame: a frame that presented nothing breaks the account.
void EndFrameChanges();
// Screen rectangles the frame changes.
void NoteFrameChanged(const ClipRect& screen);
// Changed in this frame and put back as they were after it (the pixels under a window): they
// change again at the next frame.
void NoteFrameChangedUntilNext(const ClipRect& screen);
void NoteWholeFrameChanged();

// The ring offset d: viewRingOffset - w * gumpOffsetY - gumpOffsetX, brought into [0, w*h).
int ComputeRingOffset(int viewRingOffset, int gumpOffsetX, int gumpOffsetY, int width, int height);

// Copy count back-buffer pixels from srcPos to the surface from the linear position dstPos
// (row dstPos / width, column dstPos % width, rows pitch pixels apart).
void CopyRingSpan(uint16_t* surface, const uint16_t* back, int dstPos, int srcPos, int pitch, int count,
                  int width);
// The same, converting 5-5-5 to 5-6-5 on the way.
void CopyRingSpanTo565(uint16_t* surface, const uint16_t* back, int dstPos, int srcPos, int pitch, int count,
                       int width);
// Presents the whole ring of a w x h buffer from offset d into a surface: two linear pieces.
void CopyRing(uint16_t* surface, int pitch, const uint16_t* back, int width, int height, int d, bool to565);

// Writes a w x h rectangle of screen pixels (top-left x, y) into the back buffer where
// PresentFrame will show it, cutting rows where they pass the ring's end. Cut to the screen.
void WriteScreenRectToRing(const uint16_t* src, int srcPitch, int x, int y, int w, int h);

// Converts count 5-5-5 pixels to 5-6-5, two at a time.
void Convert555To565(uint16_t* dst, const uint16_t* src, int count);

// Copies a span, recolouring the grey pixels with a hue entry (0-based) and leaving the
// destination where the source is 0.
void HueSpanGreyPixels(uint16_t* dst, const uint16_t* src, int count, int hue);

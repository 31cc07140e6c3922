#pragma once
#include <cstddef>
#include <cstdint>

// A 16-bit bitmap as the windows and the fonts keep it: u16 width, u16 height, then
// width x height pixels in rows from the top, all in one block.
struct BMP {
    uint16_t width;
    uint16_t height;

    uint16_t* pixels() { return reinterpret_cast<uint16_t*>(this + 1); }
    const uint16_t* pixels() const { return reinterpret_cast<const uint16_t*>(this + 1); }
    size_t pixelCount() const { return size_t(width) * height; }
};
static_assert(sizeof(BMP) == 4, "pixels follow the two sizes directly");

// A rectangle of pixels; right and bottom are exclusive.
struct ClipRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// One block holding the sizes and the pixels, cleared to 0; freed with FreeBMP.
BMP* CreateBMP(int width, int height);
void FreeBMP(BMP* bmp);
// Every pixel 0 (a null bitmap is left alone).
void ClearBMP(BMP* bmp);

// Line and rectangle primitives on 16-bit bitmaps (coordinates inclusive). Everything is cut
// to the bitmap, so out-of-range coordinates never write outside it.
void BmpFillRect(int x0, int y0, int x1, int y1, uint16_t colour, BMP* bitmap);
void BmpDrawLine(int x0, int y0, int x1, int y1, uint16_t colour, BMP* bitmap);
void BmpLightenLine(int x0, int y0, int x1, int y1, BMP* bitmap);
void BmpCopyLine(int x0, int y0, int x1, int y1, BMP* target, const BMP* source);

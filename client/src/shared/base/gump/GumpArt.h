#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "render/Bmp.h"

// Run-length gump art through the CD/HD cache (index file 11, data file 12). An item's extra
// word holds the width in its high 16 bits and the height in its low 16 bits; its data starts
// with one u32 row offset per row (in u32 units from the start of the data), then each row's
// u32 runs: the 5-5-5 colour in the low 16 bits (0 transparent), the length in the high 16.

// A span operator: copies one decoded row (destination, source, pixel count).
using GumpRowOp = void (*)(uint16_t* destination, const uint16_t* source, int count);

// Width and height of an image; both 0 when it does not exist.
void GetGumpArtSize(int artId, int* width, int* height);
inline int GumpArtWidth(int artId) {
    int w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    return w;
}
inline int GumpArtHeight(int artId) {
    int w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    return h;
}
// The image's item as it is served (its bytes and its extra word); null when it does not exist.
// For callers that keep what they drew from an image and must tell when the image changed.
const uint8_t* GetGumpArtItem(int artId, int32_t* length, int32_t* extra);
// A picture drawn from gump art and kept, for the windows that draw the same one.
struct KeptArtPicture {
    std::vector<uint8_t> source;
    std::shared_ptr<const std::vector<uint16_t>> pixels;
};
// The bitmap cleared and `draw` run on it, or the kept picture copied into it when that was
// drawn from the same: the bitmap's size, the pixel format, `values` (whatever else the drawing
// depends on) and the items of artIds byte for byte. Returns the picture, which is kept unless
// an item has a bad row (drawing reports that each time it is drawn).
std::shared_ptr<const std::vector<uint16_t>> TakeArtPicture(KeptArtPicture& kept, BMP* bitmap,
                                                            std::initializer_list<int> values,
                                                            std::initializer_list<int> artIds,
                                                            const std::function<void(BMP*)>& draw);
// The image's pixels, rows from the top (cut at the row buffer's width, as drawing cuts it);
// false when it does not exist or a row leaves the item.
bool DecodeGumpArt(int artId, std::vector<uint16_t>& pixels, int* width, int* height);
// Draws the image with its top-left corner at (x, y) into a destination of pitch x height
// pixels, cut to it; nothing when the art does not exist.
void DrawGumpArt(GumpRowOp rowOp, int artId, int x, int y, uint16_t* destination, int pitch, int destinationHeight);
// The same, cut also to the clip rectangle (right and bottom exclusive).
void DrawGumpArtClipped(GumpRowOp rowOp, int artId, const ClipRect& clip, int x, int y, uint16_t* destination,
                        int pitch, int destinationHeight);

// The colour of the pixel at column x of row y (5-6-5 when the display runs 5-6-5); 0 when it
// is transparent, outside the image or the art does not exist.
uint16_t GetGumpArtPixel(int artId, int x, int y);

// Tests may serve gump art items from memory instead of the cache (null: back to the cache).
using GumpArtReader = const uint8_t* (*)(int artId, int32_t* length, int32_t* extra);
void setGumpArtReaderForTests(GumpArtReader reader);

// Copies a block of srcWidth x srcHeight pixels with its top-left at (x, y), cut to pitch - x
// columns and destinationHeight - y rows (no cutting at the left or top).
void BlitBuffer16(GumpRowOp rowOp, const uint16_t* source, int srcWidth, int srcHeight, int x, int y,
                  uint16_t* destination, int pitch, int destinationHeight);
// The same, cut on every side to the buffer and the clip rectangle.
void BlitBuffer16Clipped(GumpRowOp rowOp, const uint16_t* source, const ClipRect& clip, int srcWidth, int srcHeight,
                         int x, int y, uint16_t* destination, int pitch, int destinationHeight);

// The frame painters (GumpArtPainters.cpp). Copies of the image cover the whole bitmap from 0, 0.
void TileGumpArt(int artId, BMP* bitmap);
// The image repeated from x to the clip's right edge at y, the last copy cut.
void TileGumpArtHorizontally(int x, int y, int artId, BMP* bitmap, const ClipRect& clip);
// The nine-piece frame (base + 0 .. + 8: corners, edges, centre) over the whole bitmap, with
// the random edge ornaments (base + 11 .. + 18) unless noOrnaments.
void DrawResizePic(int baseArt, BMP* bitmap, int noOrnaments);
// The nine-piece frame in the rectangle x, y, w, h of the bitmap.
void DrawResizePicAt(int x, int y, int w, int h, int baseArt, BMP* bitmap);
// The same, drawing only what falls in the clip rectangle: the cost is that part's.
void DrawResizePicClipped(int x, int y, int w, int h, int baseArt, BMP* bitmap, const ClipRect& clip);
// Left piece (base), middle (base + 1) repeated, right piece (base + 2) flush right, at y = 0.
void DrawThreePieceBar(int baseArt, BMP* bitmap);
// Lightens a strip shaped by the caps base (left) and base + 1 (right) with a solid middle.
void DrawTranslucentHighlight(int x, int y, int width, int baseArt, BMP* bitmap);

#pragma once
#include <cstdint>

#include "render/Bmp.h"
#include "render/SpanOps.h"

struct ArtEntry;

// How an item looks in a window (a container's contents, the drag picture): its run-length
// art, or gump art for the items that windows picture that way, with the span operator and
// draw hue its hue, tile flags and the censoring options ask for.
struct ItemPicture {
    const ArtEntry* art = nullptr;
    int gumpArt = -1;
    int width = 0, height = 0;  // of one copy
    bool doubled = false;       // a stackable pile of more than one: a second copy at +5, +5
    SpanOp op = SpanCopy;
    int drawHue = 0;

    bool Exists() const { return art || gumpArt >= 0; }
    // Its size with the second copy.
    int FullWidth() const { return width + (doubled ? 5 : 0); }
    int FullHeight() const { return height + (doubled ? 5 : 0); }
};

struct ItemLook {
    int graphic = 0;
    int increment = 0;
    int amount = 0;
    uint16_t hue = 0;
    bool hovered = false;     // drawn in the highlight hue 53
    bool byGumpArt = false;   // pictured by gump art (graphic - 11369)
};

ItemPicture PictureOfItem(const ItemLook& look);
// Draws the picture (both copies) with its top-left at x, y into pixels (pitch x rows), cut
// to clip and to the bitmap. The pixels come out in the display's format (5-6-5 when CApp::use565).
void DrawItemPicture(const ItemPicture& picture, int x, int y, uint16_t* pixels, int pitch, int rows,
                     const ClipRect& clip);
// Whether the point (relative to the picture's top-left) hits a pixel of either copy.
bool ItemPictureHit(const ItemPicture& picture, int px, int py);

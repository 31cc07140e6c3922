#pragma once
#include <string>

#include "render/Bmp.h"

class CGump;

// Painting the login screens' pictures into a gump's frame bitmap.
namespace loginpaint {

// A cleared (transparent) bitmap of the gump's size as its frame 0, for a gump made by the full
// constructor with a frame (whose destructor frees it); null for others.
BMP* MakeFrame(CGump& gump);
// The art with its corner at x, y, zero pixels transparent (nothing when it does not exist).
void Art(BMP* bmp, int artId, int x, int y);
// The art repeated over the whole bitmap.
void Tile(BMP* bmp, int artId);
// The nine-piece frame of base .. base + 8 over x, y, w, h: corners, edges repeated (the last
// copy cut), the centre tiled.
void NinePiece(BMP* bmp, int base, int x, int y, int w, int h);
// One line of text with its top at y in the box x .. x + w (cut there with dots when wider;
// centred when centre is set and it fits).
void Text(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, bool centre = false);
// One line as Text, on a plate of light paper (its rim in the rim colour) when the hue's ink
// would not read on the ground it stands on (the bitmap's most common colour under the text).
void ReadableText(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, uint16_t rim);
// A 5-5-5 colour in the display's pixel format (the bitmaps hold that format: 5-6-5 with use565).
uint16_t InDisplayFormat(uint16_t colour555);
// The same, word-wrapped within w.
void WrappedText(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, bool centre = false);

}  // namespace loginpaint

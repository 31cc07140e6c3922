#pragma once
#include "render/Bmp.h"

// Repeats a gump art image along one row of a bitmap from (x, y), one copy after the other,
// while x is not beyond the clip's right edge. Copies that end before that edge are cut only
// to the bitmap; the one that reaches it is cut to the clip rectangle. Pixels of value 0 leave
// the bitmap as it was. Nothing is drawn for a missing image.
void TileGumpArtHorizontally(int x, int y, int artId, BMP* bitmap, const ClipRect& clip);

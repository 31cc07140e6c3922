#pragma once
#include "GumpArtWriter.h"
#include "TileDataWriter.h"

namespace datagen {

// The shop windows (buy 2160, sell 2162), their bills (2161, 2163), the list separator
// (57 left, 58 middle, 59 right), the secure-trade window 2150 with its container panel 82 and
// its accept boxes (2151 off, 2152 off hover, 2153 on, 2154 on hover). The bill's quantity
// buttons are the plus and minus boxes 55 and 56 of the boards.
void AddShopWindowArt(GumpArtWriter& g);

// The vendor's sale container (11000): a container never drawn, whose contents the client keeps
// in the order of their x.
void AddShopTiles(TileDataWriter& t);

}  // namespace datagen

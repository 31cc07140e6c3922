#pragma once
#include <cstdint>

#include "GumpArtWriter.h"
#include "IndexedFileWriter.h"
#include "TileDataWriter.h"

namespace datagen {

// The spellbook window's art, legible for a person: the open book 2220 (370 x 200, pages over
// 48-190 and 208-356 across, 4-172 down), the last-spell ribbons 2221-2224, the eight circle
// tabs 2225-2232 (numbered), the closed book 2234 shown while minimised, the page corners 2235
// and 2236, and the 64 spell icons 2240-2303 (the circle's colour with the spell's initials).
void AddSpellbookArt(GumpArtWriter& g);

// The spellbook item (a container whose contents are its spells) in art.mul and tiledata.mul.
namespace spellbookItems {
constexpr uint16_t kSpellbook = 0x0EFA;
}  // namespace spellbookItems
void AddSpellbookItemArt(IndexedFileWriter& art);
void AddSpellbookTiles(TileDataWriter& tiles);

}  // namespace datagen

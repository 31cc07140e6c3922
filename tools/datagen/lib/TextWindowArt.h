#pragma once
#include "GumpArtWriter.h"
#include "IndexedFileWriter.h"
#include "TileDataWriter.h"

namespace datagen {

// The art of the text windows: the open book (510) and its page corners (511, 512), the
// parchment scroll of the journal, profile and board message windows (2080-2083) with the
// journal's title (2090) and minimised forms (2096, 2516), the profile's dividers (92-97), the
// bulletin board (2170) with its line icon (5411), thread markers (5401, 55, 56) and the
// message window's title and buttons (2179-2182), and the edit lists' arrows (2435, 2437).
void AddTextWindowArt(GumpArtWriter& g);

// The items the test shard's text windows belong to: two books and a bulletin board (a
// container whose contents are its messages), in art.mul and tiledata.mul.
namespace textitems {
constexpr uint16_t kBook = 0x0FF0;
constexpr uint16_t kDiary = 0x0FEF;
constexpr uint16_t kBoard = 0x1E5E;
constexpr uint16_t kMessage = 0x0EB0;
}  // namespace textitems
void AddTextWindowItemArt(IndexedFileWriter& art);
void AddTextWindowTiles(TileDataWriter& tiles);

}  // namespace datagen

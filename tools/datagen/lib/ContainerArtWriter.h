#pragma once
#include "ArtWriter.h"
#include "GumpArtWriter.h"
#include "TileDataWriter.h"

namespace datagen {

// The items the test shard puts into the player's backpack, a pouch and the chest.
namespace containerItems {
constexpr uint16_t kPouch = 0x0E79;   // container (window art 61)
constexpr uint16_t kRuby = 0x0F13;    // a red gem
constexpr uint16_t kDagger = 0x0F52;  // wearable in the hand (layer 1)
constexpr uint16_t kCoins = 0x0EED;   // the install's gold coins (stackable)
constexpr uint16_t kArrows = 0x0F3F;  // the install's arrows (stackable)
}  // namespace containerItems

// The container windows' gump art, legible for a person: the backpack window 60 (its items in
// 44,65 - 186,159, a minimise knob at 103,161 - 123,180) and its minimised bag 80, the pouch
// window 61 (29,34 - 137,128), the chest window 73 (18,105 - 162,178), the blink pictures 69
// and 70 of the plain window 9, and the amount chooser 2140 with its slider thumb 2117/2118
// and OK button 2141/2142.
void AddContainerArt(GumpArtWriter& g);
// The items' art: a pouch, a ruby, a dagger, coins (one, a few, a heap) and arrows, each its
// own shape and colour.
void AddContainerItemArt(IndexedFileWriter& art);
// Their tiledata records.
void AddContainerItemTiles(TileDataWriter& t);

}  // namespace datagen

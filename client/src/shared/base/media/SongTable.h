#pragma once

// The song table: the file names of the 49 songs under "music\", by song id. 8 is the title song,
// 42 the death song, 38 to 40 the war pool and 0 to 8 the peace pool.
constexpr int kSongCount = 49;
inline constexpr const char* kSongNames[kSongCount] = {
    "meadow.mid",   "hills.mid",    "forest.mid",   "river.mid",    "harbor.mid",   "village.mid",  "market.mid",
    "chapel.mid",   "title.mid",    "tavern.mid",   "caves.mid",    "dungeon1.mid", "dungeon2.mid", "crypt.mid",
    "swamp.mid",    "desert.mid",   "snowfld.mid",  "jungle.mid",   "ruins.mid",    "castle.mid",   "keep.mid",
    "tower.mid",    "library.mid",  "garden.mid",   "orchard.mid",  "mill.mid",     "mine.mid",     "forge.mid",
    "docks.mid",    "sea.mid",      "island.mid",   "night.mid",    "dawn.mid",     "dusk.mid",     "festival.mid",
    "dance.mid",    "lament.mid",   "march.mid",    "battle1.mid",  "battle2.mid",  "battle3.mid",  "victory.mid",
    "death.mid",    "shrine.mid",   "temple.mid",   "voyage.mid",   "credits.mid",  "lullaby.mid",  "finale.mid",
};

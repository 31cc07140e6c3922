#pragma once
#include <string>
#include <vector>

namespace datagen {

// The seventeen data files the CD/HD cache maps (map, statics, art, anim, sound, textures,
// gumps, multis, skills with their index files) with small synthetic contents, and
// verdata.mul. Every file gets at least one item, so that each one maps. Writers of richer
// contents for one pair (e.g. gump art) run after this and replace that pair.
bool WriteCacheDataFiles(const std::string& dir);
// verdata.mul: land art 7 in red, and the arrow's tiledata record with these changes.
bool WriteVerdata(const std::string& dir);
constexpr unsigned kPatchedArrowFlag = 0x00800000u; // a light source
constexpr int kPatchedArrowWeight = 77;

// Land art: a 44 x 44 diamond of 1012 pixels in one colour (rows of 2, 4, ... 44, 44, ... 2).
std::vector<uint8_t> MakeLandTileArt(uint16_t colour);

// The settings file that points the client at an install folder (ExePath).
bool WriteInstallSettings(const std::string& settingsPath, const std::string& installDir);

} // namespace datagen

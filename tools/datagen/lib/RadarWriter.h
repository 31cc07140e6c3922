#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GumpArtWriter.h"

namespace datagen {

// radarcol.mul: 65536 little-endian 5-5-5 colours; entries below 0x4000 are land ids, entry
// 0x4000 + g static graphic g. The install's table colours every land and static id the
// synthetic world and its multis use.
std::vector<uint16_t> InstallRadarColors();
bool WriteRadarColors(const std::string& dir);

// The radar frames 5010 (200 x 200) and 5011 (300 x 300): a frame around a diamond window of
// the key colour 0x421 where the turned map is drawn; the corners outside are transparent.
void AddRadarArt(GumpArtWriter& g);
// A guide arrow (gump arts 4500 to 4507) pointing in the view the way its map directions run.
std::vector<uint16_t> PointerArrowPixels(int art, int size);
// The pixels of a radar frame of size x size (rows from the top).
std::vector<uint16_t> RadarFramePixels(int size);

}  // namespace datagen

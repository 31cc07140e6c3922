#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GumpArtWriter.h"

namespace datagen {

// mzezudap.rle: the world's land outline, one pixel per cell over 5120 x 4096 (water and the
// unwritten map are empty), as runs of at most 127 pixels, bit 7 set for land.
std::vector<uint8_t> CourseMapRle();
bool WriteCourseMapRle(const std::string& dir);

// The course map window's art: the edit toggle 5016/5017, the clear button 5018, the pin 5020,
// the compass corner 5021 and the parchment frame 5170-5178.
void AddCourseMapArt(GumpArtWriter& g);

}  // namespace datagen

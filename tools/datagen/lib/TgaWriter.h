#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// A true-colour TGA (no colour map). Pixels are given in rows from the top and stored
// bottom-up as the format has them. 24-bit pixels are 0xRRGGBB; 16-bit ones are stored as
// given. With `rle` the image type is 10 and each row is packed on its own; else type 2.
std::vector<uint8_t> EncodeTga24(int width, int height, const std::vector<uint32_t>& rgb, bool rle,
                                 const std::string& id = "");
std::vector<uint8_t> EncodeTga16(int width, int height, const std::vector<uint16_t>& pixels, bool rle,
                                 const std::string& id = "");

} // namespace datagen

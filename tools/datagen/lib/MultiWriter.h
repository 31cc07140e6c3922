#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One 12-byte record of a multi item in multi.mul: graphic, offsets from the multi's cell,
// flags (1 = a component the client places).
struct MultiPart {
    uint16_t graphic;
    int16_t dx, dy, dz;
    uint32_t flags;
};

// The multis of the synthetic install.
constexpr int kHouseMultiId = 0;
constexpr int kBoatMultiId = 1;
// The house multi stands for the world's house when its centre is at this cell.
constexpr int kHouseMultiX = 1036, kHouseMultiY = 1048;

// The bytes of one multi item.
std::vector<uint8_t> MultiItemBytes(const std::vector<MultiPart>& parts);
// The world's house as a multi around (kHouseMultiX, kHouseMultiY): a first record (the
// multi's own sign graphic, flags 0), then floor, walls, stairs and roof with flags 1.
std::vector<MultiPart> HouseMultiParts();
// A small boat: deck, rails, a mast.
std::vector<MultiPart> BoatMultiParts();
// Writes multi.idx and multi.mul (house and boat) into dir. False on failure.
bool WriteMultiFiles(const std::string& dir);

} // namespace datagen

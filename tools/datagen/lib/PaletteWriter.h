#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// palette.mul: 256 x {r, g, b}. The synthetic palette is a 6x6x6 colour cube followed by a
// grey ramp.
std::vector<uint8_t> MakePaletteMul();
bool WritePaletteMul(const std::string& path);

// animinfo.mul: 1000 bodies x {i8 first, i8 second} (frames per cell step of the two gaits).
std::vector<uint8_t> MakeAnimInfoMul();
bool WriteAnimInfoMul(const std::string& path);

// Writes bytes to a file; false (with a line on stderr) when it cannot.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace datagen

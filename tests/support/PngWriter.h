#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nvtest {

// Writes 16-bit pixels (5-5-5, or 5-6-5 with is565) as an 8-bit RGB PNG; false on failure.
bool WritePng16(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height, bool is565);

} // namespace nvtest

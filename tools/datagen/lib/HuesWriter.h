#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "VerdataWriter.h"

namespace datagen {

// One record of hues.mul (the same 88 bytes as a hue entry of a verdata hue group).
using HueRecord = VerdataWriter::HueEntry;

// hues.mul: 375 blocks, each a 4-byte header and 8 records; 3000 records in all (missing ones
// are written as zeros).
std::vector<uint8_t> EncodeHuesMul(const std::vector<HueRecord>& entries, uint32_t blockHeader = 0);

// Synthetic hues: entry 0 a grey ramp, the others ramps from dark to light around the colour
// wheel, in several saturations; hue 902 (the windows' text) a teal ink that reads on light and
// dark panels.
std::vector<HueRecord> MakeClientHues();
bool WriteHuesMul(const std::string& path);
bool WriteHueFiles(const std::string& dir);

} // namespace datagen

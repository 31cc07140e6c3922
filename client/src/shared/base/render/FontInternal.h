#pragma once
#include <cstdint>

// The 32 colours of hue entry `entry` (counted from 0) of the hue table, or null when there is
// no such entry.
const uint16_t* FontHueColours(int entry);
// Shows the "Missing Font!" box.
void FontShowMissingFontBox();

/*
 * Keeps two 3 x 3 pictures, row by row, and passes the caller's pixels on to the CDumbGump
 * constructor.
 */
#include "world/CWeatherGump.h"

const uint16_t CWeatherGump::kRainPixels[kSize * kSize] = {421, 30, 30, 421, 30, 421, 30, 30, 421};
const uint16_t CWeatherGump::kSnowPixels[kSize * kSize] = {30, 32767, 30, 32767, 32767, 32767, 30, 32767, 30};

CWeatherGump::CWeatherGump(int x, int y, const uint16_t* pixels)
    : CDumbGump(x, y, nullptr, kSize, kSize, 0, pixels, -1) {}

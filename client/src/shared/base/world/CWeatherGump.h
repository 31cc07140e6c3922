#pragma once
#include <cstdint>

#include "gump/CDumbGump.h"

// One rain drop or snow flake: a 3 x 3 picture placed in the game area, moved by the weather.
class CWeatherGump : public CDumbGump {
public:
    static constexpr int kSize = 3;
    static const uint16_t kRainPixels[kSize * kSize];
    static const uint16_t kSnowPixels[kSize * kSize];

    CWeatherGump(int x, int y, const uint16_t* pixels);

    bool IsGameAreaRelative() const override { return true; }

    int32_t life = 0; // updates until it is thrown anew
    int32_t dx = 0;   // pixels moved left per update
    int32_t dy = 0;   // pixels moved down per update
};

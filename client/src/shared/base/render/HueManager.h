#pragma once
#include <cstdint>

// One hue: 32 colours from dark to light, the range of the table it came from and its name.
struct HueEntry {
    uint16_t colors[32];
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20];
};

// Holds the hue table. Until hues.mul is read, every entry is a grey ramp.
class HueManager {
public:
    static constexpr int kHueCount = 3000;
    static void startup();
    static inline HueEntry hueTable[kHueCount] = {};
    static inline int started = 0;
};

#include "render/LightTables.h"

uint8_t lightLevelTable[32][32];

void BuildLightTables() {
    for (int k = 0; k < 32; ++k)
        for (int c = 0; c < 32; ++c) lightLevelTable[k][c] = uint8_t(c * (32 - k) / 32);
}

namespace {
struct Init {
    Init() { BuildLightTables(); }
} init;
} // namespace

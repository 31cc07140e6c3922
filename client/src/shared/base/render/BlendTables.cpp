/*
 * Precomputes the channel results of the blend modes and the grey level of each 16-bit pixel, so
 * drawing code can look them up. A static object fills the tables during program start.
 */
#include "render/BlendTables.h"

#include <algorithm>

uint16_t blendTables[8][32][32];
uint8_t greyLevelTable[65536];

void BuildBlendTables() {
    for (int d = 0; d < 32; ++d) {
        for (int s = 0; s < 32; ++s) {
            // The product scaled back to 0..30. With s = 20 and d = 10 it is 6, so mode 3 caps 36
            // at 31, mode 4 gives 21 and mode 5 gives 13.
            const int p = (s * d) >> 5;
            blendTables[0][d][s] = uint16_t(s);
            blendTables[1][d][s] = uint16_t(p);
            blendTables[2][d][s] = uint16_t(std::min(s + d, 31));
            blendTables[3][d][s] = uint16_t(std::min(s + d + p, 31));
            blendTables[4][d][s] = uint16_t(std::min(((s + d) >> 1) + p, 31));
            blendTables[5][d][s] = uint16_t(std::min(((s + d) >> 2) + p, 31));
            blendTables[6][d][s] = uint16_t(std::max(d - s, 0));
            blendTables[7][d][s] = uint16_t(std::max(s - d, 0));
        }
    }
    for (int p = 0; p < 65536; ++p)
        greyLevelTable[p] = uint8_t((((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31)) / 3);
}

namespace {
struct Init {
    Init() { BuildBlendTables(); }
} init;
} // namespace

/*
 * Builds the darkening tables during static initialization and maps light graphics to colour
 * codes. The light pass and the land triangles index lightLevelTable by darkness first;
 * lightChannelTables holds the same products indexed by channel value first, already shifted for
 * combining into pixels.
 */
#include "render/LightTables.h"

#include "render/GraphicManager.h"

uint8_t lightLevelTable[32][32];
int32_t lightChannelTables[3][32][32];

// Each curve ignores weak shape values and then rises: this one is 0 up to index 7, lightCurve16
// up to 15 and lightCurve24 up to 23.
const int32_t lightCurve8[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1,  1,  2,  2,  3,  3,  4,  4,
                                 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
const int32_t lightCurve16[32] = {0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                  1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
const int32_t lightCurve24[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Darkness 0 keeps a channel unchanged, and 31 turns even 31 into 31 * 1 / 32 = 0. The pixel
// shifts are read here, so a later change to them reaches the tables only through another call.
void BuildLightTables() {
    for (int k = 0; k < 32; ++k)
        for (int c = 0; c < 32; ++c) {
            const int v = c * (32 - k) / 32;
            lightLevelTable[k][c] = uint8_t(v);
            lightChannelTables[0][c][k] = v;
            lightChannelTables[1][c][k] = v << pixelRedShift;
            lightChannelTables[2][c][k] = v << pixelGreenShift;
        }
}

namespace {
struct Init {
    Init() { BuildLightTables(); }
} init;

// Both ends are inclusive: 3632 gives code 62 and 3633 gives 40.
struct ColorRange {
    int first, last, code;
};
// Disjoint; the first match wins.
constexpr ColorRange lightColorRanges[] = {
    {4012, 4012, 30},    {2555, 2580, 30},    {4017, 4017, 60},    {6522, 6569, 60},    {6571, 6582, 60},
    {5703, 5703, 61},    {6217, 6224, 61},    {6227, 6234, 61},    {6587, 6587, 40},    {7979, 7979, 40},
    {3633, 3635, 40},    {2581, 2601, 666},   {2842, 2856, 666},   {3553, 3562, 31},    {4846, 4941, 31},
    {12394, 12955, 31},  {13371, 13420, 31},  {13639, 13644, 31},  {14732, 14751, 31},  {15911, 15930, 31},
    {7885, 7890, 1},     {14612, 14633, 1},   {15874, 15883, 1},   {8148, 8148, 2},     {3948, 3948, 2},
    {3629, 3632, 62},    {3676, 3690, 6},     {14662, 14692, 6},   {14695, 14714, 6},
};
} // namespace

// Entries listed with 666 give the same result as a graphic that matches no range.
int LightColorCode(int graphic) {
    for (const ColorRange& r : lightColorRanges)
        if (graphic >= r.first && graphic <= r.last) return r.code;
    return 666;
}

#pragma once
#include <cstdint>

// Row k (darkness 0..31), byte c (channel 0..31): c (32 - k) / 32. Built before anything runs.
extern uint8_t lightLevelTable[32][32];
// [0][c][k] = c (32 - k) / 32; [1] the same shifted into the red place, [2] into the green
// place (the radar map darkens whole pixels with them).
extern int32_t lightChannelTables[3][32][32];
// Response curves of the coloured lights, indexed by the shape value.
extern const int32_t lightCurve8[32];
extern const int32_t lightCurve16[32];
extern const int32_t lightCurve24[32];
void BuildLightTables();

// Colour code of a light source graphic in the coloured pass (666, plain white, when listed
// nowhere).
int LightColorCode(int graphic);

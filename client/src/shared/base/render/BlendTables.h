#pragma once
#include <cstdint>

// The channel blend tables of the render modes 1..7, [destination channel][source channel]
// (entry 0 is unused: mode 0 is opaque). Built before anything runs.
extern uint16_t blendTables[8][32][32];
// For every 5-5-5 pixel, (r + g + b) / 3 of its channels.
extern uint8_t greyLevelTable[65536];
void BuildBlendTables();

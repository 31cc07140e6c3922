#pragma once
#include <cstdint>

// Row k (darkness 0..31), byte c (channel 0..31): c (32 - k) / 32. Built before anything runs.
extern uint8_t lightLevelTable[32][32];
void BuildLightTables();

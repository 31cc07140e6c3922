#pragma once
#include <cstdint>

// One macro of the list that starts at CApp::firstMacro: the key that runs it with its Ctrl,
// Alt and Shift settings.
class CMacro {
public:
    uint32_t key = 0;
    uint8_t ctrl = 0;
    uint8_t alt = 0;
    uint8_t shift = 0;
    CMacro* next = nullptr;
};

// The macro run last (index from 0) and how many runs were asked for, for tests.
extern int lastMacroRun;
extern int macroRuns;

#pragma once
#include <cstdint>

class CGump;

// What every simple movable dialog does with the mouse: a press (optionally raising it) starts
// moving from the point, a drag moves it by the pointer's offset kept on screen, a release
// stops and lets the capture go.
void DialogPress(CGump* dialog, int32_t& moving, int x, int y, bool raise);
void DialogDrag(CGump* dialog, int32_t moving, int x, int y);
void DialogRelease(int32_t& moving);

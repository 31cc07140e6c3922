#pragma once
#include <cstdint>

#include "render/Bmp.h"

// The angle arithmetic of effects: 256 steps a turn, pi radians are 128 steps.
// The step of an angle in radians, truncated toward zero (callers take it modulo 256).
int EffectAngleIndex(double radians);
// sin and cos of angle step a & 0xFF, times 65536, truncated toward zero.
int32_t EffectAngleSin(int a);
int32_t EffectAngleCos(int a);
// Replaces r by the bounds of its rotation by angle step a about its centre.
void EffectRotateRectBounds(int a, ClipRect& r);

/*
 * Thin wrappers over the rotation code; the mask takes steps outside 0-255, so -1 reads entry 255.
 */
#include "world/EffectGeometry.h"

#include "render/RotatedBlit.h"

int EffectAngleIndex(double radians) { return RadiansToAngleIndex(float(radians)); }
int32_t EffectAngleSin(int a) { return angleSin[a & 0xFF]; }
int32_t EffectAngleCos(int a) { return angleCos[a & 0xFF]; }
void EffectRotateRectBounds(int a, ClipRect& r) { RotateRectBounds(a & 0xFF, &r); }

#pragma once
#include "render/Bmp.h"

// The light pass over one repainted rectangle (view coordinates, through the current back
// buffer base). Least form until lighting is built: the picture stays at full light, written
// out as 5-6-5 when the back buffer is 5-6-5.
void MonochromeLightPass(const ClipRect& rect);
void ColoredLightPass(const ClipRect& rect);

#pragma once
#include "render/Bmp.h"

// The gump art of a container's window by the container's item graphic (9 for any other).
int GetContainerGumpId(int graphic);
// The area in which a container window's items lie, in its coordinates (0, 0, 200, 200 for an
// art id that is not a container's).
void GetContainerItemArea(int artId, ClipRect* area);

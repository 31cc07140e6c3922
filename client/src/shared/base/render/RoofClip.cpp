#include "render/RoofClip.h"

int roofClipUpdates = 0;
void UpdateRoofClipLevel() { ++roofClipUpdates; }

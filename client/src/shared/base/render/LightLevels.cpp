/*
 * Both levels start at full light; AmbientDarkness subtracts the second from the first.
 */
#include "render/LightLevels.h"

int globalLightLevel = 0;
int personalLightLevel = 0;

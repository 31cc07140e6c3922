#pragma once

// Darkness levels of the light pass: 0 is full light, 31 the darkest.
extern int globalLightLevel;
extern int personalLightLevel;

/*
 * Storage for the ring origin; index, column and row all start at zero.
 */
#include "render/ViewRing.h"

int viewRingOffset = 0;
int viewRingX = 0;
int viewRingY = 0;

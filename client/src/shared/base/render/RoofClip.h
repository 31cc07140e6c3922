#pragma once

// Recomputes which roofs are clipped over the player (least form until roof clipping is built).
void UpdateRoofClipLevel();
extern int roofClipUpdates;

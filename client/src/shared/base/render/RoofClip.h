#pragma once

class CDrawItem;
class CObj;
class CMobile;

// Recomputes DrawManager::roofClipLevel / roofFloodLevel after the player moved or was placed,
// re-evaluates foliage and dirties the view when the levels changed.
void UpdateRoofClipLevel();
extern int roofClipUpdates;

// The connected roof pieces within 6 z of each other, flooded from cell (x, y): the lowest z.
int FloodRoofLevel(int lowest, int x, int y, int referenceZ);

// The hidden answers of the roof and level clips, by class (each begins with "not listed").
bool LandTileHidden(const CDrawItem* land);
bool ObjectHidden(const CObj* obj);
bool MobileHidden(const CMobile* mobile);
// The foliage rule (computed while DrawManager::foliageRecheck is set, else the cached answer).
bool FoliageHidden(const CObj* obj);

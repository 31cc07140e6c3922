#pragma once

class CDrawItem;

// The topmost drawn thing under view pixel (x, y), tested against its own picture, searching
// the draw order front to back; null when none. skipLand passes over land tiles.
CDrawItem* FindDrawItemAt(int x, int y, bool skipLand);
// The land tile under view pixel (x, y) whose picture centre is nearest, or null.
CDrawItem* FindLandTileAt(int x, int y);
// The diamond of a land tile's 44 x 44 rectangle, at (u, v) from its top-left.
bool LandDiamondHit(int u, int v);

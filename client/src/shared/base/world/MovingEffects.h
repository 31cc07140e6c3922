#pragma once
#include <cstdint>

class CObj;
class CMissileGump;

// Flying effects without hue between two ends, each a location or an object. A mobile end is
// followed; any other object stands for its cell. Created and added at once, whether or not a
// sequence is recorded; each returns the gump (null for a null object).
CMissileGump* LaunchMovingEffectLocToLoc(int graphic, int srcX, int srcY, int srcZ, int dstX, int dstY, int dstZ,
                                         int speed, int fixedDirection, int explode);
CMissileGump* LaunchMovingEffectLocToObj(int graphic, int srcX, int srcY, int srcZ, CObj* target, int speed,
                                         int fixedDirection, int explode);
CMissileGump* LaunchMovingEffectObjToLoc(int graphic, CObj* source, int dstX, int dstY, int dstZ, int speed,
                                         int fixedDirection, int explode);
CMissileGump* LaunchMovingEffectObjToObj(int graphic, CObj* source, CObj* target, int speed, int fixedDirection,
                                         int explode);

// The last launch (diagnostics and tests).
struct LastMovingEffect {
    int kind = -1;  // 0 loc-loc, 1 loc-obj, 2 obj-loc, 3 obj-obj
    int graphic = 0;
    int count = 0;
};
extern LastMovingEffect lastMovingEffect;

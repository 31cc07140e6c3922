#pragma once
#include <cstdint>

class CObj;

// The moving-item effects between two ends, each a location or an object (least forms until
// the effects are built: they remember the last launch).
void LaunchMovingEffectLocToLoc(int graphic, int x1, int y1, int z1, int x2, int y2, int z2, int a, int b, int c);
void LaunchMovingEffectLocToObj(int graphic, int x1, int y1, int z1, CObj* to, int a, int b, int c);
void LaunchMovingEffectObjToLoc(int graphic, CObj* from, int x2, int y2, int z2, int a, int b, int c);
void LaunchMovingEffectObjToObj(int graphic, CObj* from, CObj* to, int a, int b, int c);

struct LastMovingEffect {
    int kind = -1;  // 0 loc-loc, 1 loc-obj, 2 obj-loc, 3 obj-obj
    int graphic = 0;
    int count = 0;
};
extern LastMovingEffect lastMovingEffect;

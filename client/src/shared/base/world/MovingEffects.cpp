#include "world/MovingEffects.h"

LastMovingEffect lastMovingEffect;

namespace {
void note(int kind, int graphic) {
    lastMovingEffect.kind = kind;
    lastMovingEffect.graphic = graphic;
    ++lastMovingEffect.count;
}
}  // namespace

void LaunchMovingEffectLocToLoc(int g, int, int, int, int, int, int, int, int, int) { note(0, g); }
void LaunchMovingEffectLocToObj(int g, int, int, int, CObj*, int, int, int) { note(1, g); }
void LaunchMovingEffectObjToLoc(int g, CObj*, int, int, int, int, int, int) { note(2, g); }
void LaunchMovingEffectObjToObj(int g, CObj*, CObj*, int, int, int) { note(3, g); }

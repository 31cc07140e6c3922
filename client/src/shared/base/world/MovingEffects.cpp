/*
 * Starts moving effects between places and objects: a launcher notes the launch in
 * lastMovingEffect, builds a CMissileGump with the constructor that fits its two ends, and hands
 * it to CGumpManager. A mobile end is passed as the mobile itself, any other object as its
 * position at launch. A null object returns null before anything is noted or built.
 */
#include "world/MovingEffects.h"

#include "gump/CGumpManager.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"

LastMovingEffect lastMovingEffect;

namespace {

// kind names the launcher: 0 place to place, 1 place to object, 2 object to place, 3 object to
// object. count tells two equal launches in a row apart.
void Note(int kind, int graphic) {
    lastMovingEffect.kind = kind;
    lastMovingEffect.graphic = graphic;
    ++lastMovingEffect.count;
}

// Null and non-mobile objects both give null, which sends the launchers to their position
// constructors.
CMobile* AsMobile(CObj* o) { return o && o->IsMobile() ? static_cast<CMobile*>(o) : nullptr; }

CMissileGump* Added(CMissileGump* g) {
    CGumpManager::AddGump(g, nullptr, 1);
    return g;
}

} // namespace

CMissileGump* LaunchMovingEffectLocToLoc(int graphic, int srcX, int srcY, int srcZ, int dstX, int dstY, int dstZ,
                                         int speed, int fixedDirection, int explode) {
    Note(0, graphic);
    return Added(new CMissileGump(srcX, srcY, srcZ, dstX, dstY, dstZ, graphic, speed, fixedDirection, explode, 0, 0));
}

CMissileGump* LaunchMovingEffectLocToObj(int graphic, int srcX, int srcY, int srcZ, CObj* target, int speed,
                                         int fixedDirection, int explode) {
    if (!target) return nullptr;
    Note(1, graphic);
    if (CMobile* m = AsMobile(target))
        return Added(new CMissileGump(srcX, srcY, srcZ, m, graphic, speed, fixedDirection, explode, 0, 0));
    // The position is read once, here: the missile gets three coordinates and no link to the
    // object.
    return Added(new CMissileGump(srcX, srcY, srcZ, target->locX, target->locY, target->z, graphic, speed,
                                  fixedDirection, explode, 0, 0));
}

CMissileGump* LaunchMovingEffectObjToLoc(int graphic, CObj* source, int dstX, int dstY, int dstZ, int speed,
                                         int fixedDirection, int explode) {
    if (!source) return nullptr;
    Note(2, graphic);
    if (CMobile* m = AsMobile(source))
        return Added(new CMissileGump(m, dstX, dstY, dstZ, graphic, speed, fixedDirection, explode, 0, 0));
    return Added(new CMissileGump(source->locX, source->locY, source->z, dstX, dstY, dstZ, graphic, speed,
                                  fixedDirection, explode, 0, 0));
}

CMissileGump* LaunchMovingEffectObjToObj(int graphic, CObj* source, CObj* target, int speed, int fixedDirection,
                                         int explode) {
    if (!source || !target) return nullptr;
    Note(3, graphic);
    CMobile* from = AsMobile(source);
    CMobile* to = AsMobile(target);
    // Tested before the single-mobile cases, since either of those would reduce the other mobile
    // to a fixed position.
    if (from && to) return Added(new CMissileGump(from, to, graphic, speed, fixedDirection, explode, 0, 0));
    if (from)
        return Added(new CMissileGump(from, target->locX, target->locY, target->z, graphic, speed, fixedDirection,
                                      explode, 0, 0));
    if (to)
        return Added(new CMissileGump(source->locX, source->locY, source->z, to, graphic, speed, fixedDirection,
                                      explode, 0, 0));
    return Added(new CMissileGump(source->locX, source->locY, source->z, target->locX, target->locY, target->z,
                                  graphic, speed, fixedDirection, explode, 0, 0));
}

/*
 * Hands out statics, dynamic items and land tiles from four pools and takes them back. A New
 * function takes an element, which the pool rebuilds in place, and fills in its fields; the
 * matching Return function puts it on the free list of the same pool. Each pool is created at its
 * first use, even if that only asks for its counts.
 */
#include "world/ObjectPools.h"

#include "core/NVReport.h"
#include "render/CLandTile.h"
#include "render/GraphicManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
// Never destroyed: the shutdown releases world things (a trade window's contents, the draw
// table) after the end of main, when a pool object first used late would already be gone.
ObjectPool<CObj, 512>& StaticPool() {
    static auto* pool = new ObjectPool<CObj, 512>;
    return *pool;
}
ObjectPool<CDynamicObj, 64>& DynamicPool() {
    static auto* pool = new ObjectPool<CDynamicObj, 64>;
    return *pool;
}
ObjectPool<CLandTile, 128>& LandPool() {
    static auto* pool = new ObjectPool<CLandTile, 128>;
    return *pool;
}
ObjectPool<CStretchedLandTile, 128>& StretchedPool() {
    static auto* pool = new ObjectPool<CStretchedLandTile, 128>;
    return *pool;
}

// Free plus taken equals blocks times the block size: after the first NewDynamicObj that is 1
// block, 63 free, 1 taken.
template <class P>
PoolCounts Counts(const P& p) {
    return PoolCounts{p.BlockCount(), p.FreeCount(), p.TakenCount()};
}
} // namespace

CObj* NewStaticObj(int graphic) {
    CObj* o = StaticPool().Take();
    if (!o) {
        NVReport::error("NewStaticObj: either pointer '&(p[i])' is not valid, or the data it points to is not valid. the "
                        "program may crash!\n");
        return nullptr;
    }
    // The second mask keeps the remapped number within 14 bits too; the tile data below is that of
    // the remapped graphic.
    o->graphic = uint16_t(RemapStaticArt(graphic & 0x3FFF) & 0x3FFF);
    const StaticTileData& t = CObjectManager::ItemTile(o->graphic);
    o->amount = uint16_t(t.misc & 0xFFFF);
    o->hue = t.hue;
    o->increment = 0;
    o->locX = -1;
    o->locY = -1;
    o->z = 0;
    // Marks the object as outside the world, so code that tests notPlaced does not try to remove
    // it first.
    o->notPlaced = 1;
    return o;
}

CDynamicObj* NewDynamicObj(uint32_t serial, int graphic, int increment) {
    CDynamicObj* o = DynamicPool().Take();
    if (!o) return nullptr;
    o->serial = serial;
    o->graphic = uint16_t(graphic & 0x3FFF);
    o->increment = int8_t(increment);
    // Constructors link nothing while the pool rebuilds an element, so the object is put on the
    // global list here.
    CObjectManager::allObjects.PushHead(o);
    return o;
}

CLandTile* NewLandTile(int graphic, const LandLocation& location) {
    CLandTile* t = LandPool().Take();
    if (t) t->Init(graphic, location);
    return t;
}

CStretchedLandTile* NewStretchedLandTile(int graphic, const LandLocation& location, const int8_t corners[4]) {
    CStretchedLandTile* t = StretchedPool().Take();
    if (t) t->Init(graphic, location, corners);
    return t;
}

CStretchedLandTile* NewStretchedLandTile(int graphic, const LandLocation& location, const int8_t corners[4],
                                         const int8_t around[3][3][4]) {
    CStretchedLandTile* t = StretchedPool().Take();
    if (t) t->Init(graphic, location, corners, around);
    return t;
}

void ReturnStaticObj(CObj* obj) { StaticPool().Give(obj); }
// Giving back runs no destructor and leaves allObjects alone, so the object must be off that list
// before.
void ReturnDynamicObj(CDynamicObj* obj) { DynamicPool().Give(obj); }
void ReturnLandTile(CLandTile* tile) { LandPool().Give(tile); }
void ReturnStretchedLandTile(CStretchedLandTile* tile) { StretchedPool().Give(tile); }

PoolCounts StaticPoolCounts() { return Counts(StaticPool()); }
PoolCounts DynamicPoolCounts() { return Counts(DynamicPool()); }
PoolCounts LandPoolCounts() { return Counts(LandPool()); }
PoolCounts StretchedLandPoolCounts() { return Counts(StretchedPool()); }

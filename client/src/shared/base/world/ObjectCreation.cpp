/*
 * Picks the class of a new world object from bit 30 of its serial and its 14-bit graphic.
 */
#include "world/ObjectCreation.h"

#include "world/CObj.h"
#include "world/ObjectPools.h"
#include "world/TileData.h"

CDynamicObj* NewItemByGraphic(uint32_t serial, int graphic, int increment) {
    graphic &= 0x3FFF;
    // Tested after masking, so 0x6006 also becomes 0x2006 (8198) and gives a corpse.
    if (graphic == 8198) return new CCorpse(serial, graphic);
    if (IsCourseMapGraphic(graphic)) return new CCourseMapObj(serial, graphic, increment);
    if (IsContainerGraphic(graphic)) return new CContainerObj(serial, graphic, increment);
    return NewDynamicObj(serial, graphic, increment);
}

// Graphic 8198 and course maps get no class of their own here.
CDynamicObj* NewWornItem(uint32_t serial, int graphic, int increment) {
    graphic &= 0x3FFF;
    if (IsContainerGraphic(graphic)) return new CContainerObj(serial, graphic, increment);
    return NewDynamicObj(serial, graphic, increment);
}

CDynamicObj* NewObjectBySerial(uint32_t serial, int graphic, int increment) {
    if (!(serial & 0x40000000u)) return new CMobile(serial, graphic & 0x3FFF, increment);
    return NewItemByGraphic(serial, graphic, increment);
}

#pragma once
// Where an object stands on the screen, for clicks at it in end-to-end tests.
#include <cstdint>

#include "core/Globals.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace nvtest {

// A screen point on the object's own picture: the centre-most pixel of its rectangle where the
// world view finds it.
inline bool ScreenPointOf(uint32_t serial, int* sx, int* sy) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    if (!o || !o->inDrawList) return false;
    const ClipRect r = o->screenRect;
    const int cx = (r.left + r.right) / 2 - viewScreenOffsetX, cy = (r.top + r.bottom) / 2 - viewScreenOffsetY;
    for (int ring = 0; ring < 40; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                const int vx = cx + dx, vy = cy + dy;
                if (CObjectManager::GetObjAtScreenLoc(vx, vy) == o) {
                    *sx = vx + gumpOffsetX;
                    *sy = vy + gumpOffsetY;
                    return true;
                }
            }
    return false;
}

}  // namespace nvtest

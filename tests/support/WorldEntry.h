#pragma once
// Into the world by keys, as a player does from the fresh main menu against the demo shard:
// account and password, Enter; the preselected shard, Enter; the first character, Enter.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "core/Globals.h"
#include "render/ViewRender.h"
#include "support/ProgramDriver.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace nvtest {

inline void EnterWorldByKeys(ProgramDriver& program) {
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab),
                 InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
}

// A screen point on the object's own picture in the world view: the pixel nearest the centre
// of its rectangle where the view finds that object.
inline bool ScreenPointOfObject(uint32_t serial, int* sx, int* sy) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    if (!o || !o->inDrawList) return false;
    const ClipRect r = o->screenRect;
    const int cx = (r.left + r.right) / 2 - viewScreenOffsetX, cy = (r.top + r.bottom) / 2 - viewScreenOffsetY;
    for (int ring = 0; ring < 40; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (CObjectManager::GetObjAtScreenLoc(cx + dx, cy + dy) == o) {
                    *sx = cx + dx + gumpOffsetX;
                    *sy = cy + dy + gumpOffsetY;
                    return true;
                }
    return false;
}

}  // namespace nvtest

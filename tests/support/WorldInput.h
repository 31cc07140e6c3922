#pragma once
// What the text windows' end-to-end tests do with the keyboard and mouse in the world.
#include <gtest/gtest.h>

#include <string>

#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "render/CDrawItem.h"
#include "render/ViewRender.h"
#include "support/ProgramDriver.h"
#include "support/WorldPoints.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace nvtest {

// Says a line on the speech line (the shard's triggers listen to speech).
inline void Say(ProgramDriver& program, const std::string& line) {
    program.Run({InputStep::Text(line), InputStep::Key(usage::Enter)});
}

// A left click at a screen point: move, press, release.
inline void ClickAt(ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
}

// Two clicks within the double-click time.
inline void DoubleClickAt(ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                 InputStep::Release()});
}

// The first top-level window of a class (that the match takes), null when none is open.
template <class T, class Match>
T* FindGump(Match match) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g); t && match(t)) return t;
    return nullptr;
}
template <class T>
T* FindGump() {
    return FindGump<T>([](T*) { return true; });
}

// A left click in the middle of a window.
inline void ClickCentre(ProgramDriver& program, const CGump* g) {
    const ClipRect r = g->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The owner's child button drawn with the art, null when it has none.
inline CButtonGump* ChildButtonWithArt(CGump* owner, int art) {
    for (CGump* c = owner ? owner->firstChild : nullptr; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == art) return b;
    return nullptr;
}

}  // namespace nvtest

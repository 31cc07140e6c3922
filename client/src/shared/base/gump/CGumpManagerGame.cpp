// The hand-over between the login screens and the game view, both ways.
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"

namespace {
// The gumps that outlive a change of world: the world view, the speech line, the edge gumps of
// the game area and the guide arrow.
bool Stays(const CGump* g) {
    return g == GraphicManager::pMapGump || g->IsMapGump() || g->IsInputGump() ||
           g->IsGameAreaEdgeGump() || g == CGumpManager::pointerGump || g->IsPointerGump();
}
}  // namespace

void CGumpManager::CloseGameGumps() {
    // Every other top-level gump goes (each destructor clears the manager's pointer to it).
    CGump* saved = iterNext;
    for (CGump* g = firstGump; g; g = iterNext) {
        iterNext = g->next;
        if (!Stays(g)) delete g;
    }
    iterNext = saved;
    ForceDirtyWholeView();
}

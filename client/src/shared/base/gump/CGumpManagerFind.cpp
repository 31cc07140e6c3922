/*
 * Finds the open window that shows an object, or the one showing what the object lies in.
 * FindGumpForObject searches a gump list and its children depth first, asking Matches about the
 * kind, and FindParentGump uses it for a parent that is a mobile.
 */
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "world/CObj.h"

namespace {
// Whether g, which shows the object, is the kind of window asked for.
bool Matches(CGump* g, CDrawItem* object, int paperdoll, int shop) {
    // These two kinds match whatever the flags say.
    if (g->IsCourseGump() || g->IsStackGump()) return true;
    if (object->IsContainer() && !paperdoll && !shop && g->IsContainerGump()) return true;
    if (!object->IsMobile()) return false;
    if (paperdoll) return g->IsPaperdollGump();
    if (shop) return g->IsShopGump();
    return !g->IsPaperdollGump() && !g->IsShopGump();
}
}  // namespace

CGump* CGumpManager::FindGumpForObject(CDrawItem* object, int paperdoll, int shop, CGump* head) {
    if (!object) return nullptr;
    for (CGump* g = head; g; g = g->next) {
        if (g->object == object && Matches(g, object, paperdoll, shop)) return g;
        if (CGump* c = FindGumpForObject(object, paperdoll, shop, g->firstChild)) return c;
    }
    return nullptr;
}

CGump* CGumpManager::FindParentGump(CDrawItem* object) {
    if (!object || !object->IsDynamic()) return nullptr;
    CContainerObj* parent = static_cast<CDynamicObj*>(object)->parent;
    if (!parent) return nullptr;
    if (parent->IsMobile()) return FindGumpForObject(parent, 1, 0, firstGump);
    // Only top-level gumps are checked here, not their children.
    for (CGump* g = firstGump; g; g = g->next)
        if (g->IsContainerGump() && g->object == parent) return g;
    return nullptr;
}


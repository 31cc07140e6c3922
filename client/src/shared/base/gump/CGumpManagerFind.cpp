#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "world/CObj.h"

CGump* CGumpManager::FindGumpForObject(CDrawItem* object, int paperdoll, int shop, CGump* head) {
    if (!object) return nullptr;
    for (CGump* g = head; g; g = g->next) {
        if (g->object == object) {
            if (paperdoll ? g->IsPaperdollGump() : shop ? g->IsShopGump() : !g->IsPaperdollGump() && !g->IsShopGump())
                return g;
        }
        if (CGump* c = FindGumpForObject(object, paperdoll, shop, g->firstChild)) return c;
    }
    return nullptr;
}

CGump* CGumpManager::FindParentGump(CDrawItem* object) {
    if (!object || !object->IsDynamic()) return nullptr;
    CContainerObj* parent = static_cast<CDynamicObj*>(object)->parent;
    if (!parent) return nullptr;
    if (parent->IsMobile()) return FindGumpForObject(parent, 1, 0, firstGump);
    for (CGump* g = firstGump; g; g = g->next)
        if (g->IsContainerGump() && g->object == parent) return g;
    return nullptr;
}

void CGumpManager::ApplySavedContainerPlace(uint32_t, CGump*, CGump*) {}

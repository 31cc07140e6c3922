#include "windows/CPaperdollGump.h"

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "world/CMobile.h"

uint32_t combatantGumpSerial = 0;

CPaperdollGump::CPaperdollGump(int px, int py, CGump* p, CMobile* mobile, int, int w, int h, const char* t,
                               uint8_t f)
    : title(t ? t : ""), flags(f) {
    name = "paperdoll gump";
    x = px;
    y = py;
    parent = p;
    width = w;
    height = h;
    object = mobile;
}

void CPaperdollGump::InvalidateFor(const CMobile* mobile) {
    if (!mobile) return;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (reinterpret_cast<uintptr_t>(g) == MemoryManager::FREED_MEMORY_PATTERN || !NV_VALIDATE_OBJECT(g)) break;
        if (g->IsPaperdollGump() && g->object == static_cast<const CDrawItem*>(mobile))
            static_cast<CPaperdollGump*>(g)->Invalidate();
    }
}

void OpenCombatantGump(CMobile* mobile) { combatantGumpSerial = mobile ? mobile->serial : 0; }

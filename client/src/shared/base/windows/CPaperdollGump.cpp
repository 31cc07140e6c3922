#include "windows/CPaperdollGump.h"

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

void OpenCombatantGump(CMobile* mobile) { combatantGumpSerial = mobile ? mobile->serial : 0; }

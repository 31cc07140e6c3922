#include "gump/CWaitingGump.h"

#include "core/Globals.h"
#include "gump/CGumpManager.h"

CWaitingGump::CWaitingGump(const char* t, CGump* o) : text(t ? t : ""), owner(o) {
    name = "waiting gump";
    width = 300;
    height = 100;
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
}

CWaitingGump::~CWaitingGump() {
    if (CGumpManager::waitingGump == this) CGumpManager::waitingGump = nullptr;
}

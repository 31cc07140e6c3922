#include "windows/CMapGump.h"

#include "gump/CGumpManager.h"

CMapGump::CMapGump() {
    name = "map gump";
    CGumpManager::AddGump(this, nullptr, 0);
}

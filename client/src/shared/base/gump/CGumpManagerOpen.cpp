// Opening windows by gump type id.
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"

CGump* CGumpManager::OpenGump(CDrawItem* /*object*/, int gumpType, CGump* /*parent*/, int /*containerFlag*/) {
    lastOpenedType = gumpType;
    NVReport::message("CGumpManager::OpenGump: gump type %d is not available yet.\n", gumpType);
    return nullptr;
}

// The resize buttons' callbacks of the windows that grow only in height: each opens a resize
// handle over its window, from the window's own size, with the window's limits.
#include <algorithm>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "windows/CBBGump.h"
#include "windows/CSkillGump.h"

namespace {
void OpenHeightHandle(CGump* window, int smallestHeight) {
    const int largestHeight = screenHeight - window->y - 20;
    auto* handle = new CResizeGump(window->x, window->y, window->width, window->height, window->width, smallestHeight,
                                   window->width, largestHeight, window, 0);
    CGumpManager::AddGump(handle, nullptr, 0);
}
}  // namespace

void CGump::OpenHeightResizeGump() { OpenHeightHandle(this, 220); }
void CSkillGump::OpenResizeGump() { OpenHeightHandle(this, 220); }
void CBBMsgGump::OpenResizeGump() { OpenHeightHandle(this, 260); }

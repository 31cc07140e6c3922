#include "windows/LastTargetGump.h"

#include "gump/CGumpManager.h"
#include "windows/CTargetGump.h"
#include "world/CMobile.h"

namespace {
CGump* lastBar = nullptr;

// The bar may have been closed since: only a gump still in the top-level list is ours.
bool StillOpen(const CGump* bar) {
    for (const CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g == bar) return true;
    return false;
}
}  // namespace

CGump* LastTargetGump() {
    if (lastBar && !StillOpen(lastBar)) lastBar = nullptr;
    return lastBar;
}

void OpenLastTargetGump(CMobile* mobile) {
    if (!mobile) return;
    if (CGump* old = LastTargetGump()) delete old;
    auto* bar = new CTargetGump(mobile->serial);
    CGumpManager::AddGump(bar, nullptr, 0);
    lastBar = bar;
}

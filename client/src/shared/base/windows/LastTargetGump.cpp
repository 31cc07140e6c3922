/*
 * Finds health bars by their kind in the list CTargetGump shares. Opening one deletes the old bar
 * of that kind, adds a new one to the gump manager and then marks its kind, by which later lookups
 * find it.
 */
#include "windows/LastTargetGump.h"

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "windows/CTargetGump.h"
#include "world/CMobile.h"

namespace {
CTargetGump* BarOfKind(int kind) {
    for (int i = 0; i < CTargetGump::barCount; ++i)
        if (CTargetGump::bars[i]->kind == kind) return CTargetGump::bars[i];
    return nullptr;
}

CTargetGump* Replace(CMobile* mobile, int kind) {
    if (CTargetGump* old = BarOfKind(kind)) delete old;
    auto* bar = new CTargetGump(mobile);
    CGumpManager::AddGump(bar, nullptr, 0);
    bar->kind = kind;
    return bar;
}
}  // namespace

CGump* LastTargetGump() { return BarOfKind(1); }
CGump* CombatantGump() { return BarOfKind(2); }

void OpenLastTargetGump(CMobile* mobile) {
    // A null mobile leaves the present bar open.
    if (!mobile) return;
    Replace(mobile, 1);
    CApp::lastTargetKind = 1;
    CApp::lastTarget = mobile->serial;
}

void OpenCombatantGump(CMobile* mobile) {
    if (!mobile) return;
    Replace(mobile, 2);
}

// Where the gump manager meets the window classes of other subsystems: speech bubbles, the
// shop's bill, the radar, the status windows, the tooltips and the frame's presentation.
#include "comms/CBarkGump.h"
#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GenericGump.h"
#include "windows/CRadarGump.h"
#include "gump/CInputControlGump.h"
#include "render/MobileActions.h"
#include "windows/CShopGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "world/CObj.h"

CGump* CGumpManager::BarkAttachedTo(CGump* bark) {
    auto* b = dynamic_cast<CBarkGump*>(bark);
    return b ? b->attachedGump : nullptr;
}

bool CGumpManager::BarkIsFromMobileOrCorpse(CGump* bark) {
    auto* b = dynamic_cast<CBarkGump*>(bark);
    if (!b || !b->speaker || !MemoryManager::isLive(b->speaker)) return false;
    return b->speaker->IsMobile() || b->speaker->IsCorpse();
}

void CGumpManager::RaiseBill(CGump* shop) {
    auto* s = dynamic_cast<CShopGump*>(shop);
    if (s && s->bill && MemoryManager::isLive(s->bill)) s->bill->BringToFront(1);
}

// Speech bubbles keep no lifetime yet; they go with their speaker.
void CGumpManager::UpdateBarks() {}

void CGumpManager::UpdateRadar() {
    if (!radarGump || !radarGump->IsRadarGump()) return;
    auto* radar = static_cast<CRadarGump*>(radarGump);
    radar->RefreshMap();
    radar->BlinkPlayerDot();
}

// The tooltip window is not built yet: only the hovering is tracked.
void CGumpManager::ShowTooltip() {}

void CGumpManager::PresentGumpFrame() {
    UpdateActionsAndEffects();
    for (CGump* g = firstGump; g; g = g->next)
        if (g->IsStatusGump()) static_cast<CStatusGump*>(g)->Redraw(1, 1, 1, 1);
    PresentFrame();
}

void CGumpManager::SetFocus(CGump* gump) {
    if (gump == focusGump) return;
    KillFocus();
    focusGump = gump;
    CApp::RedrawInputLine();
}

void CGumpManager::KillFocus() {
    CGump* former = focusGump;
    if (!former) return;
    focusGump = nullptr;
    if (suspendDrawing) return;
    if (MemoryManager::isLive(former)) {
        if (former->IsInputControlGump() || former->IsUnicodeInputControlGump()) {
            if (former->artId == 2444) former->artId = 2443;
            // Other field classes answer IsInputControlGump too: only a real one is repainted here.
            if (auto* field = dynamic_cast<CInputControlGump*>(former)) field->Repaint();
        } else if (former->IsSkillGump()) {
            former->OnEnter();
        } else if (former->IsGenericGump()) {
            static_cast<GenericGump*>(former)->OnKillFocus();
        } else if (former->IsStackGump()) {
            static_cast<CStackGump*>(former)->Redraw(0);  // without its caret
        }
    }
    if (CApp::inGame) CApp::RedrawInputLine();
}

void CGumpManager::RepositionBarks() {}

const uint16_t* CGumpManager::GetTooltipText(int) { return nullptr; }

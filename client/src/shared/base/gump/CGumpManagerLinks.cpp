// Where the gump manager meets the window classes of other subsystems: speech bubbles, the
// shop's bill, the radar, the status windows, the tooltips and the frame's presentation.
#include "comms/CBarkGump.h"
#include "comms/ChatControl.h"
#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CEditListGump.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GenericGump.h"
#include "windows/CBBGump.h"
#include "windows/CBookGump.h"
#include "windows/CProfileGump.h"
#include "windows/CRadarGump.h"
#include "gump/CInputControlGump.h"
#include "render/MobileActions.h"
#include "windows/CShopGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "world/CObj.h"

namespace {
bool LiveGump(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
} // namespace

CGump* CGumpManager::BarkAttachedTo(CGump* bark) {
    auto* b = dynamic_cast<CBarkGump*>(bark);
    return b ? b->attachedGump : nullptr;
}

bool CGumpManager::BarkIsFromMobileOrCorpse(CGump* bark) {
    auto* b = dynamic_cast<CBarkGump*>(bark);
    return b && b->IsFromMobileOrCorpse();
}

void CGumpManager::RaiseBill(CGump* shop) {
    auto* s = dynamic_cast<CShopGump*>(shop);
    if (s && s->bill && MemoryManager::isLive(s->bill)) s->bill->BringToFront(1);
}

void CGumpManager::UpdateBarks() {
    const uint32_t now = CApp::TickCount();
    CGump* saved = iterNext;
    for (CGump* g = firstGump; g; g = iterNext) {
        if (!LiveGump(g)) {
            NVReport::message("CGumpManager::UpdateBarks: either pointer 'pGump' is not valid, or the data it points "
                              "to is not valid. breaking out of loop.\n");
            break;
        }
        iterNext = g->next;
        if (g->IsBarkGump() && static_cast<CBarkGump*>(g)->Expired(now)) delete g;
    }
    iterNext = saved;
}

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
            else if (auto* wide = dynamic_cast<CUnicodeInputControlGump*>(former)) wide->Redraw();
        } else if (former->IsSkillGump()) {
            former->OnEnter();
        } else if (former->IsGenericGump()) {
            static_cast<GenericGump*>(former)->OnKillFocus();
        } else if (former->IsStackGump()) {
            static_cast<CStackGump*>(former)->Redraw(0);  // without its caret
        } else if (former->IsProfileGump()) {
            static_cast<CProfileGump*>(former)->StopEditing();
        } else if (former->IsBookGump()) {
            static_cast<CBookGump*>(former)->Redraw();
        } else if (former->IsBBMsgGump()) {
            static_cast<CBBMsgGump*>(former)->RedrawText();
        } else if (former->IsEditListGump()) {
            static_cast<CEditListGump*>(former)->OnFocusLost();
        } else if (former->IsUnicodeEditListGump()) {
            static_cast<CUnicodeEditListGump*>(former)->OnFocusLost();
        } else if (former->IsChatFamilyGump()) {
            if (auto* chat = dynamic_cast<ChatControl*>(former)) chat->OnFocusLost();
        }
    }
    if (CApp::inGame) CApp::RedrawInputLine();
}

void CGumpManager::RepositionBarks() {
    CGump* saved = iterNext;
    for (CGump* g = firstGump; g; g = iterNext) {
        iterNext = g->next;
        if (!LiveGump(g) || !g->IsBarkGump()) continue;
        auto* head = static_cast<CBarkGump*>(g);
        if (head->newer) continue; // only the newest of a chain leads it
        for (CBarkGump* b = head; b; b = b->older) b->FollowSpeaker();
        if (head->speaker) head->RestackChain();
    }
    iterNext = saved;
}

const uint16_t* CGumpManager::GetTooltipText(int) { return nullptr; }

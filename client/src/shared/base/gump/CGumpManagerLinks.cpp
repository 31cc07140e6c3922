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
#include "gump/MouseManager.h"
#include "gump/ToolTipGump.h"
#include "core/CUnicodeString.h"
#include "core/LanguageManager.h"
#include "LanguageSection.h"
#include <algorithm>
#include <cstring>
#include "render/MobileActions.h"
#include "windows/CShopGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "world/CObj.h"

namespace {
// The memory manager is asked before magic is read, so the gump itself is touched only once its
// address is known to be live.
bool LiveGump(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
} // namespace

// Null or a gump of another class gives null, since dynamic_cast yields null in both cases.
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
    // The shop keeps a plain pointer to its bill, so the bill is checked for being live before it
    // is called.
    if (s && s->bill && MemoryManager::isLive(s->bill)) s->bill->BringToFront(1);
}

// The time is read once, so all bubbles of a pass are judged against the same tick. The successor
// goes into iterNext before a bubble is deleted, because the loop cannot read g->next afterwards.
// iterNext belongs to the manager and is shared with its other walks, so its old value is put back
// at the end.
void CGumpManager::UpdateBarks() {
    const uint32_t now = CApp::TickCount();
    CGump* saved = iterNext;
    for (CGump* g = firstGump; g; g = iterNext) {
        if (!LiveGump(g)) {
            NVReport::message("CGumpManager::UpdateBarks: either pointer 'pGump' is not valid, or the data it points "
                              "to is not valid. breaking out of loop.\n");
            // The next pointer of a dead entry cannot be followed, so the walk ends here; the
            // break still reaches the line that restores iterNext.
            break;
        }
        iterNext = g->next;
        if (g->IsBarkGump() && static_cast<CBarkGump*>(g)->Expired(now)) delete g;
    }
    iterNext = saved;
}

void CGumpManager::UpdateRadar() {
    // The type test backs the static_cast below.
    if (!radarGump || !radarGump->IsRadarGump()) return;
    auto* radar = static_cast<CRadarGump*>(radarGump);
    radar->RefreshMap();
    radar->BlinkPlayerDot();
}

// The pointer has rested on the same gump longer than the tooltip delay: a box with its text
// is made for this pass only (DrawAllGumps deletes it after drawing).
void CGumpManager::ShowTooltip() {
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    CGump* under = GetGumpAt(px, py, nullptr, 0);
    if (under && under->name && std::strcmp(under->name, "tutorial gump") == 0) return;
    const int id = under ? under->GetTooltipId(px, py) : -1;
    const uint32_t now = CApp::TickCount();
    // Moving to another gump, or off all gumps, restarts the delay, so a tooltip never appears on
    // the first pass over a gump.
    if (under != tooltipHoverGump) {
        tooltipHoverGump = under;
        tooltipHoverStart = now;
        return;
    }
    if (id == -1 || !under) return;
    // The delay is at least 100, which also keeps a negative setting from turning into a huge
    // unsigned number.
    const uint32_t delay = uint32_t(std::max(CApp::toolTipPreDelay, 100));
    // The difference is unsigned, so it survives a wrap of the tick counter: from 0xFFFFFFF0 to
    // 0x00000064 it is 116, which passes a delay of 100.
    if (now - tooltipHoverStart <= delay) return;
    const uint16_t* text = GetTooltipText(id);
    if (!text || !text[0]) return;
    delete tooltipGump;
    auto* tip = new ToolTipGump(0, 0, text);
    tooltipGump = tip;
    const int cursorW = MouseManager::cursorWidth;
    // The box opens towards the middle of a 640 by 480 view. With the pointer at x 400 a box 120
    // wide starts at 280; at x 100 with a cursor 32 wide it starts at 132. A cursor wider than 250
    // is not added.
    int tx = px > 320 ? px - tip->width : (cursorW <= 250 ? px + cursorW : px);
    int ty = py > 240 ? py - tip->height : py;
    // A box that starts past the right or bottom edge could not be seen. The pointer is cleared
    // before the delete, so tooltipGump does not keep a dead address.
    if (tx >= screenWidth || ty >= screenHeight) {
        tooltipGump = nullptr;
        delete tip;
        return;
    }
    // The position depends on the size the box got from its text, so it can be set only after
    // construction.
    tip->x = tip->normalX = tx;
    tip->y = tip->normalY = ty;
}

// Actions and effects are brought up to date and the status windows repainted before the frame is
// presented, so the changes show in this same frame.
void CGumpManager::PresentGumpFrame() {
    UpdateActionsAndEffects();
    for (CGump* g = firstGump; g; g = g->next)
        if (g->IsStatusGump()) static_cast<CStatusGump*>(g)->Redraw(1, 1, 1, 1);
    PresentFrame();
}

// KillFocus must run before the new gump is stored, because it takes the one to repaint from
// focusGump. Passing null just removes the focus, and passing the present holder does nothing.
void CGumpManager::SetFocus(CGump* gump) {
    if (gump == focusGump) return;
    KillFocus();
    focusGump = gump;
    CApp::RedrawInputLine();
}

void CGumpManager::KillFocus() {
    CGump* former = focusGump;
    if (!former) return;
    // Cleared before the repaints below: a field shows its cursor only while it has the focus, so
    // it must already have lost it when it paints.
    focusGump = nullptr;
    // With drawing suspended the focus still goes, but nothing is repainted.
    if (suspendDrawing) return;
    if (MemoryManager::isLive(former)) {
        if (former->IsInputControlGump() || former->IsUnicodeInputControlGump()) {
            // The art is switched before the repaint below, which then uses 2443.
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
        // Every bubble of the chain is moved first and the chain is stacked once afterwards. A
        // chain without a speaker is not restacked.
        for (CBarkGump* b = head; b; b = b->older) b->FollowSpeaker();
        if (head->speaker) head->RestackChain();
    }
    iterNext = saved;
}

namespace {
// The tooltip sections, highest id base first; "tooltips" holds the ids from 100000.
struct TooltipSection {
    const char* name;
    // The id of the section's first string: an id is looked up at index id - base.
    int base;
    LanguageSection* section;
};
// GetTooltipText picks sections by their position in this table, so its rules and this order must
// change together.
TooltipSection g_tooltipSections[] = {{"gt_5400", 5400, nullptr}, {"gt_5000", 5000, nullptr},
                                      {"gt_4000", 4000, nullptr}, {"gt_2400", 2400, nullptr},
                                      {"gt_2310", 2310, nullptr}, {"gt_2000", 2000, nullptr},
                                      {"gt_1010", 1010, nullptr}, {"gt_0000", 0, nullptr},
                                      {"tooltips", 100000, nullptr}};
// Set before loading, so a section that failed to load is not tried again until
// ForgetTooltipSections.
bool g_tooltipSectionsLoaded = false;

const uint16_t* EntryOf(LanguageSection* s, int index) {
    if (!s || index < 0 || index >= s->getStringCount()) return nullptr;
    CUnicodeString* text = s->getStr(index, true);
    return text ? text->GetBuffer() : nullptr;
}
}  // namespace

// Only the pointers are dropped here, the sections are not freed. The next GetTooltipText loads
// them again with the language code of that moment.
void ForgetTooltipSections() {
    g_tooltipSectionsLoaded = false;
    for (TooltipSection& t : g_tooltipSections) t.section = nullptr;
}

const uint16_t* CGumpManager::GetTooltipText(int id) {
    if (!g_tooltipSectionsLoaded) {
        g_tooltipSectionsLoaded = true;
        const char* code = LanguageManager::getUserLanguageCodeString();
        for (TooltipSection& t : g_tooltipSections) t.section = LanguageManager::loadSection(t.name, code, t.name);
    }
    if (id < 0) return nullptr;
    // A section that did not load counts as empty, so its rule cannot match.
    auto count = [](int i) { return g_tooltipSections[i].section ? g_tooltipSections[i].section->getStringCount() : 0; };
    // Each rule tests the index against its own section, so an id past one section's end falls
    // through to the next lower one.
    int pick = -1;
    // With 3 strings in gt_5400, id 5405 has index 5 and fails here; the next rule tries index 405
    // in gt_5000 and takes it if that section holds at least 406 strings.
    if (id > 5399 && id - 5400 < count(0)) pick = 0;
    else if (id > 4999 && id - 5000 < count(1)) pick = 1;
    else if (id >= 4000 && id - 4000 < count(2)) pick = 2;
    else if (id >= 2400 && id - 2400 < count(3)) pick = 3;
    else if (id >= 2310 && id - 2310 < count(4)) pick = 4;
    else if (id >= 2000 && id - 2000 < count(5)) pick = 5;
    else if (id >= 1010 && id - 1010 < count(6)) pick = 6;
    else if (id < count(7)) pick = 7;
    else if (id > 99999 && id - 100000 < count(8)) pick = 8;
    if (pick < 0) return nullptr;
    return EntryOf(g_tooltipSections[pick].section, id - g_tooltipSections[pick].base);
}

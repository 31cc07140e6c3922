// The macro page of the options window: the working copy of the macro list, one macro edited
// at a time (its key, its modifiers, its actions in the action list).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CDumbGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CMacro.h"
#include "gump/CToggleControlGump.h"
#include "render/UnicodeFont.h"
#include "windows/CMacroEditor.h"
#include "windows/OptionsGump.h"

namespace {

// The key field: focused by a click, it shows the name of the key pressed next (the main window
// hands key presses to the options window); typed characters do not go into it.
class KeyFieldGump : public CInputControlGump {
public:
    KeyFieldGump()
        : CInputControlGump(CInputControlGump::SizedByArt{}, 143, 163, nullptr, 2443, 0, kInputText, 20, 1, 902, 1,
                            1, 0) {}
    void OnChar(int) override {}
};

// tail holds the address of the link to fill next, so the order is kept and the first node needs
// no special case. An empty list gives null. The caller owns the copy and releases it with
// FreeMacros.
CMacro* CopyMacros(const CMacro* from) {
    CMacro* first = nullptr;
    CMacro** tail = &first;
    for (const CMacro* m = from; m; m = m->next) {
        auto* c = new CMacro(*m);  // the action texts are std::string: duplicated
        // The copy constructor also took over the source's link; clearing it keeps the new list
        // from running into the old one.
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
    }
    return first;
}

// The three pictures are consecutive: art 2460 gives 2460 normal, 2461 pressed and 2462 under the
// mouse. Page 4 keeps the button off the other tabs.
CButtonGump* MacroButton(OptionsGump* owner, int x, int art, int id) {
    auto* b = new CButtonGump(x, 111, nullptr, 0, 0, ButtonCallback(&CGump::DispatchButtonPress), art, art + 1, 0);
    b->hoverArt = art + 2;
    b->buttonId = id;
    b->reportsId = 1;
    b->page = 4;
    CGumpManager::AddGump(b, owner);
    return b;
}

// Carries no button id: OnPageChildChanged recognises a box by comparing its pointer with
// modifierBoxes.
CToggleControlGump* ModifierBox(OptionsGump* owner, int y) {
    auto* t = new CToggleControlGump(258, y, nullptr, 2151, 2153, 1, 902, "", 0, 0, 0);
    t->hoverOffArt = 2152;
    t->hoverOnArt = 2154;
    t->page = 4;
    t->Redraw();
    CGumpManager::AddGump(t, owner);
    return t;
}

}  // namespace

int OptionsGump::MacroCount() const {
    int n = 0;
    for (const CMacro* m = macroCopy; m; m = m->next) ++n;
    return n;
}

void OptionsGump::BuildMacroPage() {
    // Editing works on this copy, so closing the window without Apply leaves the client's macros
    // as they were.
    macroCopy = CopyMacros(CApp::firstMacro);
    currentMacro = macroCopy;
    macroList = new CMacroListGump(130, 220, 314, 70, 0, CMacro::kMaxActions);
    macroList->page = 4;
    CGumpManager::AddGump(macroList, this);
    // HandleMacroButton takes these ids: 10 adds a macro, 11 deletes the current one, 12 goes to
    // the previous and 13 to the next.
    MacroButton(this, 162, 2460, 10);
    MacroButton(this, 215, 2463, 11);
    MacroButton(this, 283, 2466, 12);
    MacroButton(this, 367, 2469, 13);
    // The order shift, alt, ctrl must match the states array in RefreshMacroPage and the field
    // choice in OnPageChildChanged.
    modifierBoxes[0] = ModifierBox(this, 130);
    modifierBoxes[1] = ModifierBox(this, 158);
    modifierBoxes[2] = ModifierBox(this, 186);
    auto* key = new KeyFieldGump;
    key->page = 4;
    CGumpManager::AddGump(key, this);
    keyField = key;
    // The captions of the section's macro tab items label the page (six places).
    static const int kPlaces[6][2] = {{147, 135}, {212, 163}, {294, 135}, {294, 163}, {294, 191}, {147, 215}};
    int place = 0;
    for (const auto& i : items) {
        // A seventh item on this tab gets no label, as there is no place for it.
        if (i->tab != 4 || place >= 6) continue;
        TextPicture(i->Caption(), kPlaces[place][0], kPlaces[place][1], 200, 0, OptionTextColour(), 0, 4);
        ++place;
    }
    // Set before the refresh, which returns at once while the page is not built.
    macroPageBuilt = 1;
    RefreshMacroPage();
}

void OptionsGump::RefreshMacroPage() {
    if (!macroPageBuilt) return;
    auto* key = static_cast<CInputControlGump*>(keyField);
    std::string name;
    // With no macro, or a scan code outside the name table, the field is shown empty.
    if (currentMacro && currentMacro->scanCode >= 0 && currentMacro->scanCode < kKeyNameCount)
        name = keyNames[currentMacro->scanCode].substr(0, 20);
    key->SetText(name.c_str());
    key->Redraw();
    const uint8_t states[3] = {uint8_t(currentMacro ? currentMacro->shift : 0),
                               uint8_t(currentMacro ? currentMacro->alt : 0),
                               uint8_t(currentMacro ? currentMacro->ctrl : 0)};
    for (int i = 0; i < 3; ++i) {
        modifierBoxes[i]->isChecked = states[i];
        modifierBoxes[i]->Redraw();
    }
    for (CGump* c = macroList->firstChild; c;) {
        // Read before the delete, after which c must not be touched. Children that are not action
        // rows, such as the arrows, stay.
        CGump* next = c->next;
        if (c->IsMacroCmdGump()) delete c;
        c = next;
    }
    macroList->upArrow->visible = 0;
    macroList->downArrow->visible = 0;
    const int actions = currentMacro ? std::clamp(currentMacro->numActions, 0, int(CMacro::kMaxActions)) : 0;
    for (int i = 0; i < actions; ++i) {
        const MacroAction& a = currentMacro->actions[i];
        macroList->AddRow(a.type, a.index, a.text.c_str(), 14);
    }
    // A blank row at the end gives room for one more action. Its type is 0, so SyncMacroFromRows
    // ignores it until an action is chosen.
    if (actions < CMacro::kMaxActions) macroList->AddRow(0, 0, nullptr, 14);
}

void OptionsGump::HandleMacroButton(int id) {
    if (!macroPageBuilt || id < 10 || id > 13) return;
    CGumpManager::KillFocus();
    // The rows belong to the macro being left, so they are stored before currentMacro moves; the
    // refresh at the end deletes them.
    SyncMacroFromRows();
    if (id == 10) {
        auto* m = new CMacro;
        CMacro** tail = &macroCopy;
        while (*tail) tail = &(*tail)->next;
        *tail = m;
        currentMacro = m;
    } else if (id == 11) {
        if (!currentMacro) return;
        CMacro* prev = nullptr;
        for (CMacro* m = macroCopy; m && m != currentMacro; m = m->next) prev = m;
        CMacro* after = currentMacro->next;
        (prev ? prev->next : macroCopy) = after;
        delete currentMacro;
        // The following macro becomes current, or else the one before: deleting B from A, B, C
        // shows C, and deleting C then shows A. Deleting the only macro leaves both pointers null
        // and the page empty.
        currentMacro = after ? after : prev;
    } else if (id == 12) {
        // The list is linked forwards only, so the previous macro is found by walking from the
        // start. On the first macro prev stays null and nothing moves.
        CMacro* prev = nullptr;
        for (CMacro* m = macroCopy; m && m != currentMacro; m = m->next) prev = m;
        if (prev) currentMacro = prev;
    } else if (id == 13) {
        if (currentMacro && currentMacro->next) currentMacro = currentMacro->next;
    }
    RefreshMacroPage();
}

void OptionsGump::OnPageChildChanged(CGump* child) {
    if (!macroPageBuilt || !child) return;
    if (child == keyField) {
        if (!currentMacro) return;
        // The scan code is in bits 16 to 23 of the key data: 0x001E0001 gives 0x1E, which is 30. A
        // code beyond the name table is stored as 0.
        const int scan = (lastKeyData >> 16) & 0xFF;
        currentMacro->key = uint32_t(lastKeyCode);
        currentMacro->scanCode = scan < kKeyNameCount ? scan : 0;
        RefreshMacroPage();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (child == modifierBoxes[i]) {
            if (!currentMacro) return;
            uint8_t* field = i == 0 ? &currentMacro->shift : i == 1 ? &currentMacro->alt : &currentMacro->ctrl;
            *field = modifierBoxes[i]->isChecked;
            return;
        }
    if (child == macroList) SyncMacroFromRows();
}

void OptionsGump::SyncMacroFromRows() {
    if (!macroList || !currentMacro) return;
    // The rows in screen order (top to bottom), those with an action.
    std::vector<CMacroCmdGump*> rows;
    for (CGump* c = macroList->firstChild; c; c = c->next)
        if (c->IsMacroCmdGump()) rows.push_back(static_cast<CMacroCmdGump*>(c));
    // Sorted by y because the order of the child list need not be the order on screen, and actions
    // are stored in screen order.
    std::sort(rows.begin(), rows.end(), [](const CMacroCmdGump* a, const CMacroCmdGump* b) { return a->y < b->y; });
    int n = 0;
    for (CMacroCmdGump* r : rows) {
        // Rows without an action leave no gap: types 5, 0, 7 become actions 0 and 1, and
        // numActions is 2.
        if (r->ActionType() == 0 || n >= CMacro::kMaxActions) continue;
        MacroAction& a = currentMacro->actions[n++];
        a.type = r->ActionType();
        a.index = r->IndexArgument();
        a.text = r->TextArgument();
    }
    // Clears the slots past the last action so that no old text or type remains in them.
    for (int k = n; k < CMacro::kMaxActions; ++k) currentMacro->actions[k] = MacroAction{};
    currentMacro->numActions = n;
}

void OptionsGump::ApplyMacros() {
    // While the page is not built there is no working copy, and going on would replace the
    // client's macros with an empty list.
    if (!macroPageBuilt) return;
    SyncMacroFromRows();  // a text typed into a row reports no change of its own
    macroRunner = MacroRunner{};  // a macro running now goes with the old list
    FreeMacros(CApp::firstMacro);
    CApp::firstMacro = nullptr;
    CMacro* copy = nullptr;
    CMacro** tail = &copy;
    int n = 0;
    for (const CMacro* m = macroCopy; m; m = m->next) {
        // Copied again rather than handed over, so the window keeps its own list and can be edited
        // and applied repeatedly.
        auto* c = new CMacro(*m);
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
        ++n;
    }
    CApp::firstMacro = copy;
    CApp::numMacros = n;
    NVReport::message("OptionsGump::Apply: save macros.\n");
    // Comes last, once the new list and its count are both in place.
    CApp::SaveMacros();
}

/*
 * Builds the rows and the scrolling list with which a macro's actions are edited. A CMacroCmdGump
 * holds an action field and, depending on the action, a text field, a choice field or nothing for
 * its argument. Changes climb from field to row to list to the list's parent through
 * OnChildChanged, and on the way a row may rebuild its argument field, remove itself or make the
 * list append an empty row. Row order is kept in the y positions: scrolling, adding and removing
 * all work by moving rows in steps of kRowStep.
 */
#include "windows/CMacroEditor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CMacro.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "windows/Skills.h"
#include "windows/SpellTable.h"

namespace {

// The value of the "(NONE)" choice. It is a request to remove the row, not an action, so no action
// number may reach it.
constexpr int kNone = 99;
// Equal to the row height given in AddRow, so rows touch without overlapping.
constexpr int kRowStep = 26;
// The choice lists are drawn on the small nine-piece frame of the tooltips.
constexpr int kListFrameArt = 3000;

// The walking directions as the editor shows them (index = direction).
const char* const kDirectionLabels[8] = {"NW (top)", "N (topright)", "NE (right)", "E (bottomright)",
                                         "SE (bottom)", "S (bottomleft)", "SW (left)", "W (topleft)"};

// The kind of argument decides which control a row gets, which choices it lists and how a stored
// index is turned into text.
enum class Argument { None, Text, Direction, Window, Skill, Spell, Hand };

Argument ArgumentOf(int type) {
    switch (type) {
    case kMacroSay: case kMacroEmote: case kMacroWhisper: case kMacroYell: case kMacroDelay: case kMacroCommand:
        return Argument::Text;
    case kMacroWalk: return Argument::Direction;
    case kMacroOpen: case kMacroClose: case kMacroMinimize: case kMacroMaximize: return Argument::Window;
    case kMacroUseSkill: return Argument::Skill;
    case kMacroCastSpell: return Argument::Spell;
    case kMacroArmDisarm: return Argument::Hand;
    default: return Argument::None;
    }
}

// The skill with a use button at or after the index, in skill order; -1 when none.
int UsableSkillFrom(int index) {
    // The first pass follows the display order and takes the first usable skill numbered at or
    // above the index: with order 7, 5 and index 3 it gives 7, not 5. The second goes by number
    // and finds usable skills the order does not list.
    for (int i = 0; i < numSkills; ++i) {
        const int s = skillOrder[i];
        if (s >= index && skillUsable[s]) return s;
    }
    for (int s = std::max(index, 0); s < numSkills; ++s)
        if (skillUsable[s]) return s;
    return -1;
}

// The choices of an index argument: value and text.
std::vector<std::pair<int, std::string>> ArgumentChoices(int type) {
    std::vector<std::pair<int, std::string>> out;
    switch (ArgumentOf(type)) {
    case Argument::Direction:
        for (int d = 0; d < 8; ++d) out.push_back({d, kDirectionLabels[d]});
        break;
    case Argument::Window:
        // Window 8 is left out for minimise and maximise but offered for open and close.
        for (int w = 0; w < 10; ++w)
            if (!(w == 8 && (type == kMacroMinimize || type == kMacroMaximize))) out.push_back({w, macroWindowNames[w]});
        break;
    case Argument::Skill:
        for (int i = 0; i < numSkills; ++i) {
            const int s = skillOrder[i];
            if (s >= 0 && s < numSkills && skillUsable[s]) out.push_back({s, skillNames[s]});
        }
        break;
    case Argument::Spell:
        for (int s = 0; s < kSpellCount; ++s) out.push_back({s, SpellName(s)});
        break;
    case Argument::Hand:
        // Hands count from 1, so 0 means none chosen and MacroArgumentLabel gives it an empty
        // text.
        out.push_back({1, "Left Hand"});
        out.push_back({2, "Right Hand"});
        break;
    default: break;
    }
    return out;
}

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

CInputControlGump* Field(CGump* owner, int x, int y, int art, int mode, int maxLength, int editable, int centred) {
    auto* f = new CInputControlGump(CInputControlGump::SizedByArt{}, x, y, owner, art, 0, mode, maxLength, 1, 902,
                                    editable, centred, 0);
    CGumpManager::AddGump(f, owner);
    return f;
}

}  // namespace

std::string MacroArgumentLabel(int type, int index) {
    switch (ArgumentOf(type)) {
    // An index out of range shows the first direction, as windows and spells do with their first
    // entry. A skill moves on to a usable one, and a hand shows nothing.
    case Argument::Direction: return kDirectionLabels[index >= 0 && index < 8 ? index : 0];
    case Argument::Window: return index >= 0 && index < 10 ? macroWindowNames[index] : macroWindowNames[0];
    case Argument::Skill: {
        const int s = UsableSkillFrom(index);
        return s >= 0 ? skillNames[s] : "";
    }
    case Argument::Spell: return SpellName(index >= 0 && index < kSpellCount ? index : 0);
    case Argument::Hand: return index == 1 ? "Left Hand" : index == 2 ? "Right Hand" : "";
    default: return "";
    }
}

// ------------------------------------------------------------------ a row

CMacroCmdGump::CMacroCmdGump(int gx, int gy, int w, int h, int type, int index, const char* text)
    : CGump(gx, gy, nullptr, nullptr, 1, w, h) {
    name = "macro cmd gump";
    if (frames) frames[0].pBMP = CreateBMP(w, h);
    actionPicker = Field(this, 4, 4, 2445, kInputChoice, 16, 0, 1);
    actionPicker->marginY = 4;
    // An unknown action number becomes 0, which is an empty row: no action text and no argument
    // field.
    const int t = type >= 1 && type <= numMacroActions ? type : 0;
    actionPicker->value = t;
    actionPicker->SetText(t ? macroActionNames[t] : "");
    actionPicker->Redraw();
    // Needs the action picker's value, set above. It fills in a default choice, which the lines
    // below replace with the given argument.
    BuildArgumentControls();
    if (argumentPicker) {
        int v = index;
        // Stores the skill the label will name, so value and text agree even when the given skill
        // has no use button.
        if (ArgumentOf(t) == Argument::Skill) v = UsableSkillFrom(index);
        argumentPicker->value = v;
        argumentPicker->SetText(MacroArgumentLabel(t, index).c_str());
        argumentPicker->Redraw();
    } else if (argumentText) {
        argumentText->SetText(text ? text : "");
        argumentText->Redraw();
    }
}

CMacroCmdGump::~CMacroCmdGump() = default;  // the base frees the picture and the controls

int CMacroCmdGump::ActionType() const { return actionPicker ? actionPicker->value : 0; }
int CMacroCmdGump::IndexArgument() const { return argumentPicker ? argumentPicker->value : 0; }
std::string CMacroCmdGump::TextArgument() const { return argumentText ? argumentText->text : ""; }

void CMacroCmdGump::BuildArgumentControls() {
    // The old argument belongs to the previous action, so its field is deleted and both pointers
    // are cleared; a row has at most one of the two.
    if (argumentPicker) delete argumentPicker;
    if (argumentText) delete argumentText;
    argumentPicker = nullptr;
    argumentText = nullptr;
    const int type = ActionType();
    const int ax = actionPicker->x + actionPicker->width + 4;
    const Argument kind = ArgumentOf(type);
    if (kind == Argument::None) return;
    if (kind == Argument::Text) {
        argumentText = Field(this, ax, 4, 2446, kInputText, 80, 1, 0);
        argumentText->marginX = 10;
        argumentText->marginY = 4;
        argumentText->Redraw();
        return;
    }
    argumentPicker = Field(this, ax, 4, 2446, kInputChoice, 16, 0, 1);
    argumentPicker->marginY = 4;
    const auto choices = ArgumentChoices(type);
    // The first choice is preselected so that the row has a valid argument at once. The hand
    // picker is the exception and starts with no text.
    if (kind != Argument::Hand && !choices.empty()) {
        argumentPicker->value = choices.front().first;
        argumentPicker->SetText(choices.front().second.c_str());
    }
    argumentPicker->Redraw();
}

void CMacroCmdGump::OnFieldListRequest(CGump* field) {
    auto* f = static_cast<CInputControlGump*>(field);
    int sx = 0, sy = 0;
    // The list is added without a parent, so the field's corner is needed in screen coordinates. A
    // field at 100, 50 and 20 high gets its list at 98, 71, two pixels wider on both sides.
    GumpToScreenCoords(f, &sx, &sy);
    std::vector<std::pair<int, std::string>> items;
    int visible = 0;
    if (f == actionPicker) {
        // kMacroCommand is left out of the choices, though a row created with it still shows its
        // name and text. "(NONE)" comes last.
        for (int t = 1; t <= numMacroActions; ++t)
            if (t != kMacroCommand) items.push_back({t, macroActionNames[t]});
        items.push_back({kNone, "(NONE)"});
        visible = 12;
    } else if (f == argumentPicker) {
        items = ArgumentChoices(ActionType());
        visible = 10;
    } else {
        return;
    }
    auto* list = new CDropDownListGump(sx - 2, sy + f->height + 1, kListFrameArt, f->width + 4, 0, 0, 1, 902, visible);
    list->target = f;
    for (const auto& [value, text] : items) list->AddItem(value, text.c_str());
    CGumpManager::AddGump(list, nullptr);
    list->Open();
}

void CMacroCmdGump::OnChildChanged(CGump* child) {
    auto* list = parent && Live(parent) ? dynamic_cast<CMacroListGump*>(parent) : nullptr;
    if (child == actionPicker) {
        if (actionPicker->value == kNone) {
            // Fetched before RemoveRow deletes this row; after that call just the locals may be
            // used, as the members are gone.
            CGump* owner = list ? list->parent : nullptr;
            if (!list) return;
            list->RemoveRow(this);  // deletes this row
            if (owner && Live(owner)) owner->OnChildChanged(list);
            return;
        }
        // A new action can need another kind of argument, so the field is rebuilt before the list
        // hears of the change.
        BuildArgumentControls();
    }
    if (list) list->OnChildChanged(this);
}

void CMacroCmdGump::OnLButtonDown(int, int) {
    grabbed = 1;
    // The row's parent is the list, and the list's parent is the window to raise.
    if (parent && parent->parent) parent->parent->BringToFront(1);
}
void CMacroCmdGump::OnLButtonUp(int, int) {
    grabbed = 0;
    MouseManager::SetCapture(nullptr);
}
void CMacroCmdGump::OnRButtonUp(int px, int py) {
    if (parent) parent->OnRButtonUp(px, py);
}

// ------------------------------------------------------------------ the list

CMacroListGump::CMacroListGump(int gx, int gy, int w, int h, int art, int rows)
    : CGump(gx, gy, nullptr, nullptr, 1, w, h), maxRows(rows) {
    name = "macro list gump";
    (void)art;
    if (frames) frames[0].pBMP = CreateBMP(w, h);
    upArrow = new CButtonGump(w - 8, 4, nullptr, 0, 0, ButtonCallback(&CMacroListGump::ScrollUp), 2435, 2435, 0);
    upArrow->hoverArt = 2436;
    // Both arrows start hidden; adding rows and scrolling decide when they show.
    upArrow->visible = 0;
    CGumpManager::AddGump(upArrow, this);
    downArrow =
        new CButtonGump(w - 8, h - 14, nullptr, 0, 0, ButtonCallback(&CMacroListGump::ScrollDown), 2437, 2437, 0);
    downArrow->hoverArt = 2438;
    downArrow->visible = 0;
    CGumpManager::AddGump(downArrow, this);
}

CMacroListGump::~CMacroListGump() = default;

int CMacroListGump::RowCount() const {
    int n = 0;
    // The arrows are children too, so rows are told apart by their type.
    for (CGump* c = firstChild; c; c = c->next) n += c->IsMacroCmdGump();
    return n;
}

CMacroCmdGump* CMacroListGump::LowestRow() const {
    CMacroCmdGump* low = nullptr;
    for (CGump* c = firstChild; c; c = c->next)
        if (c->IsMacroCmdGump() && (!low || c->y > low->y)) low = static_cast<CMacroCmdGump*>(c);
    return low;
}

CMacroCmdGump* CMacroListGump::AddRow(int type, int index, const char* text, int firstY) {
    const CMacroCmdGump* low = LowestRow();
    // firstY matters just for a list without rows; later rows go 26 below the lowest one, for
    // example at 14, 40 and 66.
    const int ry = low ? low->y + kRowStep : firstY;
    auto* row = new CMacroCmdGump(10, ry, 270, 26, type, index, text);
    // A row shows when it fits entirely: in a list 100 high the row at 66 ends at 92 and is shown,
    // while the next at 92 would end at 118 and is hidden.
    row->visible = !(ry < 8 || ry + kRowStep > height);
    CGumpManager::AddGump(row, this);
    // low was taken before the addition, so this means there are now at least two rows and
    // something to scroll to.
    if (low) downArrow->visible = 1;
    return row;
}

void CMacroListGump::RemoveRow(CMacroCmdGump* row) {
    // Removing the lowest row, or any row of a full list whose earliest row holds an action,
    // leaves no empty row at the bottom: one is appended afterwards.
    bool refill = row == LowestRow();
    // Both tests must run before the deletion, while the row still counts. A full list had no room
    // for a trailing empty row, so one may be due now.
    if (RowCount() == maxRows) {
        CGump* earliest = nullptr;
        for (CGump* c = firstChild; c; c = c->next)
            if (c->IsMacroCmdGump()) earliest = c;
        if (earliest && static_cast<CMacroCmdGump*>(earliest)->ActionType() != 0) refill = true;
    }
    // Rows below the gap move up one step: with rows at 14, 40 and 66, removing the middle one
    // brings 66 to 40. Rows above keep their place.
    const int removedY = row->y;
    for (CGump* c = firstChild; c; c = c->next) {
        if (!c->IsMacroCmdGump() || c == row || c->y <= removedY) continue;
        const int former = c->y;
        c->y -= kRowStep;
        if (former >= 0 && former < height) c->visible = 1;
    }
    // Deleted after the walk, which still passes through this row's link, and before AddRow, which
    // must not place the new row below it.
    delete row;
    if (refill) AddRow(0, 0, nullptr, 14);
}

void CMacroListGump::ScrollUp() {
    int above = 0;
    for (CGump* c = firstChild; c; c = c->next) above += c->IsMacroCmdGump() && c->y < 0;
    // A negative y marks a row scrolled off the top; with none there is nothing to bring back.
    if (!above) return;
    for (CGump* c = firstChild; c; c = c->next) {
        if (!c->IsMacroCmdGump()) continue;
        c->y += kRowStep;
        c->visible = c->y > 0 && c->y + kRowStep <= height;
    }
    // The count is from before the move, so 1 means the last hidden row has just come into view.
    if (above == 1) upArrow->visible = 0;
    downArrow->visible = 1;
}

void CMacroListGump::ScrollDown() {
    int below = 0;
    for (CGump* c = firstChild; c; c = c->next) below += c->IsMacroCmdGump() && c->y > 0;
    // At least two rows must lie below the top edge, so that one remains after the scroll. Rows at
    // 14 and 40 become -12 and 14, the down arrow goes, and a further call does nothing.
    if (below < 2) return;
    for (CGump* c = firstChild; c; c = c->next) {
        if (!c->IsMacroCmdGump()) continue;
        const int former = c->y;
        c->y -= kRowStep;
        c->visible = c->y >= 1 && former < height;
    }
    if (below == 2) downArrow->visible = 0;
    upArrow->visible = 1;
}

void CMacroListGump::OnChildChanged(CGump* child) {
    // Giving the lowest row an action appends an empty one beneath it, as long as the list has
    // fewer than maxRows rows; changes in higher rows add nothing.
    if (child && child->IsMacroCmdGump() && RowCount() <= maxRows - 1 && child == LowestRow() &&
        static_cast<CMacroCmdGump*>(child)->ActionType() != 0)
        AddRow(0, 0, nullptr, 14);
    // The parent is told of the change whether or not a row was added.
    if (parent && Live(parent)) parent->OnChildChanged(this);
}

bool CMacroListGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CMacroListGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    held = 1;
    if (parent) parent->BringToFront(1);
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = CApp::TickCount();
    }
}

void CMacroListGump::OnDrag(int px, int py) {
    if (!held) return;
    // Movement of up to 4 pixels still counts as a click; beyond that the press becomes a drag.
    if (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4) {
        dragged = 1;
        clickState = 0;
    }
    // Moves the parent, which carries the list with it, so the distance is measured again from the
    // press point in the list's own coordinates.
    if (dragged && parent && Live(parent)) parent->MoveBy(px - pressX, py - pressY, 1);
}

void CMacroListGump::OnMouseTick() {
    // A press held past the double-click time becomes a drag too, and then even a movement under 5
    // pixels moves the window.
    if (clickState == 1 && CApp::TickCount() - clickTime > nvplatform::DoubleClickTime()) {
        clickState = 0;
        if (held) dragged = 1;
    }
}

void CMacroListGump::OnLButtonUp(int, int) {
    held = 0;
    dragged = 0;
    clickState = 0;
    // The capture is given up here so that later mouse events can reach other gumps.
    MouseManager::SetCapture(nullptr);
}

void CMacroListGump::OnRButtonUp(int px, int py) {
    if (parent) parent->OnRButtonUp(px, py);
}

/*
 * Builds the character selection screen and the two boxes that open over it, the delete question
 * and the password box. The characters vector is the source of the names: adding or removing an
 * entry makes ShowNames copy them to the slot fields again. Clicks change the selected position,
 * which SelectedServerIndex and SelectedName turn into a character. Buttons and keys hand over to
 * the login flow functions. Both boxes take the focus when built, and their destructors turn login
 * input back on and return the focus to the gump in CGumpManager::playCharGump.
 */
#include "login/CLoginGump.h"

#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/CLoginField.h"
#include "login/CLoginSideButtons.h"
#include "login/CAcctLoginGump.h"
#include "login/LoginFlow.h"
#include "login/LoginServices.h"
#include "login/LoginPaint.h"
#include "render/GraphicManager.h"

namespace {
// Turns a method of a derived gump into the base-class callback type. The cast checks no object,
// so the owner passed along with the callback must really be a T.
template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}
constexpr int kSlotY[CLoginGump::kSlots] = {150, 190, 230, 270, 310};
}  // namespace

CLoginGump::CLoginGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "character selection gump";
    artId = -1;
    // DefaultChar outside 0-4 (an edited nv.cfg) selects the first slot.
    selected = CApp::defaultChar >= 0 && CApp::defaultChar < kSlots ? CApp::defaultChar : 0;
    int w = 0, h = 0;
    // The panel and the slots are placed from the size of art 2600. The panel starts at x 160 and
    // is 2 * w + 320 wide, so a field at w + 180, 280 wide, keeps 20 pixels to the border on both
    // sides.
    GetGumpArtSize(2600, &w, &h);
    BMP* bmp = loginpaint::MakeFrame(*this);
    loginpaint::NinePiece(bmp, 2600, 160, 70, 2 * w + 320, 2 * h + 255);
    loginpaint::Text(bmp, 2, 847, "Character Selection", w + 220, h + 60, 320);
    for (int i = 0; i < kSlots; ++i) {
        auto* f = new CLoginField(w + 180, kSlotY[i], 280, 30, 5, 902, 30, false);
        f->sideInset = i == 3 ? 11 : 22;
        f->centred = true;
        f->tooltipId = 100023;
        f->highlighted = i == selected;
        f->Redraw();
        slotField[i] = f;
        CGumpManager::AddGump(f, this, 0);
    }
    AddLoginButton(this, w + 180, 350, 5533, 5534, 5535, Callback(&CLoginGump::OnNewButton), 100025);
    AddLoginButton(this, w + 398, 350, 5530, 5531, 5532, Callback(&CLoginGump::OnDeleteButton), 100024);
    playButton = AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&CLoginGump::OnPlayButton), 100027);
    backButton = AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&CLoginGump::OnBackButton), 100026);
    CGumpManager::AddGump(new CLoginSideButtons(640, 480, false), this, 0);
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(this);
}

void CLoginGump::OnChar(int code) {
    if (!visible) return;
    if (code == 13) OnEnter();
    else if (code == 27) OnEscape();
}

// Rewrites every slot, so positions past the last name are cleared: when one of three names goes,
// position 2 turns empty. The selection is left alone and may then stand on an empty slot.
void CLoginGump::ShowNames() {
    for (int i = 0; i < kSlots; ++i) {
        CLoginField* f = slotField[i];
        if (!f) continue;
        const bool filled = i < Count();
        f->tooltipId = filled ? 100022 : 100023;
        f->SetText(filled ? characters[size_t(i)].name.c_str() : "");
    }
}

void CLoginGump::AddCharacter(const char* n, const char* pw, int serverIndex) {
    if (!n || !n[0]) return;
    if (Count() >= kSlots) {
        NVReport::warning("CLoginGump::AddCharacter: five characters are shown; \"%s\" is left out.\n", n);
        return;
    }
    characters.push_back({n, pw ? pw : "", serverIndex});
    ShowNames();
}

void CLoginGump::RemoveCharacter(int serverIndex) {
    for (auto it = characters.begin(); it != characters.end(); ++it)
        if (it->slot == serverIndex) {
            // Erasing invalidates the iterator, hence the return right after. The selection is a
            // position, not a character: with three names and position 1 selected, removing that
            // one leaves the former third name selected.
            characters.erase(it);
            ShowNames();
            return;
        }
}

// Translates a screen position to the server's slot: with slots 0, 2 and 4 in the list, position 1
// gives 2.
int CLoginGump::SelectedServerIndex() const {
    return selected >= 0 && selected < Count() ? characters[size_t(selected)].slot : -1;
}

// The pointer refers into the characters vector, so it must not be kept across AddCharacter or
// RemoveCharacter.
const char* CLoginGump::SelectedName() const {
    return selected >= 0 && selected < Count() ? characters[size_t(selected)].name.c_str() : "";
}

void CLoginGump::Enter() { OnPlayCharacter(this); }

bool CLoginGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }
void CLoginGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CLoginGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

void CLoginGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
}

void CLoginGump::OnEscape() { OnCharSelectLogout(); }

// The old highlight goes off before the selection changes, because the old position is what finds
// its field. A click on the selected slot, or a gump that is no slot, changes nothing.
void CLoginGump::OnFieldClick(CGump* field) {
    for (int i = 0; i < kSlots; ++i) {
        if (slotField[i] != field) continue;
        if (i == selected) return;
        if (slotField[selected]) slotField[selected]->SetHighlight(false);
        selected = i;
        slotField[i]->SetHighlight(true);
        return;
    }
}

void CLoginGump::OnFieldDoubleClick(CGump* field) {
    // Selecting first makes the test below look at the slot just clicked, not at the earlier
    // selection.
    OnFieldClick(field);
    if (SelectedServerIndex() >= 0) OnPlayCharacter(this);
    else OnNewCharacter();
}

void CLoginGump::OnPlayButton() { OnPlayCharacter(this); }
void CLoginGump::OnBackButton() { ReconnectAndVerify(this); }
void CLoginGump::OnNewButton() { OnNewCharacter(); }
void CLoginGump::OnDeleteButton() { OnDeleteCharacter(this); }

// ---- the delete question

CDeleteCharGump::CDeleteCharGump(const char* charName)
    : CGump(0, 0, nullptr, nullptr, 1, 2 * GumpArtWidth(2600) + 268, 2 * GumpArtHeight(2600) + 124) {
    name = "delete character gump";
    const int w1 = GumpArtWidth(1150), h1 = GumpArtHeight(1150);
    x = GraphicManager::getGameplayWindowCenterX() - width / 2;
    y = GraphicManager::getGameplayWindowCenterY() - height / 2;
    BMP* bmp = loginpaint::MakeFrame(*this);
    loginpaint::NinePiece(bmp, 2600, 0, 0, width, height);
    char text[80];
    // The text is cut at 79 characters; the fixed words take 20, which leaves 59 for the name.
    std::snprintf(text, sizeof text, "Permanently delete %s?", charName ? charName : "");
    loginpaint::WrappedText(bmp, 2, 902, text, 60, 50, width - 120, true);
    // Yes, a gap of two button widths and cancel together span 4 * w1, centred: width 300 and w1
    // 50 put yes at 50 and cancel at 200.
    const int x0 = (width - 4 * w1) / 2;
    AddLoginButton(this, x0, height - 2 * h1, 1153, 1154, 1155, Callback(&CDeleteCharGump::OnYes), 0);
    AddLoginButton(this, x0 + 3 * w1, height - 2 * h1, 1150, 1151, 1152, Callback(&CDeleteCharGump::OnCancel), 0);
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(this);
}

void CDeleteCharGump::OnChar(int code) {
    if (code == 13) OnEnter();
    else if (code == 27) OnEscape();
}

// Cancel, Escape and a right click all end here, so none of them has to restore the input and the
// focus itself.
CDeleteCharGump::~CDeleteCharGump() {
    SetLoginInputEnabled(CGumpManager::playCharGump, 1);
    if (CGumpManager::playCharGump) CGumpManager::SetFocus(CGumpManager::playCharGump);
}

void CDeleteCharGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    dragging = true;
    dragX = px;
    dragY = py;
    MouseManager::SetCapture(this);
}
void CDeleteCharGump::OnLButtonUp(int, int) {
    dragging = false;
    MouseManager::SetCapture(nullptr);
}
// Escape comes here too. The capture is released first so that it does not outlast the gump, and
// nothing may touch a member after the delete.
void CDeleteCharGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    delete this;
}
// Coordinates are relative to the gump, so the grab point stays fixed: grabbed at (30, 10) with
// the pointer now at (35, 12), it moves by (5, 2) and the pointer is over (30, 10) again.
void CDeleteCharGump::OnDrag(int px, int py) {
    if (dragging) MoveBy(px - dragX, py - dragY, 1);
}
void CDeleteCharGump::OnEnter() { OnDeleteCharYes(this); }
void CDeleteCharGump::OnYes() { OnDeleteCharYes(this); }

// ---- the character password box

CPlayCharGump::CPlayCharGump(const char* charName)
    : CGump(121, 102, nullptr, nullptr, 1, GumpArtWidth(1140), GumpArtHeight(1140)) {
    name = "play character gump";
    BMP* bmp = loginpaint::MakeFrame(*this);
    loginpaint::Art(bmp, 1140, 0, 0);
    loginpaint::Text(bmp, 2, 902, "Password", 60, 105, 200);
    char text[80];
    std::snprintf(text, sizeof text, "Play as %s?", charName ? charName : "");
    loginpaint::WrappedText(bmp, 2, 902, text, 60, 50, width - 120);
    passwordField = new CLoginField(60, 130, 280, 28, 1, 902, 30, true);
    passwordField->masked = true;
    passwordField->sideInset = 12;
    passwordField->topInset = 5;
    passwordField->highlighted = true;
    passwordField->Redraw();
    CGumpManager::AddGump(passwordField, this, 0);
    CGumpManager::KillFocus();
    // The focus goes to the field, not the box, so that typing reaches it; the field passes Enter
    // and Escape on to its owner.
    CGumpManager::SetFocus(passwordField);
    AddLoginButton(this, 117, 190, 1147, 1149, 1148, Callback(&CPlayCharGump::OnOk), 0);
    AddLoginButton(this, 204, 190, 1144, 1146, 1145, Callback(&CPlayCharGump::OnCancel), 0);
}

CPlayCharGump::~CPlayCharGump() {
    // Overwrites the typed password before the string is freed. The length is kept, so the zeros
    // go into the present buffer and not into a new one.
    if (passwordField) passwordField->text.assign(passwordField->text.size(), '\0');
    SetLoginInputEnabled(CGumpManager::playCharGump, 1);
    if (CGumpManager::playCharGump) CGumpManager::SetFocus(CGumpManager::playCharGump);
}

void CPlayCharGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    dragging = true;
    dragX = px;
    dragY = py;
    MouseManager::SetCapture(this);
}
void CPlayCharGump::OnLButtonUp(int, int) {
    dragging = false;
    MouseManager::SetCapture(nullptr);
}
void CPlayCharGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    delete this;
}
void CPlayCharGump::OnDrag(int px, int py) {
    if (dragging) MoveBy(px - dragX, py - dragY, 1);
}
void CPlayCharGump::OnEnter() { OnPlayCharPasswordOk(this); }

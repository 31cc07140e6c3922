#include "login/CAcctLoginGump.h"

#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/Version.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/MouseManager.h"
#include "login/AccountCredentials.h"
#include "login/CLoginField.h"
#include "login/CLoginSideButtons.h"
#include "login/LoginFlow.h"
#include "login/LoginPaint.h"

namespace {
constexpr int kMaxAccountChars = 16;
constexpr uint16_t kPanelRim = (18 << 10) | (14 << 5) | 6;  // the fields' gold rim
}  // namespace

CAcctLoginGump::CAcctLoginGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "account login gump";
    BMP* bmp = loginpaint::MakeFrame(*this);
    loginpaint::NinePiece(bmp, 5054, 128, 288, 451, 157);
    loginpaint::Art(bmp, 1418, 286, 45);

    savePasswordOffered = CApp::rememberAcctPW && CanSavePassword();
    char version[64];
    std::snprintf(version, sizeof version, "NV Version %s.", clientVersionText);
    loginpaint::Text(bmp, 2, 847, "Log in to Norvane Online", 250, 303, 320);
    loginpaint::Text(bmp, 9, 846, version, 283, 453, 360);
    loginpaint::Text(bmp, 2, 847, "Account Name", 180, 343, 160);
    loginpaint::Text(bmp, 2, 847, "Password", 180, 383, 140);
    // The label is in the windows' dark teal while it can be ticked: on the dark panel it stands
    // on a plate of paper, rimmed in the panel's gold.
    loginpaint::ReadableText(bmp, 9, savePasswordOffered ? 902 : 995, "Save Password", 348, 419, 320, kPanelRim);

    accountField = new CLoginField(328, 343, 210, 30, 5, 847, kMaxAccountChars, true);
    accountField->tooltipId = 100009;
    passwordField = new CLoginField(328, 383, 210, 30, 5, 847, kMaxAccountChars, true);
    passwordField->masked = true;
    passwordField->topInset = 2;
    passwordField->tooltipId = 100010;
    CGumpManager::AddGump(accountField, this, 0);
    CGumpManager::AddGump(passwordField, this, 0);
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(passwordField);
    passwordField->SetHighlight(true);

    if (!CApp::rememberAcctPW) {
        CApp::forgetAcctPW = 1;
        ForgetSavedPassword(CApp::acctID);
    } else {
        CApp::forgetAcctPW = 0;
    }
    // Ticked only when the password will really be kept: without a credential store the box
    // stays clear and cannot be ticked.
    savePasswordBox = new CToggleControlGump(328, 417, this, 210, 211, 1, 902, "", savePasswordOffered ? 1 : 0, 0, 0);
    savePasswordBox->disabled = savePasswordOffered ? 0 : 1;
    savePasswordBox->tooltipId = 1053;
    savePasswordBox->Redraw();
    CGumpManager::AddGump(savePasswordBox, this, 0);

    loginArrow = AddLoginButton(this, 610, 445, 5540, 5541, 5542,
                                static_cast<GumpButtonCallback>(&CAcctLoginGump::OnLoginArrowButton), 100008);
    loginArrow->blinkOffTicks = 12;
    loginArrow->blinkOnTicks = 6;
    CGumpManager::AddGump(new CLoginSideButtons(640, 480, true), this, 0);
}

CAcctLoginGump::~CAcctLoginGump() {
    // The fields hold what was typed: their text goes before the gumps do.
    if (accountField) accountField->text.assign(accountField->text.size(), '\0');
    if (passwordField) passwordField->text.assign(passwordField->text.size(), '\0');
}

bool CAcctLoginGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CAcctLoginGump::OnLButtonDown(int, int) { BringToFront(0); }
void CAcctLoginGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CAcctLoginGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

void CAcctLoginGump::Update() {
    const bool both = !accountField->Text().empty() && !passwordField->Text().empty();
    loginArrow->blinkArt = both ? 5541 : 0;
    for (CGump* c = firstChild; c; c = c->next) c->Update();
}

void CAcctLoginGump::OnTab() {
    BringToFront(0);
    const bool fromAccount = CGumpManager::focusGump == accountField;
    CGumpManager::KillFocus();
    CLoginField* to = fromAccount ? passwordField : accountField;
    CLoginField* from = fromAccount ? accountField : passwordField;
    from->SetHighlight(false);
    to->SetHighlight(true);
    CGumpManager::SetFocus(to);
    from->Redraw();
    to->Redraw();
}

void CAcctLoginGump::OnFieldClick(CGump* field) {
    auto* clicked = static_cast<CLoginField*>(field);
    if (clicked != accountField && clicked != passwordField) return;
    if (clicked->highlighted) return;
    CLoginField* other = clicked == accountField ? passwordField : accountField;
    clicked->SetHighlight(true);
    other->SetHighlight(false);
}

void CAcctLoginGump::OnEnter() { OnLoginArrow(this); }
void CAcctLoginGump::OnLoginArrowButton() { OnLoginArrow(this); }
void CAcctLoginGump::OnEscape() { ResetToMainMenu(); }

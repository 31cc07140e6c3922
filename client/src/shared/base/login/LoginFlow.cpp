#include "login/LoginFlow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/CButtonGump.h"
#include "gump/CWaitingGump.h"
#include "gump/ShowWaitingGump.h"
#include "login/AccountCredentials.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "login/CLoginGump.h"
#include "login/CMainMenuGump.h"
#include "login/CShardChoiceGump.h"
#include "login/CreationFlow.h"
#include "login/LoginServices.h"
#include "media/SoundManager.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

namespace {

constexpr const char* kConnectFailed =
    "Couldn't connect to Norvane Online.  Please try again in a few moments.";

void DeleteWaitingGump() {
    CGump* old = CGumpManager::waitingGump;
    CGumpManager::waitingGump = nullptr;
    delete old;
}

// A box of the sequence, large: centred, stored as the one waiting box and added on top. A busy
// box cancels (its button may be hidden; Enter still works), a message box confirms.
enum class BoxKind { Message, Cancel, CancelHidden };
CWaitingGump* PutUpBox(const char* text, CGump* showAgain, BoxKind kind) {
    DeleteWaitingGump();
    auto* box = new CWaitingGump(-1, -1, text, showAgain, kind != BoxKind::Message, 1, 0, 0);
    if (kind == BoxKind::CancelHidden && box->button) box->button->visible = 0;
    CGumpManager::waitingGump = box;
    CGumpManager::AddGump(box, nullptr, 0);
    return box;
}

void Hide(CGump* g) { SetLoginInputEnabled(g, 0); }

void CloseConnection() {
    if (pClientSock) pClientSock->Close();
}

// Connects when not connected; the asker is hidden meanwhile and shown again by the failure
// box's OK. False when the connect failed.
bool ConnectIfNeeded(CGump* asker) {
    if (pClientSock && pClientSock->IsOpen()) return true;
    Hide(asker);
    PutUpBox("Connecting... ", CGumpManager::mainMenuGump, BoxKind::Cancel);
    // The connect blocks: the box is drawn first so that it shows meanwhile.
    CGumpManager::DrawAllGumps(ClipRect{0, 0, screenWidth, screenHeight}, 1);
    if (!CApp::ConnectToLoginServer()) {
        DeleteWaitingGump();
        PutUpBox(kConnectFailed, asker, BoxKind::Message);
        return false;
    }
    DeleteWaitingGump();
    return true;
}

void Verify(CGump* asker) {
    if (!ConnectIfNeeded(asker)) return;
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
    Hide(asker);
}

void Copy(char* to, size_t size, const std::string& from) { std::snprintf(to, size, "%s", from.c_str()); }

// What playing the selected character saves and sends (the character password in memory only).
void PlaySelected(CLoginGump* select, const char* password, CGump* closeFirst) {
    const int p = select->selected;
    const int k = select->SelectedServerIndex();
    std::snprintf(CApp::name, sizeof CApp::name, "%s", select->SelectedName());
    std::snprintf(CApp::password, sizeof CApp::password, "%s", password ? password : "");
    CApp::defaultChar = k;
    char position[8];
    std::snprintf(position, sizeof position, "%d", p);
    saveConfigDirective(CFG_PlayerName, CApp::name);
    saveGlobalConfigDirective(CFG_PlayerName, CApp::name);
    saveConfigDirective(CFG_DefaultChar, position);
    saveGlobalConfigDirective(CFG_DefaultChar, position);
    if (k >= 0 && k < CApp::kCharSlots) {
        CApp::speechHue = CApp::charSpeechHues[k];
        CApp::emoteHue = CApp::charEmoteHues[k];
    }
    delete closeFirst;
    CApp::EnterWorld(CApp::name, CApp::password, k);
    Hide(select);
}

}  // namespace

void SetLoginInputEnabled(CGump* g, int on) {
    if (!g || !MemoryManager::isLive(g) || g->magic != MemoryManager::VALID_OBJECT_BIT_PATTERN) return;
    if (SetCreationScreenShown(g, on)) return;
    if (auto* a = dynamic_cast<CAcctLoginGump*>(g)) a->inputEnabled = on;
    else if (auto* l = dynamic_cast<CLoginGump*>(g)) l->inputEnabled = on;
    else if (auto* s = dynamic_cast<CShardChoiceGump*>(g)) s->inputEnabled = on;
    else if (!dynamic_cast<CPlayCharGump*>(g) && !dynamic_cast<CMainMenuGump*>(g)) return;
    // A screen waiting for the server is hidden; it is shown again when the wait ends, and then
    // takes the keys again.
    g->visible = on ? 1 : 0;
    if (!on) return;
    // A box that stands over the screen keeps the keys (Enter answers it): the screen takes them
    // when the box closes.
    auto giveKeys = [](CGump* to) {
        auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::modalGump);
        if (box && CGumpManager::focusGump == box) box->previousFocus = to;
        else CGumpManager::SetFocus(to);
    };
    // A field that takes the keys again is drawn again, with its cursor.
    auto focusField = [&](auto* field) {
        giveKeys(field);
        if (field && CGumpManager::focusGump == field) field->Redraw();
    };
    if (auto* a = dynamic_cast<CAcctLoginGump*>(g))
        focusField(a->accountField->highlighted ? a->accountField : a->passwordField);
    else if (auto* p = dynamic_cast<CPlayCharGump*>(g)) focusField(p->passwordField);
    else if (!dynamic_cast<CMainMenuGump*>(g)) giveKeys(g);
}

int LoginInputEnabled(const CGump* g) {
    if (!g || !MemoryManager::isLive(g)) return 0;
    if (auto* a = dynamic_cast<const CAcctLoginGump*>(g)) return a->inputEnabled;
    if (auto* l = dynamic_cast<const CLoginGump*>(g)) return l->inputEnabled;
    if (auto* s = dynamic_cast<const CShardChoiceGump*>(g)) return s->inputEnabled;
    return 0;
}

void OnLoginArrow(CAcctLoginGump* panel) {
    if (!panel) return;
    CApp::acctLastName[0] = 0;
    Copy(CApp::acctID, sizeof CApp::acctID, panel->accountField->Text());
    Copy(CApp::acctPassword, sizeof CApp::acctPassword, panel->passwordField->Text());
    // With Save Password on but no credential store to keep the password in (the box is not
    // offered then), the setting stands for the next login: only the password is not stored.
    const bool storeMissing = CApp::rememberAcctPW && !CApp::forgetAcctPW && !CanSavePassword();
    const int remember = storeMissing ? 1
                         : CApp::forgetAcctPW
                             ? 0
                             : (panel->savePasswordBox && panel->savePasswordBox->isChecked ? 1 : 0);
    CApp::rememberAcctPW = uint8_t(remember);
    CApp::forgetAcctPW = remember ? 0 : 1;
    if (!ConnectIfNeeded(panel)) return;
    CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
    SaveLoginChoice(CApp::acctID, CApp::acctPassword, remember);
    Hide(panel);
}

void ReconnectAndVerify(CGump* asker) {
    CloseConnection();
    Verify(asker);
}

void ResetToMainMenu() {
    // The panel goes with the old main menu, whose child it is.
    ReplaceMainMenu();
    CApp::reconnectOnLoss = 0;
    CApp::loginAction = 0;
    CloseConnection();
    SetMainWindowTitle("");
}

void OnCharSelectLogout() {
    CGump* select = CGumpManager::playCharGump;
    CGumpManager::playCharGump = nullptr;
    delete select;
    SendDisconnectNotice();
    ResetToMainMenu();
}

void ShardListCancelled() {
    CApp::reconnectOnLoss = 0;
    CApp::loginAction = 0;
    CloseConnection();
    SetMainWindowTitle("");
    CGumpManager::caldMapGump = nullptr;
    ReplaceMainMenu();
}

void PlayIntroMovieFromMenu() {
    SendDisconnectAndDropConnection();
    CApp::inGame = 0;
    CApp::reconnectOnLoss = 0;
    CApp::loginAction = 0;
    pClientSock = new CClientSock();
    if (CGump* menu = CGumpManager::mainMenuGump) {
        CGumpManager::mainMenuGump = nullptr;
        delete menu;
    }
    PlayIntroMovie();
    ReplaceMainMenu();
}

void OnPlayCharacter(CLoginGump* select) {
    if (!select) return;
    const int k = select->SelectedServerIndex();
    if (k < 0) {
        Hide(select);
        ShowWaitingGump("No character to login with.", select, 1, 0, 0);
        return;
    }
    if (k < CApp::kCharSlots && CApp::charPasswords[k][0]) {
        CGumpManager::AddGump(new CPlayCharGump(select->SelectedName()), nullptr, 0);
        Hide(select);
        return;
    }
    PlaySelected(select, "", nullptr);
}

void OnPlayCharPasswordOk(CPlayCharGump* box) {
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    if (!box) return;
    const int k = select ? select->SelectedServerIndex() : -1;
    if (k < 0) {
        Hide(box);
        ShowWaitingGump("No character to login with.", box, 1, 0, 0);
        return;
    }
    const std::string typed = box->passwordField ? box->passwordField->Text() : std::string();
    // The character list carries the password; a wrong one never reaches the game.
    if (k < CApp::kCharSlots && typed != CApp::charPasswords[k]) {
        Hide(box);
        ShowWaitingGump("That character password is invalid.", box, 1, 0, 0);
        return;
    }
    PlaySelected(select, typed.c_str(), box);
}

void OnDeleteCharacter(CLoginGump* select) {
    if (!select) return;
    Hide(select);
    if (select->SelectedServerIndex() < 0) {
        ShowWaitingGump("No character to delete.", select, 1, 0, 0);
        return;
    }
    CGumpManager::AddGump(new CDeleteCharGump(select->SelectedName()), nullptr, 0);
}

void OnDeleteCharYes(CDeleteCharGump* question) {
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    const int k = select ? select->SelectedServerIndex() : -1;
    if (k < 0) {
        ShowWaitingGump("No character to delete.", nullptr, 1, 0, 0);
        delete question;
        return;
    }
    DeleteWaitingGump();
    delete question;
    PutUpBox("Deleting character... ", select, BoxKind::CancelHidden);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildDeleteCharacter(packet, "", uint32_t(k), pClientSock ? pClientSock->ownAddress : 0);
    if (pClientSock) pClientSock->SendPacket(packet);
    Hide(select);
}

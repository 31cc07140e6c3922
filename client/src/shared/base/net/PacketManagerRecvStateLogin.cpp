// The end of the character login: the game server's error codes and the login-complete packet
// with its enter-world set-up; the version request and check; the feature flags.
#include <cstring>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/ExitPath.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "core/Version.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "gump/CWaitingGump.h"
#include "gump/ShowWaitingGump.h"
#include "login/CLoginGump.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvState.h"
#include "net/PacketManagerRecvWorld.h"
#include "render/CircleTrans.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "windows/GameAreaEdgeGumps.h"
#include "world/CMobile.h"

using recvworld::Fields;
using recvworld::Need;

int32_t chatFeatureEnabled = 0;
void SetChatFeatureEnabled(int32_t flag) { chatFeatureEnabled = flag; }
int32_t IsChatFeatureEnabled() { return chatFeatureEnabled; }

namespace {

void DeleteAndClear(CGump*& gump) {
    CGump* g = gump;
    gump = nullptr;
    delete g;
}

void Box(const char* text, CGump* owner, int logOut = 0) { ShowWaitingGump(text, owner, 1, logOut, 0); }

bool InTopLevelList(const CGump* g) {
    for (const CGump* t = CGumpManager::firstGump; t; t = t->next)
        if (t == g) return true;
    return false;
}

}  // namespace

// ---- 0x53
void PacketManager::HandleErrorCode(uint8_t* packet, int length) {
    using namespace recvstate;
    if (!Need(packet, length, 2, "HandleErrorCode")) return;
    const int code = packet[1];
    DeleteAndClear(CGumpManager::waitingGump);
    DeleteAndClear(CGumpManager::professionGump);
    DeleteAndClear(CGumpManager::charCreationGump);
    DeleteAndClear(CGumpManager::caldMapGump);
    DeleteAndClear(CGumpManager::cityChoiceGump);
    CGump* select = CGumpManager::playCharGump;
    if (code == 2) {
        // The refused name cannot be changed on the tutorial (the creation screens are gone, and
        // its arrows would send the same name again), and Previous would lead to the deleted map:
        // it goes too, so that OK leads to character selection and its New.
        DeleteAndClear(CGumpManager::tutorialGump);
    }
    if (select && !CApp::inGame && !InTopLevelList(select)) {
        // An account without characters never put up its character selection: it stands
        // (hidden) behind the box now, so that the box's OK shows it.
        select->visible = 0;
        CGumpManager::AddGump(select, nullptr, 0);
    }
    switch (code) {
    case 0:
        if (select) Box(kIncorrectPassword, select);
        else Box(kIncorrectPasswordClosing, select, 1);
        break;
    case 1:
        if (select) {
            if (auto* login = dynamic_cast<CLoginGump*>(select)) login->RemoveCharacter(CApp::defaultChar);
            if (CApp::defaultChar > 0) --CApp::defaultChar;
            Box(kCharacterGone, select);
        } else {
            // The program ends here: the box must be seen before it goes.
            ShowErrorBox(kCharacterMissing, kAccessDenied, 1);
        }
        break;
    case 2: Box(kCharacterExists, select); break;
    case 5:
        DeleteAndClear(CGumpManager::tutorialGump);
        DeleteAndClear(CGumpManager::cityChoiceGump);
        Box(kAlreadyOnline, select);
        break;
    case 6: Box(kSyncError, select); break;
    case 7: Box(kIdleWarning, select); break;
    default: Box(kCouldNotAttach, select ? select : CGumpManager::acctLoginGump); break;
    }
}

// ---- 0x55
void PacketManager::HandleLoginComplete(uint8_t* packet, int length) {
    if (!Need(packet, length, 1, "HandleLoginComplete")) return;
    DeleteAndClear(CGumpManager::tutorialGump);
    // The set-up closes every screen: a message still up (the server's "Playing..." after a
    // refused creation) would go unread, so the world waits for its OK.
    auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::modalGump);
    if (box && !box->busy && box->button) {
        box->onOk = ContinueEnterWorld;
        return;
    }
    RunEnterWorldSetup();
}

void ContinueEnterWorld() { PacketManager::RunEnterWorldSetup(); }

void PacketManager::RunEnterWorldSetup() {
    // Read again now that the shard and the character are known (per-character settings).
    CApp::readConfig("nv.cfg", 1);
    CApp::LoadMacros();
    if (auto* view = dynamic_cast<CMapGump*>(GraphicManager::pMapGump)) {
        view->inputEnabled = true;
        view->visible = 1;
    }
    CApp::inGame = 1;
    if (pInputWindow) CInputWindow::Redraw(pInputWindow);
    CGumpManager::CloseGameGumps();
    CGumpManager::LoadDesktop();
    if (CGumpManager::windowStateDefault) RecreateGameAreaEdgeGumps();
    CApp::allowWindowResize = 1;
    if (pPlayerObject) pPlayerObject->UpdateWalkZ();
    const int width = GraphicManager::getGameplayWindowPixelWidth();
    const int height = GraphicManager::getGameplayWindowPixelHeight();
    CircleTrans::SetPos(width / 2, height / 2 - 5);
    if (!fullScreenActive) {
        CGumpManager::RecreateBackBuffer();
        if (CGumpManager::windowStateDefault) SetMainWindowPos(0, 0, width, height);
        DirtyWholeView();
    } else if (CApp::fullScreen) {
        LeaveFullScreen();
        CApp::readConfig("nv.cfg", 1);
        EnterFullScreen();
        DirtyWholeView();
        RecreateGameAreaEdgeGumps();
    }
}

// ---- 0xB9
void PacketManager::HandleFeatures(uint8_t* packet, int length) {
    if (!Need(packet, length, 3, "HandleFeatures")) return;
    SetChatFeatureEnabled(Fields(packet, length).U16(1) & 1);
}

// ---- 0xBD: the server's payload is not read; the answer is always the client's own text.
void PacketManager::HandleVersionRequest(uint8_t* packet, int length) {
    if (!Need(packet, length, 1, "HandleVersionRequest")) return;
    uint8_t out[PacketBuffer::kMaxPacket];
    BuildClientVersion(out, clientVersionText);
    Send(out);
}

// ---- 0xBE: the four bytes go back as they came.
void PacketManager::HandleVersionCheck(uint8_t* packet, int length) {
    if (!Need(packet, length, 7, "HandleVersionCheck")) return;
    uint8_t out[PacketBuffer::kMaxPacket];
    BuildVersionCheck(out, Fields(packet, length).U32(3), clientVersionText);
    Send(out);
}

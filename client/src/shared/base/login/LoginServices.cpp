#include "login/LoginServices.h"

#include "comms/MessengerStore.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "login/CMainMenuGump.h"
#include "net/CClientSock.h"
#include "net/CGMSSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"

void SendDisconnectNotice() {
    if (!pClientSock || !pClientSock->IsOpen()) return;
    uint8_t notice[PacketBuffer::kMaxPacket];
    PacketManager::BuildDisconnectNotice(notice);
    pClientSock->SendPacket(notice);
    // Queued bytes die with the socket: the notice is written out before it closes.
    pClientSock->SetBlocking();
    pClientSock->FlushAll();
    pClientSock->SetNonBlocking();
    // Nothing follows the notice on this connection. A close while the server's bytes lay
    // unread would reset it and could drop the notice still queued in the system.
    pClientSock->CloseAfterSending();
}

void SendDisconnectAndDropConnection() {
    if (!pClientSock) return;
    SendDisconnectNotice();
    delete pClientSock;
    pClientSock = nullptr;
}

void LogoutToMainMenu() {
    NVReport::message("LogoutToMainMenu: back to the main menu.\n");
    // Leaving the world keeps the character's window layout and macros for the next login.
    CGumpManager::SaveDesktop();
    SendDisconnectAndDropConnection();
    CApp::inGame = 0;
    CApp::reconnectOnLoss = 0;
    if (CGumpManager::pointerGump) CGumpManager::pointerGump->visible = 0;
    CApp::loginAction = 0;
    CApp::loginConfirmed = 0;
    pClientSock = new CClientSock();

    CApp::ResetWorld();
    CGumpManager::CloseGameGumps();
    if (GraphicManager::pMapGump) GraphicManager::pMapGump->visible = 0;

    SetMainWindowTitle("");
    CApp::serverName[0] = 0;
    CApp::name[0] = 0;
    // The character password typed for this session is forgotten with it.
    std::fill(std::begin(CApp::password), std::end(CApp::password), '\0');

    // A new messenger link for the next login; the messenger program itself keeps running.
    delete pGMSSock;
    ClearMessages();
    ClearAddressBook();
    pGMSSock = new CGMSSock;
    CApp::messengerId = -1;

    if (!fullScreenActive) SetMainWindowPos(0, 0, 640, 480);
    CApp::ClearViewBuffer();
    ReplaceMainMenu();
}

// The connection-loss path of CClientSock.
#include "net/CClientSock.h"

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "platform/Platform.h"
#include "render/GraphicManager.h"
#include "world/CObjectManager.h"

int connectionLossCountdown = 0;

namespace {
void defaultShowLost() {
    if (CGumpManager::waitingGump) return;
    // The item on the cursor goes: no server will ever answer for it.
    if (holdingItem) {
        if (CGump* drag = heldItem.dragGump) {
            heldItem.dragGump = nullptr;
            if (MemoryManager::isLive(drag)) delete drag;
        }
        heldItem = HeldItem{};
        holdingItem = 0;
    }
    // The box stays while the connection is down; its button leads back to the main menu (in
    // the world nothing reconnects, and a button that only closed the box would see it opened
    // again by the next poll).
    CGumpManager::waitingGump = ShowWaitingGump("Connection lost", nullptr, 0, 1, 0);
}

void defaultReconnect() {
    delete pClientSock;
    pClientSock = new CClientSock();
    ChooseServer(0);
    pClientSock->Connect(CApp::serverAddr, CApp::serverPort);
    if (pClientSock->IsOpen()) CApp::VerifyAccount(CApp::acctID, CApp::acctPassword, CApp::nextLoginKey);
}

void defaultDrawFrame() { GraphicManager::renderFrame(); }

void defaultSleep(uint32_t ms) {
    if (nvplatform::HasCurrent()) nvplatform::Current().clock->sleep(ms);
}

int defaultReconnectOnLoss() { return CApp::reconnectOnLoss; }
int defaultInGame() { return CApp::inGame; }

ConnectionLossHooks defaults() {
    return {defaultShowLost, defaultReconnect, defaultDrawFrame, defaultSleep, defaultReconnectOnLoss, defaultInGame};
}
ConnectionLossHooks gHooks = defaults();
} // namespace

ConnectionLossHooks& connectionLossHooks() { return gHooks; }

void ResetConnectionLossHooks() {
    gHooks = defaults();
    connectionLossCountdown = 0;
}

void CClientSock::OnConnectionLost(const char* reason) {
    ConnectionLossHooks& h = gHooks;
    if (!h.reconnectOnLoss || !h.reconnectOnLoss()) return;
    if (h.showLost) h.showLost();
    if (--connectionLossCountdown <= 0) {
        bool inGame = h.inGame && h.inGame();
        if (!inGame && pClientSock && pClientSock->IsCutting()) {
            // A handler reached here while the connection still cuts its stream: it cannot be
            // replaced under its own feet, so the next call tries.
            connectionLossCountdown = 0;
        } else {
            connectionLossCountdown = 13;
            NVReport::message("CClientSock::OnConnectionLost: Connection lost (%s).\n", reason ? reason : "");
            // Only before the world is entered; the replacement deletes this object.
            if (!inGame && h.reconnect) h.reconnect();
        }
    }
    if (h.drawFrame) h.drawFrame();
    if (h.sleepMs) h.sleepMs(76);
}

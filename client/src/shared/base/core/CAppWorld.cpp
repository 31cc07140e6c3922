/*
 * Handles play in the world: switching war mode, aiming a command at a target, and resetting the
 * world and the picture. War mode takes two steps: RequestWarMode sends the wish and remembers it
 * in pendingWarMode, and SetWarMode applies a mode to the player, the draw list and the open
 * windows. A targeted command is stored in CApp fields, waits for a pick through targetCallback,
 * and is sent as text by SendCommandTarget. ClearGameArea treats the back buffer as a ring that
 * starts at viewRingOffset.
 */
#include "core/CApp.h"

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"
#include "render/LightLevels.h"
#include "render/ViewRing.h"
#include "windows/CMapGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CStatusGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectRefList.h"
#include "world/PlayerWalk.h"

#include <cstdio>
#include <cstring>

CPlayerMobile* pPlayerObject = nullptr;

namespace {
constexpr int kCursorNormal = 17;
constexpr int kCursorTarget = 19;

void SendPacket(uint8_t* packet) { PacketManager::Send(packet); }
} // namespace

// A player object that already exists is kept, so repeated calls do not replace the one other code
// points to.
void CApp::LoadPlayerFile() {
    if (!pPlayerObject) pPlayerObject = new CPlayerMobile;
    if (!NV_VALIDATE_OBJECT(pPlayerObject))
        NVReport::error("CApp::LoadPlayerFile: either pointer 'pPlayerObject' is not valid, or the data it points to "
                        "is not valid. the program may crash!\n");
}

// ---------------------------------------------------------------- war mode

void CApp::RequestWarMode(int mode) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    // A dead player also gets a resurrection choice of 0, sent ahead of the war mode packet. Both
    // use the same buffer, so the first must be sent before the second is built.
    if (pPlayerObject && pPlayerObject->IsDead()) {
        PacketManager::BuildResurrectionChoice(packet, 0);
        SendPacket(packet);
    }
    // -1 asks for the opposite of the present mode; without a player it asks for war.
    if (mode == -1) mode = (pPlayerObject && pPlayerObject->warMode) ? 0 : 1;
    pendingWarMode = mode;
    // The three bytes go back in the positions they came from: the third stored one in byte 2.
    PacketManager::BuildWarMode(packet, static_cast<uint8_t>(mode), static_cast<uint8_t>(warModeBytes[2]),
                                static_cast<uint8_t>(warModeBytes[1]), static_cast<uint8_t>(warModeBytes[0]));
    SendPacket(packet);
    FreeObjectRefList();
    // The highlight of the object under the pointer changes meaning with the mode: it goes.
    if (auto* view = static_cast<CMapGump*>(GraphicManager::pMapGump); view && view->onObj) {
        const void* marked = view->onObj;
        view->onObj = nullptr;
        // Only a placed object has a rectangle in the view (found by address, never read first).
        for (CObj* o = CObjectManager::worldObjects.head; o; o = LiveLink(o->worldLinks.next))
            if (o == marked) {
                o->DirtyItemRect();
                break;
            }
    }
}

// A matching request is settled here, while a mode that differs from the pending one leaves
// pendingWarMode set. This happens even without a player, when nothing else is done.
void CApp::SetWarMode(int mode) {
    if (mode == pendingWarMode) pendingWarMode = -1;
    CPlayerMobile* player = pPlayerObject;
    if (!player) return;
    // Listed again so that the figure is drawn in its new stance.
    const bool listed = player->inDrawList;
    if (listed) player->RemoveFromDrawList();
    player->warMode = mode != 0;
    if (listed) player->AddToDrawList();
    // More than one window can show the player, so the walk does not stop at the first match.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (g->object != player) continue;
        if (g->IsStatusGump()) static_cast<CStatusGump*>(g)->Redraw(1, 1, 1, 1); // in full
        else if (g->IsPaperdollGump()) {
            if (player->warMode) static_cast<CPaperdollGump*>(g)->SetWarModeButtonArt(2024, 2025, 2026);
            else static_cast<CPaperdollGump*>(g)->SetWarModeButtonArt(2021, 2022, 2023);
        }
    }
}

// ---------------------------------------------------------------- commands and targets

void CApp::SendTextCommand(int type, const char* text) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildTextCommand(packet, static_cast<uint8_t>(type), text ? text : "");
    SendPacket(packet);
}

void CApp::RequestSpellbook() { SendTextCommand(0x43, ""); }

void CApp::StartTargeting() {
    targeting = 1;
    MouseManager::SetCursor(kCursorTarget);
}

void CApp::EndTargeting() {
    targeting = 0;
    MouseManager::SetCursor(kCursorNormal);
}

// Kind 0 needs no target and is sent at once, kind 1 wants a place and kind 2 a mobile. Other
// kinds are stored but start nothing. The command has to be kept in fields because the callback
// receives just the target.
void CApp::RequestTargetForCommand(const char* command, int kind, int number) {
    commandName = command ? command : "";
    targetType = kind;
    commandNumber = number;
    if (kind == 0) {
        SendCommandTarget(nullptr);
    } else if (kind == 1 || kind == 2) {
        MouseManager::SetCursor(kCursorNormal);
        targetCallback = SendCommandTarget;
        StartTargeting();
    }
}

void CApp::SendCommandTarget(CDrawItem* target) {
    // Cleared first, so one pick answers one request.
    targetCallback = nullptr;
    char text[512];
    // A non-zero commandNumber replaces the name in the text and changes the command type. Number
    // 12 with a target at 100, 200, 5 sends "12 100 200 5" with type 0x2F; the name "go" sends "go
    // 100 200 5" with type 0x27.
    int type = commandNumber != 0 ? 0x2F : 0x27;
    const char* cmd = commandName.c_str();
    bool send = true;
    switch (targetType) {
    case 0:
        if (commandNumber != 0) std::snprintf(text, sizeof text, "%d", commandNumber);
        else std::snprintf(text, sizeof text, "%s", cmd);
        break;
    case 1:
        if (!target) {
            send = false;
            break;
        }
        if (commandNumber != 0)
            std::snprintf(text, sizeof text, "%d %d %d %d", commandNumber, target->locX, target->locY, target->z);
        else
            std::snprintf(text, sizeof text, "%s %d %d %d", cmd, target->locX, target->locY, target->z);
        break;
    case 2: {
        // IsMobile must be tested before the cast to CObj, since the pick can be a drawn item of
        // another kind; such a pick sends nothing.
        if (!target || !target->IsMobile()) {
            send = false;
            break;
        }
        int serial = static_cast<int>(static_cast<CObj*>(target)->serial);
        if (commandNumber != 0) std::snprintf(text, sizeof text, "%d %d", commandNumber, serial);
        else std::snprintf(text, sizeof text, "%s %d", cmd, serial);
        break;
    }
    default:
        send = false;
    }
    if (send) SendTextCommand(type, text);
    // Runs whether or not text was sent, so a null or unsuitable target cancels the command and
    // restores the cursor.
    EndTargeting();
}

// ---------------------------------------------------------------- world and view

void CApp::ResetWorld() {
    globalLightLevel = 0;
    personalLightLevel = 0;
    if (pPlayerObject) pPlayerObject->personalLight = 0;
    viewRingOffset = viewRingX = viewRingY = 0;
    CObjectManager::ClearWorld();
    MapManager::Reset();
    ResetWalkState();
}

void CApp::ClearViewBuffer() {
    if (!backBufferBits || screenWidth <= 0 || screenHeight <= 0) return;
    // The cast comes first so that the product is computed in size_t.
    std::memset(backBufferBits, 0, static_cast<size_t>(screenWidth) * screenHeight * sizeof(uint16_t));
}

// Clears a width by height rectangle whose top left pixel lies at offset in a buffer used as a
// ring. With a 10 by 4 buffer, offset 37 and width 6, the first row clears pixels 37 to 39 and
// then 0 to 2, and the next row starts at 47 - 40 = 7.
void ClearRingArea(uint16_t* buffer, int bufferWidth, int bufferHeight, int offset, int width, int height) {
    if (!buffer || bufferWidth <= 0 || bufferHeight <= 0) return;
    long total = static_cast<long>(bufferWidth) * bufferHeight;
    // The limits keep a row from wrapping more than once and the rows from going round the ring
    // twice.
    if (width > bufferWidth) width = bufferWidth;
    if (height > bufferHeight) height = bufferHeight;
    if (width <= 0 || height <= 0) return;
    // The remainder keeps the sign of offset, hence the second step: with a total of 40, -3
    // becomes 37.
    long pos = ((offset % total) + total) % total;
    for (int row = 0; row < height; ++row) {
        long first = width;
        if (pos + first > total) first = total - pos;  // the row runs past the end: split it
        std::memset(buffer + pos, 0, static_cast<size_t>(first) * sizeof(uint16_t));
        if (first < width) std::memset(buffer, 0, static_cast<size_t>(width - first) * sizeof(uint16_t));
        pos += bufferWidth;
        // One subtraction is enough: pos was below total, and bufferWidth is at most total.
        if (pos >= total) pos -= total;
    }
}

void CApp::ClearGameArea() {
    ClearRingArea(backBufferBits, screenWidth, screenHeight, viewRingOffset,
                  GraphicManager::getGameplayWindowPixelWidth(), GraphicManager::getGameplayWindowPixelHeight());
}

void CApp::RedrawInputLine() {
    if (pInputWindow) CInputWindow::Redraw(pInputWindow);
}

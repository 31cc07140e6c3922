// What a click in the world view does: the single click (a target answer, the follow toggle, a
// name), the double click (use, open corpses, attack), the drag start (pick up, tear off a
// health bar), the questions before flagging actions, the path to a point and popup help.
#include <cstring>
#include <strings.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/CDrawItem.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "windows/CMapGump.h"
#include "windows/CStatusGump.h"
#include "windows/StatusInfo.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

uint32_t pendingAttackSerial = 0;
uint32_t pendingTargetSerial = 0;

namespace {
void send(uint8_t* packet) { PacketManager::Send(packet); }

void sendAttack(uint32_t serial) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildAttackRequest(packet, serial);
    send(packet);
}

// The keys held at this moment (not at the last key message).
bool altWithoutCtrl() {
    if (!nvplatform::HasCurrent()) return altKeyDown && !ctrlKeyDown;
    const uint32_t mods = nvplatform::Current().events->modifierState();
    return (mods & nvplatform::kModAlt) && !(mods & nvplatform::kModCtrl);
}

void sayOverPlayer(const char* text) {
    if (pPlayerObject) pPlayerObject->AddBark(text, 0, 3, nullptr, 0);
}

// The follow toggle: on the player it stops following (and a path walk), on another mobile
// the player follows it at its present offset.
void toggleFollow(CMobile* mobile) {
    CPlayerMobile* player = pPlayerObject;
    if (!player) return;
    if (mobile == player) {
        sayOverPlayer(player->following ? "Stopped following." : "Not following.");
        player->following = 0;
        if (PathManager::autoWalk.active) PathManager::CancelAutoWalk();
        return;
    }
    sayOverPlayer("Now following.");
    player->following = 1;
    player->followSerial = mobile->serial;
    player->followRequest[0] = player->locX - mobile->locX;
    player->followRequest[1] = player->locY - mobile->locY;
}

// Opens every corpse lying on the corpse's cell at its altitude.
void openCorpsesAt(CObj* corpse) {
    const int x = corpse->locX, y = corpse->locY, z = corpse->z;
    CDrawItem* first = corpse;
    while (first->prevDraw && MemoryManager::isLive(first->prevDraw) && first->prevDraw->locX == x &&
           first->prevDraw->locY == y)
        first = first->prevDraw;
    // A use may change the draw list: the next link is taken first, and each use is by serial.
    uint32_t serials[64];
    int n = 0;
    for (CDrawItem* d = first; d && n < 64 && MemoryManager::isLive(d) && d->locX == x && d->locY == y; d = d->nextDraw) {
        if (!d->IsObject()) continue;
        CObj* o = static_cast<CObj*>(d);
        if (o->IsCorpse() && o->z == z) serials[n++] = o->serial;
    }
    for (int i = 0; i < n; ++i) CObjectManager::UseObject(CObjectManager::GetObjectBySerial(serials[i]));
}

// A mobile's health bar torn off under the pointer: found or created, held by the pointer,
// and the server asked for the mobile's status.
void tearOffHealthBar(CMobile* mobile) {
    CGump* g = CGumpManager::FindGumpForObject(mobile, 0, 0, CGumpManager::firstGump);
    if (!g) {
        g = new CStatusGump(mobile, 1);
        CGumpManager::AddGump(g, nullptr, 0);
    }
    if (!g->IsStatusGump() || !g->name || strcasecmp(g->name, "status gump") != 0) return;
    auto* bar = static_cast<CStatusGump*>(g);
    // Held at the middle of the bar, also when it shows the full form.
    bar->click.buttonDown = 1;
    bar->pressX = bar->BarWidth() / 2;
    bar->pressY = bar->BarHeight() / 2;
    MouseManager::SetCapture(bar);
    statusInfo.requestedMobile = mobile;
    statusInfo.requestingGump = g;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, 4, mobile->serial);
    send(packet);
}
} // namespace

bool TargetNeedsQuestion(CDrawItem* item) {
    if (!CApp::notorietyQuery || !item || !item->IsMobile()) return false;
    CMobile* m = static_cast<CMobile*>(item);
    return (CApp::targetFlag == 1 && !m->CanHarmWithoutWarning()) ||
           (CApp::targetFlag == 2 && !m->CanHelpWithoutWarning());
}

void CMapGump::SingleClick(int px, int py) {
    if (CApp::targeting && CApp::targetCallback && CApp::targetClickDisabled == 0) {
        CDrawItem* item = FindDrawItemAt(px, py, CApp::targetType != 1);
        if (TargetNeedsQuestion(item)) {
            CApp::targeting = 0;
            CApp::targetFlag = 0;
            RestoreDefaultCursor(0);
            onMobile = nullptr;
            item->DirtyItemRect();
            ConfirmCriminalTarget(static_cast<CObj*>(item)->serial);
            return;
        }
        CApp::targetCallback(item);
        if (item && MemoryManager::isLive(item)) item->DirtyItemRect();
        return;
    }
    CObj* object = CObjectManager::GetObjAtScreenLoc(px, py);
    if (!object) return;
    if (object->IsMobile() && altWithoutCtrl()) return toggleFollow(static_cast<CMobile*>(object));
    if (!object->IsDynamic()) return CObjectManager::ShowStaticName(object);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildSingleClick(packet, object->serial);
    send(packet);
}

void DoubleClickObject(CObj* object) {
    if (!object || !object->IsDynamic() || CApp::targeting) return;
    CPlayerMobile* player = pPlayerObject;
    const bool isPlayer = player && object == static_cast<CObj*>(player);
    if (isPlayer || (object->IsMobile() && !(player && player->warMode))) {
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildDoubleClick(packet, object->serial);
        send(packet);
        return;
    }
    if (object->serial & 0x40000000u) {
        if (object->IsCorpse()) openCorpsesAt(object);
        else CObjectManager::UseObject(object);
        return;
    }
    if (!object->IsMobile()) return;
    CMobile* mobile = static_cast<CMobile*>(object);
    if (CApp::notorietyQuery && GetNotorietyHue(mobile) == 89) ConfirmAttack(mobile->serial);
    else sendAttack(mobile->serial);
}

void CMapGump::StartDrag(int px, int py) {
    dragTried = 1;
    if (pPlayerObject && pPlayerObject->IsDead()) {
        dragged = 0;
        clickState = 0;
        return;
    }
    CObj* object = CObjectManager::GetObjAtScreenLoc(px, py);
    if (!object) return;
    if (object->IsMobile()) return tearOffHealthBar(static_cast<CMobile*>(object));
    if (holdingItem || !object->CanPickUp()) return;
    CObjectManager::GetObject(object, 0);
    dragged = 0;
    clickState = 0;
}

void CMapGump::PickObjectAt(int px, int py) {
    CDrawItem* item = FindDrawItemAt(px, py, true);
    if (!item || !item->IsObject() || !item->IsDynamic()) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildPopupHelpRequest(packet, static_cast<CObj*>(item)->serial,
                                         LanguageManager::getUserLanguageCodeString());
    send(packet);
}

bool CMapGump::PathToPoint(int px, int py) {
    if (!CApp::allowPathfind || PathManager::autoWalk.active || walkBlocked || walkQueueHead < walkQueueLength)
        return false;
    CDrawItem* goal = FindDrawItemAt(px, py, false);
    if (!goal) return false;
    // Steps sent but not yet confirmed move the start ahead of the confirmed centre.
    int sx = MapManager::centerX, sy = MapManager::centerY, sz = MapManager::centerZ;
    for (int i = 0; i < walkQueueLength && i < kWalkQueueSize; ++i) {
        const WalkStep& s = walkQueue[i];
        if (s.acknowledged != 0 || !s.IsMove()) continue;
        sx += directionOffsetX[s.direction & 7];
        sy += directionOffsetY[s.direction & 7];
        sz = s.z;
    }
    PathNode* end = PathManager::FindPath(sx, sy, sz, goal->locX, goal->locY, goal->z, 500, 0);
    if (!end) end = PathManager::FindPath(sx, sy, sz, goal->locX, goal->locY, goal->z, 500, 1);
    if (!end) {
        sayOverPlayer("Can't get there");
        return false;
    }
    PathManager::BeginAutoWalk(end, pPlayerObject ? pPlayerObject->direction & 7 : 0);
    if (PathNode* start = PathManager::autoWalk.current) start->direction = PathManager::autoWalk.direction;
    sayOverPlayer("Pathfinding!");
    return true;
}

// ---------------------------------------------------------------- questions

void ConfirmCriminalTarget(uint32_t serial) {
    pendingTargetSerial = serial;
    CGump* q = new CMapQuestionGump("This may flag you criminal!",
                                    static_cast<GumpButtonCallback>(&CMapQuestionGump::OnCriminalTargetConfirmed),
                                    static_cast<GumpButtonCallback>(&CMapQuestionGump::OnCriminalTargetRefused), nullptr);
    CGumpManager::AddGump(q, nullptr, 0);
}

void ConfirmAttack(uint32_t serial) {
    pendingAttackSerial = serial;
    CGump* q = new CMapQuestionGump(showCriminalWarning ? "This may flag you criminal!" : "This will lower notoriety !",
                                    static_cast<GumpButtonCallback>(&CMapQuestionGump::OnAttackConfirmed),
                                    static_cast<GumpButtonCallback>(&CGump::CloseSelf), nullptr);
    CGumpManager::AddGump(q, nullptr, 0);
}

void CMapQuestionGump::OnAttackConfirmed() {
    sendAttack(pendingAttackSerial);
    delete this;
}

void CMapQuestionGump::OnCriminalTargetConfirmed() {
    CObj* target = CObjectManager::GetObjectBySerial(pendingTargetSerial);
    // Targeting has ended: a target that left the world is cancelled rather than left waiting.
    if (target && CApp::targetCallback) CApp::targetCallback(target);
    else PacketManager::SendTargetCancel();
    delete this;
}

void CMapQuestionGump::OnCriminalTargetRefused() {
    PacketManager::SendTargetCancel();
    delete this;
}

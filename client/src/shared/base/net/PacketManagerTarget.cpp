// The answers to a target request.
#include "core/CApp.h"
#include "gump/CInputControlGump.h"
#include "net/PacketManager.h"
#include "render/CDrawItem.h"
#include "windows/LastTargetGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {

void SendAnswer(uint8_t type, uint32_t serial, int x, int y, int z, uint16_t graphic) {
    uint8_t packet[19];
    PacketManager::BuildTargetResponse(packet, type, CApp::targetCursorId, CApp::targetFlag,
                                       serial, static_cast<uint16_t>(x),
                                       static_cast<uint16_t>(y), static_cast<uint16_t>(z),
                                       graphic);
    PacketManager::Send(packet);
    CApp::EndTargeting();
    CApp::targetFlag = 0;
}

}  // namespace

void PacketManager::SendTargetForObject(CDrawItem* object) {
    if (!object) return;  // targeting stays on
    if (object->IsLand()) {
        CApp::lastTargetKind = 2;
        CApp::lastTargetPos[0] = object->locX;
        CApp::lastTargetPos[1] = object->locY;
        CApp::lastTargetPos[2] = object->z;
        SendAnswer(1, 0, object->locX, object->locY, object->z, 0);
        return;
    }
    auto* obj = dynamic_cast<CObj*>(object);
    if (!obj) return;  // a slice or preview piece is no target of its own
    if (object->IsDynamic()) {
        // targeting the player changes neither the last target nor its kind
        if (obj != static_cast<CObj*>(pPlayerObject)) {
            // a new mobile as the last target gets its health bar
            if (object->IsMobile() && obj->serial != CApp::lastTarget)
                OpenLastTargetGump(static_cast<CMobile*>(obj));
            CApp::lastTargetKind = 1;
            CApp::lastTarget = obj->serial;
        }
        SendAnswer(0, obj->serial, obj->locX, obj->locY, obj->z, obj->graphic);
        return;
    }
    CApp::lastTargetKind = 3;
    CApp::lastTargetPos[0] = obj->locX;
    CApp::lastTargetPos[1] = obj->locY;
    CApp::lastTargetPos[2] = obj->z;
    CApp::lastTargetPos[3] = obj->graphic;
    SendAnswer(1, 0, obj->locX, obj->locY, obj->z, obj->graphic);
}

void PacketManager::SendTargetCancel() {
    SendAnswer(0, 0, 0xFFFF, 0xFFFF, 0, 0);
    CInputControlGump::targetRequester = nullptr;
}

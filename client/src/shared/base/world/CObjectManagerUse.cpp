// The player's actions on objects: double click, single click on a static, picking up.
#include <cstdio>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "windows/CDragGump.h"
#include "windows/CMapGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"

// Describes the item on the cursor after its world object is gone; it is meaningful only while
// holdingItem is non-zero, and GetObject fills both together.
HeldItem heldItem;
int32_t holdingItem = 0;

// Finds what is drawn at the point and returns it only if it is a world object. The liveness test
// comes first, so the short circuit keeps a dead pointer from reaching the validation. IsObject
// guards the downcast, since other draw items can be hit too.
CObj* CObjectManager::GetObjAtScreenLoc(int x, int y) {
    CDrawItem* item = FindDrawItemAt(x, y, true);
    if (!item) return nullptr;
    if (!MemoryManager::isLive(item) || !NV_VALIDATE_OBJECT(item)) {
        NVReport::message("CObjectManager::GetObjAtScreenLoc: either pointer 'pItem' is not valid, or the data it "
                          "points to is not valid. setting 'pItem = 0'.\n");
        return nullptr;
    }
    return item->IsObject() ? static_cast<CObj*>(item) : nullptr;
}

// Remembers the object as the last one used even when no packet follows. An already open gump for
// a course map is just raised, and the listed graphics ask for a target instead: 3828 gives kind 1
// and returns. Whatever is left sends a double click.
void CObjectManager::UseObject(CObj* object) {
    if (!object || !object->IsDynamic()) return;
    CApp::lastObject = object->serial;
    CApp::lastObjectGraphic = object->graphic;
    if (object->IsCourseMap()) {
        if (CGump* g = CGumpManager::FindGumpForObject(object, 0, 0, CGumpManager::firstGump)) {
            g->BringToFront(0);
            return;
        }
    } else {
        int kind = -1;
        switch (object->graphic) {
        case 899: case 3831: case 3832: kind = 2; break;
        case 3827: case 3828: kind = 1; break;
        case 3829: case 3830: case 3833: kind = 0; break;
        default: break;
        }
        if (kind >= 0) {
            CApp::RequestTargetForCommand("scroll", kind, int(object->serial));
            return;
        }
    }
    uint8_t out[PacketBuffer::kMaxPacket];
    PacketManager::BuildDoubleClick(out, object->serial);
    PacketManager::Send(out);
}

// Leaves alone an object that already has a bark, so repeated clicks don't pile up names. A
// stackable static with amount 5 shows "5" and the plural name; with amount 1 it shows the
// singular name alone.
void CObjectManager::ShowStaticName(CObj* object) {
    if (!object || object->barks || object->IsDynamic()) return;
    const int g = object->EffectiveGraphic();
    const bool plural = (ItemTileFlags(g) & TileFlag::Stackable) && object->amount > 1;
    char text[64];
    if (plural) std::snprintf(text, sizeof text, "%d %s", int(object->amount), GetItemName(g, true));
    else std::snprintf(text, sizeof text, "%s", GetItemName(g, false));
    TextManager::barkPrefixMode = 3;
    object->AddBark(text, 995, 3, nullptr, 0);
}

// An amount of 0 means that no quantity has been chosen yet.
void CObjectManager::GetObject(CObj* object, int amount) {
    if (!object || !object->IsDynamic() || !object->IsInReach()) return;
    CDynamicObj* item = static_cast<CDynamicObj*>(object);
    // A pile of more than one opens the stack gump and ends here: nothing is released or sent. A
    // non-zero amount skips this question.
    if (amount == 0 && item->amount > 1 && (ItemTileFlags(item->EffectiveGraphic()) & TileFlag::Stackable)) {
        CGump* stack = CGumpManager::OpenGump(item, 49, nullptr, 0);
        if (!stack) {
            NVReport::warning("CObjectManager::GetObject: Prevented client crash by testing for return value from "
                              "'(CStackGump*)CGumpManager::OpenGump(pObj, 49, NULL, FALSE);'. It is NULL! Returning "
                              "from function.\n");
            return;
        }
        MouseManager::SetCapture(stack);
        return;
    }
    // Everything needed later is copied before Release, because item must not be read after that.
    HeldItem h;
    h.x = item->locX, h.y = item->locY, h.z = item->z;
    h.graphic = item->graphic;
    h.increment = item->increment;
    h.serial = item->serial;
    h.hue = NormalizeHue(item->hue);
    h.amount = uint16_t(amount ? amount : item->amount);
    h.statusFlags = item->statusFlags;
    h.tileFlags = item->GetTileFlags();
    // An item worn by a mobile records the wearer and the layer whose slot points at it; one in a
    // container records only the container's serial.
    if (CContainerObj* p = item->parent) {
        if (p->IsMobile()) {
            h.mobileSerial = p->serial;
            const CMobile* m = static_cast<CMobile*>(p);
            for (int l = 1; l < kEquipmentLayers; ++l)
                if (m->layers[l] == item) h.layer = l;
        } else {
            h.containerSerial = p->serial;
        }
    }
    item->Release();
    if (CMapGump* view = static_cast<CMapGump*>(GraphicManager::pMapGump)) view->onObj = nullptr;
    // Must come before the drag gump is created: assigning the whole struct afterwards would
    // overwrite the dragGump that it stores there.
    heldItem = h;
    holdingItem = 1;
    uint8_t out[PacketBuffer::kMaxPacket];
    PacketManager::BuildPickUpItem(out, h.serial, h.amount);
    PacketManager::Send(out);
    new CDragGump();  // it links itself at the top, takes the capture and becomes heldItem.dragGump
}

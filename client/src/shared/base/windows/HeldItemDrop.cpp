// What the drop targets share: the requests that place the held item, the refusal sound, and
// the tests of piles and of containers that the drag picture must fit.
#include "windows/HeldItemDrop.h"

#include "core/MemoryManager.h"
#include "gump/CGump.h"
#include "gump/ContainerTables.h"
#include "media/SoundManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"

// The casts keep only the low bits that the request carries: 0xFFFF passes unchanged, and a z of
// -5 goes out as the byte 251.
void SendHeldItemDrop(uint32_t target, int x, int y, int z) {
    uint8_t out[PacketBuffer::kMaxPacket];
    PacketManager::BuildDropItem(out, heldItem.serial, uint16_t(x), uint16_t(y), uint8_t(z), target);
    PacketManager::Send(out);
}

void SendHeldItemWear(uint32_t mobileSerial) {
    uint8_t out[PacketBuffer::kMaxPacket];
    const int layer = CObjectManager::ItemTile(heldItem.graphic).quality;
    PacketManager::BuildWearItem(out, heldItem.serial, uint8_t(layer), mobileSerial);
    PacketManager::Send(out);
}

void PlayDropRefusedSound() { SoundManager::PlaySound(81, 0, 0, 0, 0, 0); }

void HeldPictureSize(int* width, int* height) {
    const CGump* drag = heldItem.dragGump;
    // The drag gump can be deleted while heldItem still points to it, so its fields are read only
    // after the liveness check.
    const bool live = drag && MemoryManager::isLive(drag);
    *width = live ? drag->width : 0;
    *height = live ? drag->height : 0;
}

// Stackability is judged by the pile's effective graphic, but the match compares the base
// graphics, so a pile whose picture varies with its state still matches its kind.
bool IsPileOfHeldKind(const CObj* item) {
    if (!item || item->amount == 0) return false;
    if (!(ItemTileFlags(item->EffectiveGraphic()) & TileFlag::Stackable)) return false;
    if (!(heldItem.tileFlags & TileFlag::Stackable) || heldItem.amount == 0) return false;
    return item->graphic == heldItem.graphic && item->hue == heldItem.hue;
}

// Without a live drag gump the picture counts as 0 by 0, which fits even an empty area.
bool HeldPictureFits(const CObj* container) {
    ClipRect area{};
    GetContainerItemArea(GetContainerGumpId(container->graphic), &area);
    int w = 0, h = 0;
    HeldPictureSize(&w, &h);
    return area.right - area.left >= w && area.bottom - area.top >= h;
}

// Containers are decided first and never reach the pile test. A pile is sent with its own
// position, a container with the free-placement values. Refused plays no sound here; that is left
// to the caller.
DropAnswer DropOntoItem(CObj* item) {
    if (!item) return DropAnswer::None;
    if (item->IsContainer() && !item->IsMobile()) {
        if (!HeldPictureFits(item)) return DropAnswer::Refused;
        SendHeldItemDrop(item->serial, 0xFFFF, 0xFFFF, 0);
        return DropAnswer::Taken;
    }
    if (IsPileOfHeldKind(item)) {
        SendHeldItemDrop(item->serial, item->locX, item->locY, item->z);
        return DropAnswer::Taken;
    }
    return DropAnswer::None;
}

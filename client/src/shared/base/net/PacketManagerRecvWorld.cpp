// World packets: the login confirmation, server change, objects appearing, moving, being worn
// and deleted, the player's own updates, containers and their contents.
#include "net/PacketManagerRecvWorld.h"

#include <cstring>
#include <string>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "core/Version.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/RoofClip.h"
#include "windows/CContainerGump.h"
#include "windows/CSkillGump.h"
#include "windows/CSpellbookGump.h"
#include "windows/CStatusGump.h"
#include "windows/CTargetGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectCreation.h"
#include "world/PlayerWalk.h"
#include "world/TileData.h"
#include "world/WeatherManager.h"

// Nonzero only while HandleContainerContents is adding its records, which separates a bulk fill
// from the single item of HandleContainerAddItem.
int32_t containerContentsLoading = 0;

namespace recvworld {

// Copies text until the first zero byte, the field width, the end of the packet or the end of the
// buffer, and then terminates it. With a width of 30 and a buffer of 8, at most 7 characters are
// copied.
void Fields::Text(size_t o, size_t width, char* out, size_t outSize) const {
    // With no room even for the terminator, nothing may be written.
    if (!outSize) return;
    size_t n = 0;
    // The test n + 1 < outSize keeps one byte for the terminator, and Has must stand before the
    // read of p_ so that a field cut by the packet's end is not read past it.
    for (; n < width && n + 1 < outSize && Has(o + n, 1) && p_[o + n]; ++n) out[n] = char(p_[o + n]);
    out[n] = 0;
}

// Tells whether the packet, id byte included, has at least the needed bytes; longer ones pass. On
// false the warning is already logged and the caller just returns.
bool Need(const uint8_t*, int length, int need, const char* handler) {
    if (length >= need) return true;
    NVReport::warning("PacketManager::%s: packet of %d bytes is shorter than its %d; dropped.\n", handler, length, need);
    return false;
}

CPlayerMobile* Player() { return pPlayerObject; }

CObj* Find(uint32_t serial) { return CObjectManager::GetObjectBySerial(serial); }

// The static cast is valid only after IsMobile, so callers get null for items as well as for
// unknown serials.
CMobile* FindMobile(uint32_t serial) {
    CObj* o = Find(serial);
    return o && o->IsMobile() ? static_cast<CMobile*>(o) : nullptr;
}

// Either the serial from the login or the one on the player object counts as the player's. True
// does not prove that the object exists, so callers still test Player() for null.
bool IsPlayerSerial(uint32_t serial) {
    return serial == CApp::playerSerial || (pPlayerObject && serial == pPlayerObject->serial);
}

void RepaintStatusGumps(CObj* mobile) {
    if (!mobile) return;
    // The whole list is walked, since more than one status gump can show the same mobile.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsStatusGump() && g->object == mobile) static_cast<CStatusGump*>(g)->Redraw(1, 1, 1, 1);
}

// Matches by serial and not by object, so a target bar is updated even when its object is not
// known here. The values are only stored; nothing is redrawn.
void SetTargetBars(uint32_t serial, int hits, int maxHits) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsTargetGump() && static_cast<CTargetGump*>(g)->serial == serial) {
            static_cast<CTargetGump*>(g)->hits = hits;
            static_cast<CTargetGump*>(g)->maxHits = maxHits;
        }
}

// Changes the flags while the object is off the draw list, then lists it again so that it is filed
// by its new state. An object that was not listed stays unlisted. The result says whether the
// flags changed, so that callers repaint only then.
bool SetFlagsRelisted(CDynamicObj* obj, uint8_t flags) {
    uint8_t old = obj->statusFlags;
    if (obj->inDrawList) {
        obj->RemoveFromDrawList();
        SetObjectStatusFlags(obj, flags);
        obj->AddToDrawList();
    } else {
        SetObjectStatusFlags(obj, flags);
    }
    // Compares with the stored value and not the argument, so the answer reflects what
    // SetObjectStatusFlags really left in the object.
    return old != obj->statusFlags;
}

}  // namespace recvworld

using namespace recvworld;

namespace {
void SendBuilt(uint8_t* packet) { PacketManager::Send(packet); }

// The shared pointer is cleared before the delete, so that code run by the destructor finds null
// there and not a gump half destroyed. A null gump is fine.
void DeleteAndClear(CGump*& gump) {
    CGump* g = gump;
    gump = nullptr;
    delete g;
}

// Removes an object that is about to be worn or re-worn from wherever it lies.
void TakeOut(CObj* o) {
    if (!o->notPlaced) o->RemoveFromWorld();
}

// An existing item that may be worn by the wearer: not a mobile, not the wearer itself and
// not a container that holds the wearer (wearing it would make a loop of parents).
CDynamicObj* WearableExisting(CObj* found, CMobile* wearer) {
    // Null also stands for "not found". Callers that must tell the cases apart test found &&
    // !item: only an object that exists but cannot be worn is skipped, while an unknown serial
    // gets a new item.
    if (!found || !found->IsDynamic() || found->IsMobile() || found == wearer) return nullptr;
    if (found->IsContainer() && wearer->IsInside(static_cast<CContainerObj*>(found))) return nullptr;
    return static_cast<CDynamicObj*>(found);
}
}  // namespace

// ---- 0x1B
void PacketManager::HandleLoginConfirm(uint8_t* packet, int length) {
    if (!Need(packet, length, 37, "HandleLoginConfirm")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(1);
    uint16_t body = f.U16(9);
    // The height comes as 16 bits here and is made signed by the cast: 0xFFFB becomes -5. Other
    // packets send it as one signed byte.
    int x = f.U16(11), y = f.U16(13), z = int16_t(f.U16(15));
    uint8_t direction = f.U8(17);
    int boundsId = f.U8(18);

    // The old login connection is kept until the game server has confirmed the login, and is
    // deleted here.
    if (retiredLoginSock) {
        CClientSock* s = retiredLoginSock;
        retiredLoginSock = nullptr;
        delete s;
    }
    std::string title = std::string(CApp::name) + " (" + CApp::serverName + ")";
    SetMainWindowTitle(title.c_str());
    // The bounds arrive in the order height, width, y, x; HandleServerChange reads the same order
    // at other offsets.
    MapManager::serverBounds.height = f.U16(23);
    MapManager::serverBounds.width = f.U16(25);
    MapManager::serverBounds.y = f.U16(27);
    MapManager::serverBounds.x = f.U16(29);

    CPlayerMobile* player = Player();
    if (serial != CApp::playerSerial) CApp::playerSerial = serial;
    if (player) {
        // The serial is changed through the object table and not by assigning the field, so that
        // lookups by serial keep finding the player.
        CObjectManager::allObjects.SetSerial(player, serial);
        for (int& s : player->statusCompare) s = -1;
        // Only the low 14 bits are the graphic: 0x4190 is stored as 0x0190.
        player->graphic = body & 0x3FFF;
    }
    // The player pointer taken above is used again after this call, so ResetWorld has to leave
    // that object alive.
    CApp::ResetWorld();
    if (player) {
        player->direction = direction;
        player->drawZ = z;
        // The player must leave an old place before AddToWorld gives it the new one, or it would
        // be placed twice.
        TakeOut(player);
        player->AddToWorld(x, y, z);
    } else {
        NVReport::error("PacketManager::HandleLoginConfirm: there is no player object to place.\n");
    }
    MapManager::Recenter(x, y, z, boundsId);

    DeleteAndClear(CGumpManager::waitingGump);
    DeleteAndClear(CGumpManager::playCharGump);
    DeleteAndClear(CGumpManager::charCreationGump);
    DeleteAndClear(CGumpManager::cityChoiceGump);
    AddSystemMessage(0, 3, "Welcome to Norvane Online!");
    CApp::ClearViewBuffer();
    CApp::loginConfirmed = 1;
    UpdateRoofClipLevel();

    // One buffer serves all the requests below; each is sent before the next is built over it.
    uint8_t out[PacketBuffer::kMaxPacket];
    if (CApp::showTips) {
        BuildTipRequest(out, uint16_t(CApp::lastTip), 1);
        SendBuilt(out);
    }
    if (CApp::enableMessenger) {
        BuildBusinessCard(out, serial);
        SendBuilt(out);
    }
    BuildStatusRequest(out, 5, serial);
    SendBuilt(out);
    SetSkillGumpRequested(0);
    // The version is sent here without being asked for; a later version request is answered with
    // the same text.
    BuildClientVersion(out, clientVersionText);
    SendBuilt(out);
}

// ---- 0x76
void PacketManager::HandleServerChange(uint8_t* packet, int length) {
    if (!Need(packet, length, 16, "HandleServerChange")) return;
    Fields f(packet, length);
    MapManager::serverBounds.height = f.U16(8);
    MapManager::serverBounds.width = f.U16(10);
    MapManager::serverBounds.y = f.U16(12);
    MapManager::serverBounds.x = f.U16(14);
    // This packet's handler takes no position, so -1 is passed for all three coordinates, where
    // the login passes the player's place. Bytes 1 to 6 are not read.
    MapManager::Recenter(-1, -1, -1, f.U8(7));
    CApp::loginConfirmed = 1;
}

// ---- 0x1A
void PacketManager::HandleWorldItem(uint8_t* packet, int length) {
    // The record's length depends on flag bits inside it, so no fixed minimum is checked first. A
    // negative length becomes 0, since the cast to size_t would turn it into a huge one.
    PacketReader r(packet, size_t(length > 0 ? length : 0));  // starts at the payload, byte 3
    uint32_t serial = r.int32();
    // The top bit of the serial says that an amount follows, and is then removed: 0x80001234 is
    // item 0x1234 with an amount. Without it the amount is 1.
    bool hasAmount = (serial & 0x80000000u) != 0;
    serial &= 0x7FFFFFFFu;
    uint16_t graphic = r.int16();
    int increment = 0;
    if (graphic & 0x8000) {
        graphic &= 0x7FFF;
        increment = int8_t(r.byte());
    }
    int amount = hasAmount ? r.int16() : 1;
    uint16_t x = r.int16();
    bool hasDirection = (x & 0x8000) != 0;
    x &= 0x7FFF;
    uint16_t y = r.int16();
    // The two top bits of y announce a hue and a flags byte, leaving 14 bits of coordinate: 0xC123
    // means y 0x0123 with both present.
    bool hasHue = (y & 0x8000) != 0, hasFlags = (y & 0x4000) != 0;
    y &= 0x3FFF;
    // The reader moves forward with each call, so direction, height, hue and flags must be read in
    // exactly this order, and the absent ones skipped.
    int direction = hasDirection ? r.byte() : 0;
    int z = int8_t(r.byte());
    int hue = hasHue ? r.int16() : 0;
    int flags = hasFlags ? r.byte() : 0;
    // One test after all reads is enough, because none of the values has been used yet.
    if (r.failed()) {
        NVReport::warning("PacketManager::HandleWorldItem: packet of %d bytes ends inside its record; dropped.\n",
                          length);
        return;
    }
    // The player is not moved by item records; its position comes from the player's own packets.
    if (IsPlayerSerial(serial)) return;
    CObjectManager::HandleMove(serial, graphic, increment, amount, x, y, z, direction, hue, flags);
}

// ---- 0x1D
void PacketManager::HandleDeleteObject(uint8_t* packet, int length) {
    if (!Need(packet, length, 5, "HandleDeleteObject")) return;
    uint32_t serial = Fields(packet, length).U32(1);
    CObj* obj = Find(serial);
    CPlayerMobile* player = Player();
    // The player object is never released on the server's word; other code holds on to
    // pPlayerObject.
    if (!obj || obj == player) return;
    // A mobile with a death record is kept for now, so the request to delete it is ignored.
    if (obj->IsMobile() && HasDeathRecord(0, serial)) return;
    // Layer 0 holds the item being dragged. The drag state is cleared before the item goes, or it
    // would refer to a released object.
    if (player && player->layers[0] == obj) holdingItem = 0;
    // Must come before Release, while the object and its texts still exist.
    SaveObjectBarks(obj);
    obj->Release();
}

// ---- 0x20
void PacketManager::HandlePlayerUpdate(uint8_t* packet, int length) {
    if (!Need(packet, length, 19, "HandlePlayerUpdate")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(1);
    CPlayerMobile* player = Player();
    if (!player || !IsPlayerSerial(serial)) {
        // The server does not get to block the client with a modal box: log it and go on.
        NVReport::warning("PacketManager::HandlePlayerUpdate: Z change received for non-player object %08X.\n",
                          unsigned(serial));
        return;
    }
    DeleteAndClear(CGumpManager::lastContainerGump);
    walkBlocked = 0;
    int x = f.U16(11), y = f.U16(13), z = f.I8(18);
    MapManager::Recenter(x, y, z, f.U16(15));

    // The player is off the draw list while its position and graphic change, so that it is listed
    // again at the new place and not left under the old one.
    bool listed = player->inDrawList;
    if (listed) player->RemoveFromDrawList();
    player->locX = x;
    player->locY = y;
    player->z = z;
    player->graphic = f.U16(5) & 0x3FFF;
    player->direction = f.U8(17);
    player->UpdateWalkZ();
    // A player that is placed in the world but was not listed is added too; one that is neither
    // stays out.
    if (listed || !player->notPlaced) player->AddToDrawList();

    player->hue = NormalizeHue(f.U16(8));
    uint8_t oldFlags = player->statusFlags;
    SetObjectStatusFlags(player, f.U8(10));
    // The position has just been set directly, so -1 is passed for the step number and all
    // coordinates; HandleMoveReject passes real values instead.
    ResyncPlayerPosition(-1, -1, -1, -1);
    WeatherManager::Clear();
    if (oldFlags != player->statusFlags) RepaintStatusGumps(player);
    resyncRequested = 0;
}

// ---- 0x21
void PacketManager::HandleMoveReject(uint8_t* packet, int length) {
    if (!Need(packet, length, 8, "HandleMoveReject")) return;
    Fields f(packet, length);
    ResyncPlayerPosition(f.U8(1), f.U16(2), f.U16(4), f.I8(7));
    // The direction is set after the resync, so the server's value is the one that stays.
    if (CPlayerMobile* p = Player()) p->direction = f.U8(6);
}

// ---- 0x22
void PacketManager::HandleMoveAck(uint8_t* packet, int length) {
    if (!Need(packet, length, 3, "HandleMoveAck")) return;
    Fields f(packet, length);
    if (CPlayerMobile* p = Player()) p->SetNotoriety(f.I8(2));  // notoriety is a signed byte
    HandleWalkAck(f.U8(1));
}

// ---- 0x77
void PacketManager::HandleMobileMoving(uint8_t* packet, int length) {
    if (!Need(packet, length, 17, "HandleMobileMoving")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(1);
    CObj* obj = Find(serial);
    // An unknown mobile is not created by a move; HandleMobileIncoming is the packet that
    // introduces it.
    if (!obj) return;
    if (obj->IsMobile()) static_cast<CMobile*>(obj)->SetNotoriety(f.I8(16));
    if (!IsPlayerSerial(serial)) {
        CObjectManager::HandleMove(serial, f.U16(5), 0, 0, f.U16(7), f.U16(9), f.I8(11), f.U8(12), f.U16(13),
                                   f.U8(15));
        return;
    }
    CPlayerMobile* player = Player();
    // For the player only flags and notoriety are taken from this packet. The position in it is
    // ignored, as the walk acknowledgements and player updates govern that.
    if (player && SetFlagsRelisted(player, f.U8(15))) RepaintStatusGumps(player);
}

// ---- 0x78
void PacketManager::HandleMobileIncoming(uint8_t* packet, int length) {
    if (!Need(packet, length, 19, "HandleMobileIncoming")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(3);
    uint16_t body = f.U16(7);
    uint8_t flags = f.U8(17);
    // Must be read before HandleMove, which can create the object; the name request at the end
    // depends on the earlier answer.
    bool existed = Find(serial) != nullptr;
    bool isPlayer = IsPlayerSerial(serial);
    if (isPlayer) {
        CPlayerMobile* player = Player();
        if (player && SetFlagsRelisted(player, flags)) RepaintStatusGumps(player);
    } else {
        CObjectManager::HandleMove(serial, body, 0, 0, f.U16(9), f.U16(11), f.I8(13), f.U8(14), f.U16(15), flags);
    }
    // Looked up after HandleMove so that a mobile created just now is found. If it is still null,
    // the equipment records are read but nothing is worn.
    CMobile* wearer = FindMobile(serial);
    bool wasListed = false;
    if (wearer) {
        wasListed = wearer->inDrawList;
        if (wasListed) wearer->RemoveFromDrawList();
        wearer->SetNotoriety(f.I8(18));
    }
    size_t at = 19;
    // Records run until a zero serial or until fewer than four bytes are left. Each takes 7 bytes,
    // or 9 with a hue.
    while (f.Has(at, 4)) {
        uint32_t itemSerial = f.U32(at);
        if (itemSerial == 0) break;
        if (!f.Has(at + 4, 3)) {
            NVReport::warning("PacketManager::HandleMobileIncoming: equipment record cut at byte %zu; dropped.\n", at);
            break;
        }
        uint16_t graphic = f.U16(at + 4);
        int layer = f.U8(at + 6);
        at += 7;
        int hue = 0;
        // The top bit of the graphic announces a hue: 0x9F0B is graphic 0x1F0B with two more bytes
        // to read.
        if (graphic & 0x8000) {
            graphic &= 0x7FFF;
            if (!f.Has(at, 2)) {
                NVReport::warning("PacketManager::HandleMobileIncoming: equipment hue cut at byte %zu; dropped.\n", at);
                break;
            }
            hue = f.U16(at);
            at += 2;
        }
        // The offset has already passed the whole record, so skipping an item here or below keeps
        // the next record aligned.
        if (!wearer) continue;
        if (layer >= kEquipmentLayers) {
            NVReport::warning("PacketManager::HandleMobileIncoming: layer %d of item %08X is out of range; dropped.\n",
                              layer, unsigned(itemSerial));
            continue;
        }
        CObj* found = Find(itemSerial);
        CDynamicObj* item = WearableExisting(found, wearer);
        if (found && !item) continue;  // a mobile or the wearer itself is never worn
        // A known item is taken from where it lies and keeps its own graphic; the packet's graphic
        // is used only for a new one.
        if (item) TakeOut(item);
        else item = NewWornItem(itemSerial, graphic, 0);
        if (!item) continue;
        item->hue = NormalizeHue(uint16_t(hue));
        item->EquipOn(wearer, layer);  // an item already on the layer leaves it
    }
    // Lists the wearer again if it was listed before or has a place in the world. The last test
    // prevents a second entry when it is already back on the list.
    if (wearer && (wasListed || !wearer->notPlaced) && !wearer->inDrawList) wearer->AddToDrawList();
    // A click request asks for the name, and only for a mobile seen for the first time that is not
    // the player, has a body and does not carry flag 0x80.
    if (CApp::showIncomingNames && !existed && !(flags & 0x80) && body != 0 && !isPlayer && wearer) {
        uint8_t out[PacketBuffer::kMaxPacket];
        BuildSingleClick(out, serial);
        SendBuilt(out);
    }
}

// ---- 0x89
void PacketManager::HandleCorpseEquipment(uint8_t* packet, int length) {
    if (!Need(packet, length, 7, "HandleCorpseEquipment")) return;
    Fields f(packet, length);
    CObj* obj = Find(f.U32(3));
    // If the serial is not a corpse the records are still walked, but nothing is stored.
    CCorpse* corpse = obj && obj->IsCorpse() ? static_cast<CCorpse*>(obj) : nullptr;
    size_t at = 7;
    // Each record is a layer byte and a 32-bit serial, hence the step of 5. The list ends at layer
    // 0, at the end of the packet or after 40 records. Layer 1 goes to slot 0.
    for (int i = 0; i < 40 && f.Has(at, 1); ++i, at += 5) {
        int layer = f.U8(at);
        if (layer == 0) break;
        if (!f.Has(at + 1, 4)) break;
        uint32_t item = f.U32(at + 1);
        // The corpse keeps layers 1-26 in its 26 slots; anything above is dropped.
        if (corpse && layer <= 26) corpse->corpseLayerSerials[layer - 1] = item;
    }
}

// ---- 0x2E
void PacketManager::HandleEquipItem(uint8_t* packet, int length) {
    if (!Need(packet, length, 15, "HandleEquipItem")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(1);
    uint16_t graphic = f.U16(5);
    int increment = int8_t(f.U8(7));
    int layer = f.U8(8);
    uint32_t wearerSerial = f.U32(9);
    // The layer is checked before any object is touched, so a bad packet changes nothing.
    if (layer >= kEquipmentLayers) {
        NVReport::warning("PacketManager::HandleEquipItem: layer %d is out of range; dropped.\n", layer);
        return;
    }
    CMobile* wearer = IsPlayerSerial(wearerSerial) ? Player() : FindMobile(wearerSerial);
    if (!wearer) return;
    CObj* found = Find(serial);
    CDynamicObj* item = WearableExisting(found, wearer);
    if (found && !item) return;
    if (item) {
        TakeOut(item);
        // Only items worn by the player have their graphic and increment refreshed; for other
        // wearers a known item keeps its own.
        if (wearer == Player()) {
            item->graphic = graphic & 0x3FFF;
            item->increment = int8_t(increment);
        }
    } else {
        item = NewWornItem(serial, graphic, increment);
        if (!item) return;
    }
    item->hue = NormalizeHue(f.U16(13));
    bool listed = wearer->inDrawList;
    if (listed) wearer->RemoveFromDrawList();
    item->EquipOn(wearer, layer);  // an item already on the layer leaves it
    if (listed) wearer->AddToDrawList();
}

// ---- 0x24
void PacketManager::HandleOpenContainer(uint8_t* packet, int length) {
    if (!Need(packet, length, 7, "HandleOpenContainer")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(1);
    int gumpId = f.U16(5);
    // An all-ones serial stands for no object: the gump is opened without an owner, and its saved
    // place is looked up under that same value.
    if (serial == 0xFFFFFFFFu) {
        CGump* g = CGumpManager::OpenGump(nullptr, gumpId, nullptr, 0);
        if (!CGumpManager::noContainerPlaces) CGumpManager::ApplySavedContainerPlace(serial, g, nullptr);
        return;
    }
    CObj* obj = IsPlayerSerial(serial) ? Player() : Find(serial);
    CContainerObj* container = obj && obj->IsContainer() ? static_cast<CContainerObj*>(obj) : nullptr;
    // Gump id 0xFFFF asks for a spellbook. It needs a known object but not a container; a book
    // already open on the container is redrawn instead of opened twice.
    if (gumpId == 0xFFFF) {
        if (!obj) return;
        CGump* book = nullptr;
        if (container && container->containerGump && container->containerGump->IsSpellbookGump()) {
            book = container->containerGump;
            static_cast<CSpellbookGump*>(book)->RedrawSpellbook();
        } else {
            book = new CSpellbookGump(-1, -1, obj);
            CGumpManager::AddGump(book, nullptr, 0);
            // The container remembers the new book only if it has no gump yet, so an ordinary
            // container gump is not displaced.
            if (container && !container->containerGump) container->containerGump = book;
        }
        if (!CGumpManager::noContainerPlaces) CGumpManager::ApplySavedContainerPlace(serial, nullptr, book);
        return;
    }
    CGump* opened = nullptr;
    if (gumpId == 10 && obj && obj->IsMobile()) {
        opened = CGumpManager::OpenGump(obj, gumpId, nullptr, 0);
    } else if (gumpId == 48 && obj && obj->IsMobile()) {
        opened = CGumpManager::OpenGump(obj, gumpId, nullptr, 0);
    } else if (gumpId == 5010 || gumpId == 5011) {
        // For these two ids the serial is a switch and not an object: 1 opens the gump, 0 closes
        // the radar gump, and other values do nothing.
        if (serial == 1) opened = CGumpManager::OpenGump(obj, gumpId, nullptr, 0);
        else if (serial == 0) DeleteAndClear(CGumpManager::radarGump);
    } else if (gumpId == 500 || gumpId == 501) {
        opened = CGumpManager::OpenGump(obj, gumpId, nullptr, 0);
    } else if (container) {
        // All other ids need a container that is already known; otherwise nothing opens.
        opened = CGumpManager::OpenGump(obj, gumpId, nullptr, 1);
    }
    if (opened && !CGumpManager::noContainerPlaces) CGumpManager::ApplySavedContainerPlace(serial, opened, nullptr);
}

// ---- 0x25
void PacketManager::HandleContainerAddItem(uint8_t* packet, int length) {
    if (!Need(packet, length, 20, "HandleContainerAddItem")) return;
    Fields f(packet, length);
    containerContentsLoading = 0;
    CObjectManager::AddObjectToContainer(f.U32(1), f.U16(5), int8_t(f.U8(7)), f.U16(8), f.U16(10), f.U16(12),
                                         f.U32(14), f.U16(18));
}

// ---- 0x3C
void PacketManager::HandleContainerContents(uint8_t* packet, int length) {
    if (!Need(packet, length, 5, "HandleContainerContents")) return;
    Fields f(packet, length);
    int count = f.U16(3);
    constexpr size_t kRecord = 19;
    // Need has shown at least 5 bytes, so the subtraction cannot wrap. A packet of 43 bytes fits
    // (43 - 5) / 19 = 2 records, and an announced count of 5 is cut to 2.
    size_t fit = (f.Length() - 5) / kRecord;
    if (size_t(count) > fit) {
        NVReport::warning("PacketManager::HandleContainerContents: %d records announced, %zu fit; the rest dropped.\n",
                          count, fit);
        count = int(fit);
    }
    // An empty list returns before anything is released, so it does not empty a container; the
    // packet names its container only inside the records.
    if (count == 0) return;
    containerContentsLoading = 1;
    uint32_t lastContainer = 0;
    for (int i = 0; i < count; ++i) {
        size_t at = 5 + size_t(i) * kRecord;
        uint32_t containerSerial = f.U32(at + 13);
        // The old contents are released once, at the first record. Doing it for each record would
        // remove the items just added.
        if (i == 0) {
            CObj* c = IsPlayerSerial(containerSerial) ? Player() : Find(containerSerial);
            if (c && c->IsContainer()) {
                CContainerObj* box = static_cast<CContainerObj*>(c);
                if (box->parent && box->parent->IsMobile()) {
                    // A shop gump open for the mobile that wears this container is closed before
                    // the goods are released, so that it does not outlive them.
                    CGump* shop = CGumpManager::FindGumpForObject(box->parent, 0, 1, CGumpManager::firstGump);
                    if (shop && shop->IsShopGump()) delete shop;
                }
                box->ReleaseContents();
            }
        }
        CObjectManager::AddObjectToContainer(f.U32(at), f.U16(at + 4), int8_t(f.U8(at + 6)), f.U16(at + 7),
                                             f.U16(at + 9), f.U16(at + 11), containerSerial, f.U16(at + 17));
        lastContainer = containerSerial;
    }
    // The flag is cleared before the gump is redrawn, so the drawing below no longer counts as
    // part of the fill.
    containerContentsLoading = 0;
    // Looked up again by serial, because no pointer from the first record is carried across the
    // adding.
    CObj* c = IsPlayerSerial(lastContainer) ? Player() : Find(lastContainer);
    if (c && c->IsContainer()) {
        CGump* g = static_cast<CContainerObj*>(c)->containerGump;
        // The stored gump pointer is checked against the memory manager before it is used, as the
        // first virtual call on a deleted gump would already fail.
        if (g && MemoryManager::isLive(g)) {
            if (g->IsSpellbookGump()) static_cast<CSpellbookGump*>(g)->RedrawSpellbook();
            else if (g->IsContainerGump()) static_cast<CContainerGump*>(g)->Redraw(0, 0, g->width - 1, g->height - 1);
        }
    }
}

// ---- 0x5C
void PacketManager::HandleIgnored5C(uint8_t*, int) {}

// Connects the world packet ids to their handlers, several of which are defined outside this
// source. A handler added above is not reached until it is registered here.
void PacketManager::RegisterWorldHandlers() {
    struct Route {
        uint8_t id;
        PacketHandler handler;
    };
    static const Route routes[] = {
        {0x11, HandleStatusInfo},       {0x15, HandleFollow},          {0x1A, HandleWorldItem},
        {0x1B, HandleLoginConfirm},     {0x1C, HandleAsciiMessage},    {0x1D, HandleDeleteObject},
        {0x20, HandlePlayerUpdate},     {0x21, HandleMoveReject},      {0x22, HandleMoveAck},
        {0x23, HandleDragAnimation},    {0x24, HandleOpenContainer},   {0x25, HandleContainerAddItem},
        {0x27, HandlePickUpReject},     {0x28, HandleDragCancel},      {0x29, HandleDragComplete},
        {0x2C, HandleResurrection},     {0x2D, HandleMobileAttributes}, {0x2E, HandleEquipItem},
        {0x2F, HandleFightOccurring},   {0x30, HandleAttackGranted},   {0x31, HandleAttackEnded},
        {0x39, HandleGroupStatus},      {0x3A, HandleSkills},          {0x3B, HandleBuyItems},
        {0x3C, HandleContainerContents}, {0x4F, HandleGlobalLight},    {0x5C, HandleIgnored5C},
        {0x76, HandleServerChange},     {0x77, HandleMobileMoving},    {0x78, HandleMobileIncoming},
        {0x89, HandleCorpseEquipment},  {0x90, HandleMapDisplay},      {0xA1, HandleUpdateHits},
        {0xA2, HandleUpdateMana},       {0xA3, HandleUpdateStamina},   {0xBF, HandleGeneralInfo},
        {0xC1, HandleLocalizedMessage},
    };
    for (const Route& r : routes) PacketDispatch::Register(r.id, r.handler);
    PacketDispatch::Register(0x97, HandlePlayerMovePacket); // the server moves the player a step
}

/*
 * Moves world objects between the places they can be: the open world, a container's contents, a
 * mobile's equipment layers, or nowhere, and destroys them. worldLinks serves both the world list
 * and a container's list, so an object has to leave one before it enters another; notPlaced
 * records that it is in neither and not worn. Placing also enters the object in the CObjectManager
 * lists for animated, overhead and light-giving items, and removal takes it out again. Open
 * windows point back at objects, so removal and destruction repaint, detach or close them in a
 * fixed order. Pooled objects are torn down by Release instead of by their destructor.
 */
#include "world/CObj.h"

#include "comms/CBarkGump.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "net/PacketManager.h"
#include "render/ArtBlit.h"
#include "windows/CBBGump.h"
#include "windows/CContainerGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CRadarGump.h"
#include "windows/CShopGump.h"
#include "render/CBigMobComponent.h"
#include "render/DrawManager.h"
#include "render/LightLevels.h"
#include "render/LightPass.h"
#include "render/ViewRender.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MultiComponentList.h"
#include "world/ObjectPools.h"

#include <cstdlib>
#include <cstring>

namespace {
const char kCtorMessage[] =
    "CObj::CObj: either pointer 'this' is not valid, or the data it points to is not valid. the program may crash!\n";

void CheckConstructed(const CDrawItem* self) {
    if (!NV_VALIDATE_OBJECT(self)) NVReport::error(kCtorMessage);
}

// The player's own light changed what the radar shows.
void LightChanged() {
    if (CGumpManager::radarGump) CRadarGump::RenderMap(CGumpManager::radarGump);
    DirtyWholeView();
}

// Graphics that count as lights even when their tile data lacks the LightSource flag. Both ranges
// include their ends, so 15883 counts and 15884 does not.
bool IsLightGraphic(int g) { return (g >= 15874 && g <= 15883) || (g >= 14612 && g <= 14633); }

// The two pointer comparisons come first, so the validation is not asked about null or about the
// fill pattern of freed memory.
template <class G>
bool ValidGump(G* g) {
    return g && reinterpret_cast<uintptr_t>(g) != MemoryManager::FREED_MEMORY_PATTERN && NV_VALIDATE_OBJECT(g);
}

// The open shop windows over a vendor's stock container (graphic 11000), front first; shops
// being closed are left out.
template <class Visit>
void ForEachShopOfStock(const CContainerObj* stock, Visit visit) {
    // The stock's parent is the vendor, and a shop window is matched by having that vendor as its
    // object; stock without a parent therefore matches no shop.
    if (!stock || stock->graphic != 11000 || !stock->parent) return;
    // g->next is read after visit returns, so a visitor must not delete the shop it is given.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsShopGump() && g->object == static_cast<CDrawItem*>(stock->parent)) {
            auto* shop = static_cast<CShopGump*>(g);
            if (!shop->closing) visit(shop);
        }
}

// Deletes a window the object registered, when it is still a live gump.
void DeleteWindow(CGump*& g) {
    // The field is cleared before the delete, so code that runs while the window is being
    // destroyed finds null there and cannot delete it a second time.
    CGump* w = g;
    g = nullptr;
    if (ValidGump(w)) delete w;
}
} // namespace

// The low 14 bits are the hue number and the top two are flags. Number 0 keeps just the 0x8000
// flag, so 0x4000 becomes 0. Numbers from 3000 up become 1 with both flags kept: 0x8BB8 holds
// number 3000 and becomes 0x8001.
uint16_t NormalizeHue(uint16_t hue) {
    const int number = hue & 0x3FFF;
    if (number == 0) return uint16_t(hue & 0x8000);
    if (number >= 3000) return uint16_t((hue & 0xC000) | 1);
    return hue;
}

// ------------------------------------------------------------------ CObj

CObj::CObj() { CheckConstructed(this); }

// A derived destructor that has already removed the object leaves notPlaced set, so the removal
// here is skipped. While suspendDrawing is set the world lists are not touched and the texts are
// not deleted, just told to forget their speaker.
CObj::~CObj() {
    if (!suspendDrawing) {
        if (!notPlaced) CObj::RemoveFromWorld();
        DeleteAllBarks();
    } else {
        for (CBarkGump* b = barks; b;) {
            // Read before ForgetSpeaker, so the walk does not depend on the link after that call.
            CBarkGump* older = b->older;
            b->ForgetSpeaker();
            b = older;
        }
        barks = nullptr;
    }
    if (IsMultiComponent()) CObjectManager::multis.Unlink(this);
}

int CObj::GetHeight() const { return CObjectManager::ItemTile(EffectiveGraphic()).height; }
int CObj::GetTileDataExtra() const { return CObjectManager::ItemTile(EffectiveGraphic()).extra; }
uint32_t CObj::GetTileFlags() const { return CObjectManager::ItemTile(EffectiveGraphic()).flags; }

// Item art ids start at 0x4000. With stack art, an amount up to 1 uses the graphic itself, 2 to 5
// the next one, and 6 or more the one after: graphic 3821 with amount 6 gives 0x4000 + 3823.
// Returns -1 when there is no valid id.
int CObj::GetArtId() const {
    if (graphic >= 0x4000) return -1;
    int g;
    if (HasStackArt()) g = amount <= 1 ? graphic : amount <= 5 ? graphic + 1 : graphic + 2;
    else g = EffectiveGraphic();
    // Checked again because the stack offset can leave the range: graphic 0x3FFF with amount 2
    // would give 0x4000.
    if (g < 0 || g >= 0x4000) return -1;
    return 0x4000 + g;
}

const ArtEntry* CObj::GetArtEntry() const {
    const int id = GetArtId();
    return id < 0 ? nullptr : GetArt(id);
}

bool CObj::IsDrawnDoubled() const { return (GetTileFlags() & TileFlag::Stackable) && !HasStackArt() && amount > 1; }
bool CObj::IsFlesh() const { return IsFleshGraphic(EffectiveGraphic()); }
bool CObj::IsBlood() const { return IsBloodGraphic(EffectiveGraphic()); }
// The flag is looked up for the effective graphic, while the fixed ranges are tested against the
// raw one.
bool CObj::IsLightSourceGraphic() const {
    return (GetTileFlags() & TileFlag::LightSource) || IsLightGraphic(graphic);
}

// Background tiles go one below their altitude and tiles with height one above it. At z 5 a flat
// background gets key 4, a tall item 6, and a tall background 5 again.
void CObj::AddToDrawList() {
    int key = z;
    if (GetTileFlags() & TileFlag::Background) key -= 1;
    if (GetHeight() > 0) key += 1;
    ListInCell(key);
}

// Does not take the object out of an earlier list, so it must be unplaced when this is called. The
// position is set before AddToDrawList and DirtyLightArea, which work on the object as it then
// stands.
void CObj::AddToWorld(int x, int y, int zz) {
    CObjectManager::worldObjects.Append(this);
    locX = decltype(locX)(x);
    locY = decltype(locY)(y);
    z = decltype(z)(zz);
    notPlaced = 0;
    AddToDrawList();
    if (CObjectManager::ItemTile(graphic).flags & TileFlag::Animated) CObjectManager::animatedItems.PushHead(this);
    if (GetTileFlags() & TileFlag::RoofClip) CObjectManager::overheadItems.PushHead(this);
    // inLightList keeps the object from being pushed twice, and tells LeaveFlagLists whether there
    // is a light to take back.
    if (IsLightSourceGraphic() && !inLightList) {
        inLightList = 1;
        CObjectManager::lightSources.PushHead(this);
        DirtyLightArea(this);
    }
    // personalLightLevel is a running total: the player's light is added on entering the world and
    // subtracted again by CDynamicObj::RemoveFromWorld.
    if (this == static_cast<CObj*>(pPlayerObject) && pPlayerObject->personalLight != 0) {
        personalLightLevel += pPlayerObject->personalLight;
        LightChanged();
    }
}

// Links the object into the container without unlinking it from where it was, so the caller
// removes it first. A null container leaves the object untouched.
void CObj::PutInContainer(CContainerObj* container, int x, int y, int zz) {
    if (!container) return;
    auto& list = container->contents;
    // Vendor stock is kept in ascending x. An equal x stops the walk, so adding 3 to 1, 3, 3 puts
    // the new item before the first 3.
    if (container->graphic == 11000) {
        CObj* at = list.head;
        while (at && at->locX < x) at = LiveLink(at->worldLinks.next);
        // When no item stops the walk, at is null and stands for the end of the list.
        list.InsertBefore(this, at);
    } else if (container->graphic == 4006) {
        // This container is ordered by descending y, again with the new item ahead of equal ones.
        CObj* at = list.head;
        while (at && at->locY > y) at = LiveLink(at->worldLinks.next);
        list.InsertBefore(this, at);
    } else if (container->IsSpellbook()) {
        // Spellbook entries are ordered by ascending amount, so amount must be set before this
        // call; the position arguments do not affect the order.
        CObj* at = list.head;
        while (at && at->amount < amount) at = LiveLink(at->worldLinks.next);
        list.InsertBefore(this, at);
    } else {
        list.PushHead(this);
        // A message arriving in an open bulletin board: ask for its summary line.
        if (CGump* g = container->containerGump; ValidGump(g) && g->IsBBGump()) {
            uint8_t packet[16];
            PacketManager::BuildBulletinRequest(packet, 4, container->serial, serial);
            PacketManager::Send(packet);
        }
        // A corpse lying in the world redraws with the new item.
        if (container->IsCorpse() && !container->parent && container->inDrawList) {
            container->RemoveFromDrawList();
            container->AddToDrawList();
        }
    }
    // Only dynamic objects carry a parent. It is set before the windows below are redrawn, so they
    // see an item that already belongs to the container.
    if (IsDynamic()) static_cast<CDynamicObj*>(this)->parent = container;
    locX = decltype(locX)(x);
    locY = decltype(locY)(y);
    z = decltype(z)(zz);
    notPlaced = 0;
    // The open window of the container shows the new item (a spellbook's page is its own).
    if (CGump* g = container->containerGump; !container->IsSpellbook() && ValidGump(g) && g->IsContainerGump())
        static_cast<CContainerGump*>(g)->RedrawItem(this);
    // A vendor's stock changed: its open shops check their lines against it.
    ForEachShopOfStock(container, [&](CShopGump* shop) {
        if (shop->awaitingReply) return;
        shop->OnStockChanged(serial);
        shop->Redraw();
    });
}

// Wears the item on one layer, replacing what was there. Null mobiles and objects that are not
// dynamic are ignored silently; a bad layer or a cycle is reported, and the item stays where it
// was.
void CObj::EquipOn(CMobile* mobile, int layerIndex) {
    if (!mobile || !IsDynamic()) return;
    if (layerIndex < 0 || layerIndex >= kEquipmentLayers) {
        NVReport::warning("CObj::EquipOn: layer %d is not a layer (0-29); the item stays where it is.\n", layerIndex);
        return;
    }
    auto* self = static_cast<CDynamicObj*>(this);
    // Wearing something that holds the mobile would close the parent chain into a loop, which the
    // walks in IsInside and Outermost would then circle until their guard stops them.
    if (static_cast<CObj*>(mobile) == this ||
        (IsContainer() && mobile->IsInside(static_cast<CContainerObj*>(self)))) {
        NVReport::warning("CObj::EquipOn: %08X would be worn by itself or by what it holds; not worn.\n",
                          unsigned(serial));
        return;
    }
    // An item already on the layer leaves it first (it stays known, not placed): otherwise it
    // would keep the mobile as its parent after the slot forgot it.
    CDynamicObj* old = LiveLink(mobile->layers[layerIndex]);
    if (old && old != self) {
        if (!old->notPlaced) old->RemoveFromWorld();
        // RemoveFromWorld already clears the slot and the parent of a placed item; these two lines
        // do the same for an old item that was marked as not placed.
        if (mobile->layers[layerIndex] == old) mobile->layers[layerIndex] = nullptr;
        if (old->parent == mobile) old->parent = nullptr;
    }
    // Worn from wherever it lay: its links are about to be cleared, so it leaves that list now.
    if (!notPlaced) RemoveFromWorld();
    self->layer = uint8_t(layerIndex);
    mobile->layers[layerIndex] = self;
    self->parent = mobile;
    // A worn item is reached through the layers array and not through a list, so its links must
    // not keep neighbours from the old one.
    worldLinks.next = worldLinks.prev = nullptr;
    notPlaced = 0;
    // An item on layer 0 is recorded on the mobile, but it adds no light and causes no paperdoll
    // refresh.
    if (layerIndex == 0) return;
    if (IsLightSourceGraphic() && !inLightList) {
        inLightList = 1;
        CObjectManager::lightSources.PushHead(this);
        DirtyLightArea(this);
    }
    CPaperdollGump::InvalidateFor(mobile);
}

// The animated and overhead lists have no membership flag, so Unlink is called for them whether or
// not the object was ever entered.
void CObj::LeaveFlagLists() {
    CObjectManager::animatedItems.Unlink(this);
    if (inLightList) {
        DirtyLightArea(this);
        inLightList = 0;
        CObjectManager::lightSources.Unlink(this);
    }
    CObjectManager::overheadItems.Unlink(this);
}

// Handles an object lying in the open world and knows nothing of parents; CDynamicObj has its own
// version for contained and worn items.
void CObj::RemoveFromWorld() {
    if (inDrawList) RemoveFromDrawList();
    LeaveFlagLists();
    CObjectManager::worldObjects.Unlink(this);
    notPlaced = 1;
}

// A pooled object goes back without its destructor being run here, so the lists and texts are
// released first. For one that is deleted, the destructor then finds notPlaced set and does not
// remove it twice.
void CObj::Release() {
    if (!notPlaced) RemoveFromWorld();
    DeleteAllBarks();
    if (IsMultiComponent()) CObjectManager::multis.Unlink(this);
    if (pooled) ReturnStaticObj(this);
    else delete this;
}

// The walk starts at the parent, so a container is not inside itself. After 1000 levels the answer
// is false.
bool CObj::IsInside(const CContainerObj* container) const {
    if (!container || !IsDynamic()) return false;
    int guard = 0;
    for (const CContainerObj* p = static_cast<const CDynamicObj*>(this)->parent; p && guard < 1000; p = p->parent, ++guard)
        if (p == container) return true;
    return false;
}

const CObj* CObj::Outermost() const {
    const CObj* o = this;
    int guard = 0; // a cycle of parents from bad input must not hang the client
    while (o->IsDynamic() && static_cast<const CDynamicObj*>(o)->parent && guard++ < 1000)
        o = static_cast<const CDynamicObj*>(o)->parent;
    return o;
}

// Distance is the larger of the x and y differences from the map centre, so 18 by 18 cells is
// within range 18. The player is always in range.
bool CObj::IsInRange(int range) const {
    if (this == static_cast<const CObj*>(pPlayerObject)) return true;
    int x = locX, y = locY;
    if (IsMobile()) {
        auto* m = static_cast<const CMobile*>(this);
        // A walking mobile is measured from its last queued step, where it is heading, not from
        // the cell it is leaving. The upper bound keeps the index within the first four steps.
        if (m->stepCount > 0 && m->stepCount <= 4) {
            x = m->steps[m->stepCount - 1].x;
            y = m->steps[m->stepCount - 1].y;
        }
    } else if (IsDynamic()) {
        // A contained item's own locX and locY are positions inside its container, so the
        // outermost holder's cell is used.
        const CObj* top = Outermost();
        x = top->locX;
        y = top->locY;
    }
    // A multi reaches as far as its farthest component.
    if (IsDynamic())
        if (const MultiComponentList* parts = static_cast<const CDynamicObj*>(this)->multiParts) range += parts->extent;
    return std::abs(x - MapManager::centerX) <= range && std::abs(y - MapManager::centerY) <= range;
}

// Needs at most three cells of distance and a clear line from the outermost holder to a point 12
// above the player's base altitude.
bool CObj::IsInReach() const {
    if (!pPlayerObject || !IsInRange(3)) return false;
    const CObj* top = Outermost();
    return MapManager::LineOfSight(top->locX, top->locY, top->z, pPlayerObject->locX, pPlayerObject->locY,
                                   pPlayerObject->z + 12, TileFlag::BlocksSight);
}

const char* CObj::GetName() const {
    const bool plural = (GetTileFlags() & TileFlag::Stackable) && amount > 1;
    return GetItemName(EffectiveGraphic(), plural);
}

// ------------------------------------------------------------------ overhead texts

void CObj::TrimBarks() {
    // Makes room for one more text by deleting the oldest that is not kept until at most two
    // remain. With three texts of which the oldest is kept, the second oldest goes. Kept texts can
    // leave more than two standing. Each pass counts afresh and relies on a deleted text unlinking
    // itself.
    for (;;) {
        int count = 0;
        CBarkGump* oldest = nullptr;
        for (CBarkGump* b = barks; b; b = b->older) {
            ++count;
            oldest = b;
        }
        if (count < 3) return;
        CBarkGump* victim = nullptr;
        for (CBarkGump* b = oldest; b; b = b->newer)
            if (!b->IsKept()) {
                victim = b;
                break;
            }
        if (!victim) return;
        delete victim;
    }
}

CBarkGump* CObj::AddBark(const char* text, int h, int font, CGump* attachedGump, int keep) {
    TrimBarks();
    return CBarkGump::Shown(new CBarkGump(this, text, h, font, attachedGump, keep));
}

void CObj::ClearBarks() {
    for (CBarkGump* b = barks; b;) {
        // Fetched before the possible delete, after which b can no longer be read.
        CBarkGump* older = b->older;
        if (!b->IsKept()) delete b;
        b = older;
    }
}

void CObj::ReplaceBarks(const char* text, int h, int font, CGump* attachedGump) {
    ClearBarks();
    // Added with keep 0, so the next ReplaceBarks clears it again.
    AddBark(text, h, font, attachedGump, 0);
}

// Unlike ClearBarks, this deletes kept texts too. objMemBusy is set for as long as the deletions
// run.
void CObj::DeleteAllBarks() {
    if (!barks) return;
    objMemBusy = 1;
    while (barks) {
        CBarkGump* b = barks;
        delete b; // unlinks itself
        // If the delete left the head unchanged, clearing it ends the loop instead of deleting the
        // same text again.
        if (barks == b) barks = nullptr;
    }
    objMemBusy = 0;
}

// Applies to the player alone. The total moves by the difference: going from 10 to 4 lowers it by
// 6. While the player is not placed the level is just stored, and AddToWorld adds it later.
void CObj::SetPersonalLight(int level) {
    if (!pPlayerObject || this != static_cast<CObj*>(pPlayerObject)) return;
    if (pPlayerObject->personalLight == level) return;
    if (!notPlaced) {
        personalLightLevel += level - pPlayerObject->personalLight;
        LightChanged();
    }
    pPlayerObject->personalLight = level;
}

// ------------------------------------------------------------------ CDynamicObj

CDynamicObj::CDynamicObj() = default;

CDynamicObj::CDynamicObj(uint32_t s, int g, int inc) {
    serial = s;
    // Only the low 14 bits are kept, so 0x4001 is stored as 1.
    graphic = uint16_t(g & 0x3FFF);
    increment = int8_t(inc);
    CObjectManager::allObjects.PushHead(this);
}

namespace {
// The first top-level container window that shows the object forgets it (and, in each trade
// window passed on the way, the first inner container window that shows it).
void ForgetInContainerGumps(const CDynamicObj* self) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        // A window that fails validation has no next pointer worth following, so the search ends
        // there.
        if (!ValidGump(g)) break;
        if (g->IsTradeGump()) {
            for (CGump* c = g->firstChild; c; c = c->next)
                if (c->IsContainerGump() && c->object == self) {
                    // The window stays open and merely stops pointing at the object about to
                    // disappear.
                    c->object = nullptr;
                    break;
                }
        } else if (g->IsContainerGump() && g->object == self) {
            g->object = nullptr;
            break;
        }
    }
}
} // namespace

// With drawing suspended the object leaves allObjects and nothing else; windows, world lists and
// multi parts are not visited. shopName is released with free, so it has to come from the malloc
// family.
CDynamicObj::~CDynamicObj() {
    ForgetInContainerGumps(this);
    if (!suspendDrawing) Teardown();
    else CObjectManager::allObjects.Unlink(this);
    std::free(shopName);
    shopName = nullptr;
}

// Shared by the destructor and by Release for pooled objects.
void CDynamicObj::Teardown() {
    MultiComponentList* parts = multiParts; // released first, so nothing reaches it twice
    multiParts = nullptr;
    MultiComponentList::Destroy(parts);
    // Done before RemoveFromWorld, which closes some of these windows: by then they no longer
    // refer back to the object being torn down.
    for (CGump*& w : windows)
        if (ValidGump(w) && w->object == this) w->object = nullptr;
    if (!notPlaced) CDynamicObj::RemoveFromWorld();
    CObjectManager::allObjects.Unlink(this);
    DeleteAllBarks();
}

// Every container window that shows the container (at top level or inside a top-level
// window) repaints the place the object covered in it; nothing when its picture is unknown.
void CDynamicObj::RepaintInContainerGumps(const CContainerObj* container) const {
    int w = 0, h = 0;
    // These graphics are measured by gump art instead of item art, at a fixed offset: 13700 uses
    // gump 2331 and 13729 uses 2360.
    if (graphic >= 13700 && graphic <= 13729) {
        GetGumpArtSize(graphic - 11369, &w, &h);
    } else {
        const ArtEntry* art = GetArtEntry();
        if (!art) return;
        w = art->width;
        h = art->height;
    }
    // The corners are inclusive: an item 20 wide at x 10 covers 10 to 29. Removal leaves locX and
    // locY alone, so this still works after the item has left the container.
    const int x0 = locX, y0 = locY, x1 = locX + w - 1, y1 = locY + h - 1;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!ValidGump(g)) break;
        if (g->IsContainerGump() && g->object == container) static_cast<CContainerGump*>(g)->Redraw(x0, y0, x1, y1);
        for (CGump* c = g->firstChild; c; c = c->next)
            if (ValidGump(c) && c->IsContainerGump() && c->object == container)
                static_cast<CContainerGump*>(c)->Redraw(x0, y0, x1, y1);
    }
}

// A mobile as parent is not enough, because a mobile also has a contents list; the item must be in
// one of its layers. RemoveFromWorld relies on this to choose which of the two to clear.
bool CDynamicObj::IsEquipped() const {
    if (!parent || !parent->IsMobile()) return false;
    auto* m = static_cast<const CMobile*>(static_cast<const CContainerObj*>(parent));
    for (CDynamicObj* l : m->layers)
        if (l == this) return true;
    return false;
}

// Status bit 0x20 allows lifting at any weight; otherwise 90 is the heaviest that can be taken.
bool CDynamicObj::CanPickUp() const {
    return (statusFlags & 0x20) || CObjectManager::ItemTile(EffectiveGraphic()).weight <= 90;
}

// Takes the object from wherever it is: world, contents or layer. Everything that needs the old
// parent is looked up or dirtied first, then the links are cut, and only then do windows repaint,
// so they draw without the item.
void CDynamicObj::RemoveFromWorld() {
    CContainerObj* oldParent = LiveLink(parent);
    if (oldParent && oldParent->IsMobile()) oldParent->DirtyItemRect();
    else if (!oldParent && inDrawList) RemoveFromDrawList();
    // An item leaving a vendor's stock leaves the last open shop's list too, so that the bill
    // never offers the vendor a serial it no longer has.
    CShopGump* shop = nullptr;
    // Looked up while the item is still in the stock, but told further down once it has gone. Each
    // match overwrites the previous one, which leaves the last shop. During a replacement in a
    // container no shop is told.
    if (!CObjectManager::replacingInContainer) ForEachShopOfStock(oldParent, [&](CShopGump* s) { shop = s; });

    LeaveFlagLists();

    if (oldParent) {
        if (oldParent->IsCorpse()) oldParent->DirtyItemRect();
        if (IsEquipped()) {
            auto* m = static_cast<CMobile*>(oldParent);
            // The layer field names the likely slot; the loop after it clears any other slot that
            // still holds the item.
            if (layer < kEquipmentLayers && m->layers[layer] == this) m->layers[layer] = nullptr;
            for (CDynamicObj*& l : m->layers)
                if (l == this) l = nullptr;
            CPaperdollGump::InvalidateFor(m);
        } else {
            oldParent->contents.Unlink(this);
        }
        parent = nullptr;
    } else {
        // Only an object without a parent gives its light back, matching AddToWorld, which adds it
        // for an object standing in the world.
        if (personalLight != 0) {
            personalLightLevel -= personalLight;
            LightChanged();
        }
        CObjectManager::worldObjects.Unlink(this);
    }
    worldLinks.next = worldLinks.prev = nullptr;
    notPlaced = 1;
    if (oldParent) {
        RepaintInContainerGumps(oldParent);
        // A message leaving a board takes its line off the open board window.
        if (CGump* g = oldParent->containerGump; ValidGump(g) && g->IsBBGump())
            CBBGump::RemoveLine(static_cast<CBBGump*>(g), this);
    }
    // The pointer was taken before other windows were updated, so it is checked again before use.
    if (shop && MemoryManager::isLive(shop) && ValidGump(shop)) {
        shop->OnStockChanged(serial);
        shop->Redraw();
    }

    // Windows that showed the object close with it (a board line stays with its board).
    if (ValidGump(windows[0]) && !windows[0]->IsBBLineGump()) DeleteWindow(windows[0]);
    DeleteWindow(windows[1]);
    DeleteWindow(amountWindow);
}

// An object outside the pool takes the normal destructor. A pooled one is torn down by hand, and
// shopName is set to null so that its next use does not start with a freed string.
void CDynamicObj::Release() {
    if (!pooled) {
        delete this;
        return;
    }
    Teardown();
    std::free(shopName);
    shopName = nullptr;
    ReturnDynamicObj(this);
}

// ------------------------------------------------------------------ containers

CContainerObj::CContainerObj() {
    // Objects constructed while the pool is being built are not in use yet, so they stay out of
    // allObjects.
    if (!ObjectPool<CDynamicObj, 64>::building) CObjectManager::allObjects.PushHead(this);
    CheckConstructed(this);
}

CContainerObj::CContainerObj(uint32_t s, int g, int inc) {
    serial = s;
    graphic = uint16_t(g & 0x3FFF);
    increment = int8_t(inc);
    CObjectManager::allObjects.PushHead(this);
    CheckConstructed(this);
}

CContainerObj::~CContainerObj() {
    validityWord = 0;
    // Done in this destructor, before the contents are released, while the object still counts as
    // a container.
    if (!notPlaced && !suspendDrawing) CDynamicObj::RemoveFromWorld();
    ReleaseSlices();
    if (ValidGump(containerGump)) {
        CGump* g = containerGump;
        // Both directions are cut before the delete, so neither the window nor the container
        // reaches the other while it is being destroyed.
        containerGump = nullptr;
        if (g->object == this) g->object = nullptr;
        delete g;
    }
    containerGump = nullptr;
    // Contents go last: containerGump is null by now, so items leaving do not update a window that
    // is gone.
    ReleaseContents();
}

void CContainerObj::Release() { delete this; }

void CContainerObj::ReleaseSlices() {
    // Just the freed-memory pattern takes this branch; a null pointer goes on to
    // ReleaseFigureSlices.
    if (reinterpret_cast<uintptr_t>(bigMobComponents) == MemoryManager::FREED_MEMORY_PATTERN) {
        NVReport::warning("CContainerObj::~CContainerObj: bigMobComponents is NULL or 0xdddddddd \n");
        bigMobComponents = nullptr;
        return;
    }
    ReleaseFigureSlices(this, false);
}

void CContainerObj::ReleaseContents() {
    int guard = 0;
    // The head is read afresh each time, because releasing an item can change the list. If the
    // head is not a valid object its links cannot be followed, so the whole list is dropped.
    while (CObj* o = LiveLink(contents.head)) {
        if (!NV_VALIDATE_OBJECT(o)) {
            contents.Clear();
            break;
        }
        // Out of the list before it goes: while the windows are torn down an item does not
        // unlink itself, and its links must not be read after it is freed.
        contents.Unlink(o);
        o->Release();
        if (++guard > 100000) break;
    }
}

CCourseMapObj::CCourseMapObj(uint32_t s, int g, int inc) : CDynamicObj(s, g, inc) { CheckConstructed(this); }

CCourseMapObj::~CCourseMapObj() {
    if (!notPlaced && !suspendDrawing) CDynamicObj::RemoveFromWorld();
    DeleteWindow(courseGump);
    // Operation 5 frees the pin list; the other arguments are not used by it.
    EditPin(5, 0, 0, 0);
}

void CCourseMapObj::Release() { delete this; }

// Operations: 1 appends, 2 inserts before index, 3 moves a pin, 4 deletes one, 5 clears them. The
// result is the pin count, except that 3 returns the index, or -1 without such a pin. Coordinates
// are cut to 16 bits.
int CCourseMapObj::EditPin(int operation, int index, int x, int y) {
    // Returns the address of the link that leads to the pin, not the pin itself, so deleting the
    // first pin works like deleting any other.
    auto pinAt = [&](int i) -> MapPin** {
        if (i < 0 || i >= pinCount) return nullptr;
        MapPin** p = &pins;
        while (i-- > 0 && *p) p = &(*p)->next;
        return *p ? p : nullptr;
    };
    switch (operation) {
    case 1: {
        MapPin** p = &pins;
        while (*p) p = &(*p)->next;
        *p = new MapPin{uint16_t(x), uint16_t(y), nullptr};
        ++pinCount;
        break;
    }
    case 2: {
        // An index equal to pinCount is accepted and appends: with three pins, index 3 walks to
        // the null link at the end.
        if (index < 0 || index > pinCount) {
            NVReport::warning("CCourseMapObj::EditPin: no place %d among %d pins.\n", index, pinCount);
            break;
        }
        MapPin** p = &pins;
        for (int i = 0; i < index && *p; ++i) p = &(*p)->next;
        *p = new MapPin{uint16_t(x), uint16_t(y), *p};
        ++pinCount;
        break;
    }
    case 3: {
        MapPin** p = pinAt(index);
        if (!p) return -1;
        (*p)->x = uint16_t(x);
        (*p)->y = uint16_t(y);
        return index;
    }
    case 4: {
        MapPin** p = pinAt(index);
        if (!p) break;
        MapPin* dead = *p;
        *p = dead->next;
        delete dead;
        --pinCount;
        break;
    }
    case 5:
        while (pins) {
            MapPin* n = pins->next;
            delete pins;
            pins = n;
        }
        pinCount = 0;
        break;
    default:
        break;
    }
    return pinCount;
}

CCorpse::CCorpse(uint32_t s, int g) : CContainerObj(s, g, 0) {
    direction = 0;
    CheckConstructed(this);
}

CCorpse::~CCorpse() {
    // Removal happens here because once this destructor has finished, virtual calls no longer
    // reach the corpse's own RemoveFromDrawList.
    if (!notPlaced && !suspendDrawing) CDynamicObj::RemoveFromWorld();
}

void CCorpse::Release() { delete this; }
void CCorpse::AddToDrawList() { CorpseAddToDrawList(this); }
void CCorpse::RemoveFromDrawList() { CorpseRemoveFromDrawList(this); }

// ------------------------------------------------------------------ names and queries

const char* GetItemName(int effectiveGraphic, bool plural) {
    // The result lives in one shared buffer that the next call overwrites, so a caller that needs
    // two names must copy the first.
    static char buffer[64];
    const StaticTileData& t = CObjectManager::ItemTile(effectiveGraphic);
    char name[21];
    size_t len = 0;
    // The copy stops at 20 characters even without a terminator in the tile name.
    while (len < 20 && t.name[len]) {
        name[len] = t.name[len];
        ++len;
    }
    name[len] = 0;

    size_t out = 0;
    auto put = [&](char c) {
        if (out < sizeof buffer - 1) buffer[out++] = c;
    };
    if (!plural) {
        const char* article = nullptr;
        // Two flag bits choose the article, which is used for the singular only.
        switch (t.flags & 0xC000) {
        case 0x4000: article = "a "; break;
        case 0x8000: article = "an "; break;
        case 0xC000: article = "the "; break;
        default: break;
        }
        for (const char* a = article; a && *a; ++a) put(*a);
    }
    // Text between percent signs is plural, then a slash, then singular. "loa%ves/f% of bread"
    // gives "loaves of bread" or "loaf of bread". Without a slash the singular gets nothing:
    // "coin%s" gives "coins" or "coin". A missing closing sign is taken as the end of the name.
    for (size_t i = 0; i < len;) {
        if (name[i] != '%') {
            put(name[i++]);
            continue;
        }
        ++i; // the opening '%'
        if (plural) {
            while (i < len && name[i] != '/' && name[i] != '%') put(name[i++]);
            while (i < len && name[i] != '%') ++i;
        } else {
            while (i < len && name[i] != '/' && name[i] != '%') ++i;
            if (i < len && name[i] == '/') ++i;
            while (i < len && name[i] != '%') put(name[i++]);
        }
        if (i < len && name[i] == '%') ++i; // the closing '%'
    }
    buffer[out] = 0;
    return buffer;
}

bool IsFleshGraphic(int g) {
    return (g >= 6941 && g <= 6942) || (g >= 7389 && g <= 7408) || (g >= 7583 && g <= 7588) || (g >= 7597 && g <= 7602);
}

// The ranges include both ends and fit around those of IsFleshGraphic without overlap: 7367 to
// 7388 and 7409 to 7442 are blood, and 7389 to 7408 between them is flesh.
bool IsBloodGraphic(int g) {
    static const int ranges[][2] = {{3616, 3616}, {3618, 3619}, {4379, 4385}, {4622, 4630}, {4650, 4656},
                                    {4677, 4685}, {4702, 4705}, {4719, 4722}, {4728, 4731}, {7367, 7388},
                                    {7409, 7442}, {7570, 7582}};
    for (const auto& r : ranges)
        if (g >= r[0] && g <= r[1]) return true;
    return false;
}

// Starts from the ground, or from 0 while roofs are clipped, and lets visible objects on the cell
// raise it but not lower it. Corners of 10 and 15 give 12, as the division drops the fraction. It
// walks the entire world list on each call.
int GetTopZAt(int x, int y) {
    int top = 0;
    if (!DrawManager::clipRoofs) {
        const int8_t* c = MapManager::GetCornerHeights(x, y);
        top = (int(c[1]) + int(c[3])) / 2;
    }
    for (CObj* o = CObjectManager::worldObjects.head; o; o = LiveLink(o->worldLinks.next)) {
        if (o->locX != x || o->locY != y || o->IsHidden()) continue;
        const int t = o->z + CObjectManager::ItemTile(o->EffectiveGraphic()).height;
        if (t > top) top = t;
    }
    return top == -127 ? 0 : top;
}

void SetObjectStatusFlags(CDynamicObj* obj, uint8_t flags) {
    if (!obj) return;
    if (obj->IsMobile()) {
        auto* m = static_cast<CMobile*>(obj);
        // Acts only when bit 0x80 changes from clear to set, and not for the player. That is why
        // the new flags are stored at the very end.
        if (m != static_cast<CMobile*>(pPlayerObject) && (flags & 0x80) && !(obj->statusFlags & 0x80)) {
            // A mobile that hides takes its windows with it.
            for (CGump* g = CGumpManager::firstGump; g;) {
                if (g->object == obj) {
                    delete g;
                    // Deleting one window may take others with it, so the walk restarts from the
                    // front instead of trusting a saved next pointer.
                    g = CGumpManager::firstGump;
                } else {
                    g = g->next;
                }
            }
        }
        // Bit 0x40 asks for war mode, but a dead mobile does not get it.
        m->warMode = (flags & 0x40) && !m->IsDead() ? 1 : 0;
    }
    obj->statusFlags = flags;
}

void AddMultiComp(CObj* obj) {
    if (!NV_VALIDATE_OBJECT(obj)) {
        NVReport::error("AddMultiComp: either pointer 'pObj' is not valid, or the data it points to is not valid. the "
                        "program may crash!\n");
        return;
    }
    // The mark is what makes CObj's destructor and Release unlink the object from multis, so it
    // has to be set along with the listing.
    obj->SetMultiComponent();
    CObjectManager::multis.PushHead(obj);
}

void RemoveMultiComp(CObj* obj) {
    // The component mark stays set, so a later destruction calls Unlink again for an object
    // already off the list.
    if (obj) CObjectManager::multis.Unlink(obj);
}

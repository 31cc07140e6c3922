#include "world/CObjectManager.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"
#include "world/MultiComponentList.h"

#include <unordered_map>

namespace {
// Read for graphics outside the tables (and before the tables exist): an empty record.
const StaticTileData kNoItemTile{};
const LandTileData kNoLandTile{};
} // namespace

void CObjectManager::startup() {
    NVReport::message("CObjectManager::startup: begin.\n");
    worldObjects.Clear();
    lightSources.Clear();
    overheadItems.Clear();
    multis.Clear();
    animatedItems.Clear();
    mobiles.Clear();
    LoadTileData();
    // The tiledata patches of verdata.mul (read later in the start-up) go into these tables.
    VersionFile::setTiledataLandHandler(ApplyLandTilePatch);
    VersionFile::setTiledataStaticHandler(ApplyItemTilePatch);
    mobileCount = 0;
    started = 1;
}

void CObjectManager::shutdown() {
    NVReport::message("CObjectManager::shutdown: stopping.\n");
    ReleaseWorldAtEnd();
    VersionFile::setTiledataLandHandler(nullptr);
    VersionFile::setTiledataStaticHandler(nullptr);
    FreeTileData();
    started = 0;
}

void CObjectManager::ReleaseWorldAtEnd() {
    // Taken apart as a reset does, though drawing is suspended by now: with drawing suspended
    // an object's destructor leaves the world's lists as they are, and they would keep it.
    const int savedSuspend = suspendDrawing;
    suspendDrawing = 0;
    ClearWorld();
    suspendDrawing = savedSuspend;
}

// The world reset: the player leaves the world and drops what it wears in layers 0-25; every
// other placed object is released, and then every object left that the player does not carry.
void CObjectManager::ClearWorld() {
    if (CPlayerMobile* p = pPlayerObject) {
        if (!p->notPlaced) p->RemoveFromWorld();
        for (int layer = 0; layer <= 25; ++layer) {
            CDynamicObj* item = p->layers[layer];
            if (!item) continue;
            if (!item->notPlaced) item->RemoveFromWorld();
            p->layers[layer] = nullptr;
            item->Release();
        }
    }
    // The world releases the components it holds, so the multis must not release them again.
    for (CDynamicObj* o = allObjects.head; o; o = LiveLink(o->allLinks.next))
        if (o->multiParts) o->multiParts->SetKeepParts(1);
    for (int guard = 0; worldObjects.head && guard < 1000000; ++guard) {
        CObj* o = worldObjects.head;
        o->Release();
        if (worldObjects.head == o) worldObjects.Unlink(o); // never loop on one that stays
    }
    // Components out of range were not in the world: they go too, or they would come back.
    for (int guard = 0; multis.head && guard < 1000000; ++guard) {
        CObj* o = multis.head;
        o->Release();
        if (multis.head == o) multis.Unlink(o);
    }
    // What was never placed belongs to the same world (containers only ever shown in a window,
    // what they hold): it goes too, or it outlives the world. What the player carries stays.
    for (int guard = 0; guard < 100000; ++guard) {
        CDynamicObj* top = nullptr;
        for (CDynamicObj* o = allObjects.head; o && !top; o = LiveLink(o->allLinks.next)) {
            if (o == pPlayerObject) continue;
            // The outermost holder goes, and what it holds with it.
            CDynamicObj* holder = o;
            for (int depth = 0; depth < 1000; ++depth) {
                CContainerObj* up = LiveLink(holder->parent);
                if (!up || !MemoryManager::isLive(up)) break;
                holder = up;
            }
            if (holder != pPlayerObject) top = holder;
        }
        if (!top) break;
        if (top->parent && !MemoryManager::isLive(top->parent)) top->parent = nullptr;
        if (top->parent || !top->notPlaced) top->RemoveFromWorld();
        top->Release();
        if (MemoryManager::isLive(top) && allObjects.Contains(top)) break; // never released twice
    }
}

const StaticTileData& CObjectManager::ItemTile(int graphic) {
    if (!itemTileData || graphic < 0 || graphic >= kTileRecords) return kNoItemTile;
    return itemTileData[graphic];
}

const LandTileData& CObjectManager::LandTile(int landId) {
    if (!landTileData || landId < 0 || landId >= kTileRecords) return kNoLandTile;
    return landTileData[landId];
}

StaticTileData* CObjectManager::ItemTileForWrite(int graphic) {
    if (!itemTileData || graphic < 0 || graphic >= kTileRecords) return nullptr;
    return &itemTileData[graphic];
}

LandTileData* CObjectManager::LandTileForWrite(int landId) {
    if (!landTileData || landId < 0 || landId >= kTileRecords) return nullptr;
    return &landTileData[landId];
}

CObj* CObjectManager::GetObjectBySerial(uint32_t serial) {
    if (pPlayerObject && pPlayerObject->serial == serial) return pPlayerObject;
    return allObjects.Find(serial);
}

// ------------------------------------------------------------------ the index by serial

namespace {
struct IndexEntry {
    CDynamicObj* first = nullptr; // the one nearest the list's head
    uint32_t count = 0;           // objects filed under the serial
};
// Never freed: objects released during the program's exit may still unfile themselves.
std::unordered_map<uint32_t, IndexEntry>& SerialIndex() {
    static auto* index = new std::unordered_map<uint32_t, IndexEntry>();
    return *index;
}
} // namespace

CDynamicObj* AllObjectsList::WalkFor(uint32_t serial) const {
    for (CDynamicObj* o = head; o; o = LiveLink(o->allLinks.next))
        if (o->inSerialIndex && o->indexedSerial == serial) return o;
    return nullptr;
}

// Files an object that has just been linked at the head.
void AllObjectsList::File(CDynamicObj* o) {
    IndexEntry& e = SerialIndex()[o->serial];
    o->indexedSerial = o->serial;
    o->inSerialIndex = 1;
    ++e.count;
    e.first = (e.count == 1 || head == o) ? o : WalkFor(o->serial);
}

void AllObjectsList::Unfile(CDynamicObj* o) {
    if (!o->inSerialIndex) return;
    o->inSerialIndex = 0;
    auto& index = SerialIndex();
    auto it = index.find(o->indexedSerial);
    if (it == index.end()) return;
    if (--it->second.count == 0) index.erase(it);
    else if (it->second.first == o) it->second.first = WalkFor(o->indexedSerial);
}

void AllObjectsList::PushHead(CDynamicObj* o) {
    if (o->inSerialIndex) Unlink(o); // linking twice would tie the list into a loop
    IntrusiveList::PushHead(o);
    File(o);
}

void AllObjectsList::Unlink(CDynamicObj* o) {
    if (!o->inSerialIndex) {
        IntrusiveList::Unlink(o);
        return;
    }
    // Out of the list first, so that a walk for a second object of the serial skips it.
    IntrusiveList::Unlink(o);
    Unfile(o);
}

void AllObjectsList::Clear() {
    for (CDynamicObj* o = head; o; o = LiveLink(o->allLinks.next)) o->inSerialIndex = 0;
    SerialIndex().clear();
    IntrusiveList::Clear();
}

CDynamicObj* AllObjectsList::Find(uint32_t serial) const {
    const auto& index = SerialIndex();
    auto it = index.find(serial);
    if (it == index.end()) return nullptr;
    CDynamicObj* o = it->second.first;
    // A serial written behind the index's back: the walk still gives the right answer.
    if (!o || o->serial != serial) {
        for (CDynamicObj* w = head; w; w = LiveLink(w->allLinks.next))
            if (w->serial == serial) return w;
        return nullptr;
    }
    return o;
}

void AllObjectsList::SetSerial(CDynamicObj* o, uint32_t serial) {
    if (!o) return;
    if (!o->inSerialIndex) {
        o->serial = serial;
        return;
    }
    Unfile(o);
    o->serial = serial;
    // o keeps its place in the list: among others of the new serial it may not be the first.
    IndexEntry& e = SerialIndex()[serial];
    o->indexedSerial = serial;
    o->inSerialIndex = 1;
    ++e.count;
    e.first = e.count == 1 ? o : WalkFor(serial);
}

size_t AllObjectsList::IndexSize() const { return SerialIndex().size(); }

CObj* FindWorldObjectAt(int x, int y, int z) {
    for (CObj* o = CObjectManager::worldObjects.tail; o; o = LiveLink(o->worldLinks.prev))
        if (o->locX == x && o->locY == y && o->z <= z && z < o->z + o->GetHeight()) return o;
    return nullptr;
}

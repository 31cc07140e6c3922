#include "world/CObjectManager.h"

#include "core/CApp.h"
#include "core/NVReport.h"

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
    mobileCount = 0;
    started = 1;
}

void CObjectManager::shutdown() {
    NVReport::message("CObjectManager::shutdown: stopping.\n");
    FreeTileData();
    started = 0;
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
    for (CDynamicObj* o = allObjects.head; o; o = LiveLink(o->allLinks.next))
        if (o->serial == serial) return o;
    return nullptr;
}

CObj* FindWorldObjectAt(int x, int y, int z) {
    for (CObj* o = CObjectManager::worldObjects.tail; o; o = LiveLink(o->worldLinks.prev))
        if (o->locX == x && o->locY == y && o->z <= z && z < o->z + o->GetHeight()) return o;
    return nullptr;
}

/*
 * Turns the stored records of a multi into component objects hung on a multi object, and places
 * the whole in the world. PlaceMulti drops a list built for another id, calls LoadMulti when no
 * list is left, then places the object and after it the components.
 */
#include "world/MzezuDanager.h"

#include "core/CDHDCache.h"
#include "core/NVReport.h"
#include "world/CObj.h"
#include "world/MapManager.h"

void MzezuDanager::startup() {
    NVReport::message("MzezuDanager::startup: begin.\n");
    started = 1;
}

std::vector<MultiRecord> MzezuDanager::GetMultiRecords(int multiId) {
    if (multiId < 0) return {};
    // Length stays 0 if the reader sets nothing, and decoding then gives no records.
    int32_t length = 0, extra = 0;
    const uint8_t* data = itemReader ? itemReader(multiId, &length)
                                     : CDHDCache::GetCacheItem(CACHE_MULTIIDX, CACHE_MULTI, multiId, &length, &extra);
    return DecodeMultiRecords(data, length); // copied at once: the cache may evict the block
}

bool MzezuDanager::LoadMulti(int multiId, CDynamicObj* object) {
    if (!object) return false;
    const std::vector<MultiRecord> records = GetMultiRecords(multiId);
    if (records.empty()) return false;

    MultiComponentList::Destroy(object->multiParts);
    object->multiParts = nullptr;
    auto* list = new MultiComponentList;
    list->multiId = multiId;
    object->multiParts = list;

    // Record 0 supplies the multi object's own graphic, so components start at record 1.
    object->graphic = records[0].graphic;
    const MapPoint origin{};
    for (size_t i = 1; i < records.size(); ++i) {
        const MultiRecord& r = records[i];
        // The whole value is compared, not a bit: flags 0 or 3 give no component.
        if (r.flags != kMultiComponentFlag) continue;
        auto* part = new CObj;
        part->graphic = uint16_t(r.graphic & 0x3FFF);
        part->SetMultiComponent();
        list->Append(part, r.dx, r.dy, r.dz);
        AddMultiComp(part);
        const int d = MapManager::GetDistanceTo(MapPoint{r.dx, r.dy, 0}, origin.x, origin.y);
        if (d > list->extent) list->extent = d;
    }
    list->placed = 0;
    return true;
}

void MzezuDanager::PlaceMulti(CDynamicObj* object, const MapPoint& at, int multiId) {
    lastPlacedMultiId = multiId;
    ++multisPlaced;
    if (!object) return;
    if (object->multiParts && object->multiParts->multiId != multiId) {
        MultiComponentList::Destroy(object->multiParts);
        object->multiParts = nullptr;
    }
    if (!object->multiParts) LoadMulti(multiId, object);
    MultiComponentList* list = object->multiParts;
    // Without data for the multi the object is still placed, alone.
    if (!list) {
        if (!object->notPlaced) object->RemoveFromWorld();
        object->AddToWorld(at.x, at.y, at.z);
        return;
    }
    // The same multi already standing at this cell is left as it is, which spares taking out and
    // adding its components again.
    if (list->placed && object->inDrawList && object->locX == at.x && object->locY == at.y && object->z == at.z)
        return;
    if (!object->notPlaced) object->RemoveFromWorld();
    object->AddToWorld(at.x, at.y, at.z);
    list->Place(at);
}

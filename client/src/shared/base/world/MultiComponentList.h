#pragma once
#include <cstdint>
#include <vector>

class CObj;
struct MapPoint;

// One 12-byte record of a multi's item in multi.mul.
struct MultiRecord {
    uint16_t graphic = 0;
    int16_t dx = 0, dy = 0, dz = 0;
    uint32_t flags = 0;
};
constexpr int kMultiRecordSize = 12;
// Records carrying this flag value become components of a placed multi.
constexpr uint32_t kMultiComponentFlag = 1;

// Decodes a multi item: length / 12 records (a trailing partial record is ignored and
// reported). Null data or a negative length gives no records.
std::vector<MultiRecord> DecodeMultiRecords(const uint8_t* data, int32_t length);

// One component of a placed multi and its offset from the multi's cell.
struct MultiComponentNode {
    CObj* object = nullptr;
    int16_t dx = 0, dy = 0, dz = 0;
    MultiComponentNode* prev = nullptr;
    MultiComponentNode* next = nullptr;
};

// The components of one multi object (the object's multiParts).
struct MultiComponentList {
    MultiComponentNode* head = nullptr;
    MultiComponentNode* tail = nullptr;
    int32_t multiId = -1;
    // While set, releasing the list keeps the component objects (the world releases them).
    int32_t keepParts = 0;
    // The largest wrapped distance of a component from the multi's cell.
    int32_t extent = 0;
    int32_t placed = 0;

    ~MultiComponentList();

    void Append(CObj* object, int dx, int dy, int dz);
    // Every component leaves the world and is placed at the location plus its offsets.
    void Place(const MapPoint& location);
    // Releases the components and empties the list; nothing while keepParts is set.
    void Release();
    // As Release, but with keepParts set only the nodes go (the objects stay).
    void Clear();
    void SetKeepParts(int flag) { keepParts = flag; }
    int Count() const;

    // Clears and frees a list (null is fine).
    static void Destroy(MultiComponentList* list);
};

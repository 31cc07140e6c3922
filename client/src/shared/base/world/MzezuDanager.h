#pragma once
#include <cstdint>
#include <vector>

#include "world/MultiComponentList.h"

class CDynamicObj;
struct MapPoint;

// Builds multis (houses, boats) from their component lists in multi.idx / multi.mul and
// places the components in the world next to the multi object.
class MzezuDanager {
public:
    static void startup();
    static inline int started = 0;

    // The records of a multi id from the CD/HD cache (copied); empty when it has no data.
    static std::vector<MultiRecord> GetMultiRecords(int multiId);
    // Gives the object a fresh component list of the multi; false (nothing changed) when the
    // multi has no data.
    static bool LoadMulti(int multiId, CDynamicObj* object);
    // Places the multi object and its components at the location.
    static void PlaceMulti(CDynamicObj* object, const MapPoint& location, int multiId);

    // Stands in for the CD/HD cache (fuzzing); null restores it.
    using ItemReader = const uint8_t* (*)(int multiId, int32_t* length);
    static void setItemReaderForTests(ItemReader reader) { itemReader = reader; }
    static inline ItemReader itemReader = nullptr;

    // The last placement asked for, and how many were asked (diagnostics and tests).
    static inline int lastPlacedMultiId = -1;
    static inline int multisPlaced = 0;
};

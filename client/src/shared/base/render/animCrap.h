#pragma once
#include <cstdint>

struct VerdataAnimData;

// One record of animdata.mul: the frame increments an animated art steps through.
struct AnimDataEntry {
    int8_t frame[64];
    uint8_t currentFrame;
    uint8_t frameCount;
    uint8_t interval;
    uint8_t startDelay;
    int32_t lastTick;
};

// The animation data table, 16384 entries indexed by graphic id (null until loaded).
class animCrap {
public:
    static constexpr int kEntries = 16384;
    static inline AnimDataEntry* table = nullptr;
    static inline uint32_t tick = 0;
    // The entry of a graphic id, or null when the table is not loaded or the id is outside.
    static AnimDataEntry* Entry(int graphic) {
        if (!table || graphic < 0 || graphic >= kEntries) return nullptr;
        return &table[graphic];
    }
    // One step of every animated item (once per frame tick).
    static void Update();
    // A verdata patch of records group*8 .. group*8+7.
    static void ApplyPatch(int group, const VerdataAnimData (&records)[8]);
};

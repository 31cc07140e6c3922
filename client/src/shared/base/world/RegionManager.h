#pragma once
#include <cstddef>
#include <cstdint>

// One region record of regions.mul in memory. Every field is zero (names empty) until a record
// fills it; fields a file layout lacks stay zero.
class CRegion {
public:
    // The largest record layout of the file, decoded field by field (little-endian).
    struct FileRecord {
        char name[40];
        uint16_t id;
        uint16_t values[6];
        uint32_t unused; // read and not kept
        char name2[40];
        uint16_t trailing[2];
        uint16_t trailing3;
        uint8_t byteValue;
        uint16_t lastValue;
    };

    CRegion();
    // Copies a record of the largest layout into this one.
    void Assign(const FileRecord& record);

    // The names hold up to 40 characters; the extra byte keeps them terminated even when the
    // file fills all 40.
    char name[41];
    uint16_t values[6];
    char name2[41];
    uint16_t trailing[2];
    uint16_t trailing3;
    uint8_t byteValue;
    uint16_t lastValue;
};

// The region table: 8192 records indexed by region id, loaded from regions.mul at start-up.
class RegionManager {
public:
    static constexpr int kMaxRegions = 8192;
    static constexpr uint16_t kLayoutTag = 0xFACE;
    // Record sizes of the three layouts: no tag (first u16 below the tag), the tag itself,
    // anything above it.
    static constexpr size_t kRecordSizeA = 58;
    static constexpr size_t kRecordSizeB = 103;
    static constexpr size_t kRecordSizeC = 107;

    static void startup();
    // Frees every record (the table otherwise lives until exit).
    static void shutdown();
    static void readRegionsIntoMemory();
    // The same records from a copy of the file's bytes.
    static void readRegionsFromMemory(const uint8_t* data, size_t size);

    // The record of a region id, or null for an empty slot or an id outside the table.
    static const CRegion* GetRegion(int id);
    // Records stored in the table.
    static int Count();

    static inline CRegion* regions[kMaxRegions] = {};
    static inline int started = 0;
};

#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CObjectManager.h"

// The two tiledata.mul tables: one record per land graphic and one per item graphic, indexed
// directly by graphic id 0-0x3FFF. Names are not NUL-terminated when they use all 20 bytes.
// The layout of tiledata.mul (little-endian): a land section of 512 groups (a 4-byte header
// and 32 land records of 26 bytes each), then a static section of 512 groups (a 4-byte header
// and 32 static records of 37 bytes each).
namespace tiledata {
constexpr int kRecords = 16384;
constexpr int kGroupRecords = 32;
constexpr int kGroups = kRecords / kGroupRecords;
constexpr size_t kGroupHeader = 4;
constexpr size_t kLandRecord = 26;
constexpr size_t kStaticRecord = 37;
constexpr size_t kLandGroup = kGroupHeader + kGroupRecords * kLandRecord;      // 836
constexpr size_t kStaticGroup = kGroupHeader + kGroupRecords * kStaticRecord;  // 1188
constexpr size_t kLandSection = kGroups * kLandGroup;                         // 428032
constexpr size_t kStaticSection = kGroups * kStaticGroup;                     // 608256
constexpr size_t kFileSize = kLandSection + kStaticSection;

// File offset of land record n and of static record n (n in 0-16383).
constexpr size_t LandRecordOffset(int n) {
    return size_t(n / kGroupRecords) * kLandGroup + kGroupHeader + size_t(n % kGroupRecords) * kLandRecord;
}
constexpr size_t StaticRecordOffset(int n) {
    return kLandSection + size_t(n / kGroupRecords) * kStaticGroup + kGroupHeader +
           size_t(n % kGroupRecords) * kStaticRecord;
}

// Decodes one record from its bytes (kLandRecord / kStaticRecord of them).
void DecodeLandRecord(const uint8_t* p, LandTileData& out);
void DecodeStaticRecord(const uint8_t* p, StaticTileData& out);
}  // namespace tiledata

// Flags of an item graphic's tiledata record.
inline uint32_t ItemTileFlags(int graphic) { return CObjectManager::ItemTile(graphic).flags; }

bool IsScrollGraphic(int g);
bool IsContainerGraphic(int g);
bool IsCourseMapGraphic(int g);
bool IsStackArtGraphic(int g);

/*
 * Loads tiledata.mul into two heap tables, one for land graphics and one for item graphics, and
 * overwrites groups of 32 records when a patch is applied. LoadTileData frees the old tables,
 * allocates zeroed ones and decodes each record that the file holds in full. Patches write into
 * the loaded tables, so they must follow the load, and a later load discards them. The graphic
 * tests at the end use fixed id ranges or the flags of the item table.
 */
#include "world/TileData.h"

#include <cstring>
#include <vector>

#include "core/FileManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"
#include "world/CObjectManager.h"

namespace {
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// The casts to uint32_t come before the shifts, since a byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
}  // namespace

namespace tiledata {
void DecodeLandRecord(const uint8_t* p, LandTileData& out) {
    out.flags = le32(p);
    out.texture = le16(p + 4);
    std::memcpy(out.name, p + 6, sizeof out.name);
}

// Fields are packed with no padding, so they are picked out by byte offset instead of copying the
// struct: the 17 bytes before the name plus 20 for it make 37.
void DecodeStaticRecord(const uint8_t* p, StaticTileData& out) {
    out.flags = le32(p);
    out.weight = p[4];
    out.quality = p[5];
    out.misc = le32(p + 6);
    out.animation = le16(p + 10);
    out.hue = le16(p + 12);
    out.extra = le16(p + 14);
    out.height = p[16];
    std::memcpy(out.name, p + 17, sizeof out.name);
}
}  // namespace tiledata

void CObjectManager::LoadTileData() {
    using namespace tiledata;
    FreeTileData();
    // The trailing parentheses zero the records, so the tables are usable even when the file
    // cannot be opened.
    landTileData = new LandTileData[kRecords]();
    itemTileData = new StaticTileData[kRecords]();
    static_assert(kRecords == CObjectManager::kTileRecords);

    const char* fileName = "tiledata.mul";
    std::FILE* f = FileManager::open(fileName, "rb");
    if (!f) {
        NVReport::error("CObjectManager::SetItemTileData: cannot open '%s'.\n", fileName);
        return;
    }
    // Read the whole file once; a short file leaves the records it does not hold zero-filled.
    std::vector<uint8_t> bytes(kFileSize);
    size_t got = FileManager::read(bytes.data(), 1, bytes.size(), f);
    FileManager::close(f);
    if (got < kFileSize)
        NVReport::warning("CObjectManager::LoadTileData: '%s' holds %zu of %zu bytes.\n", fileName, got, kFileSize);
    for (int n = 0; n < kRecords; ++n) {
        size_t at = LandRecordOffset(n);
        // Tested against the bytes really read, not the buffer size. A file of exactly 428032
        // bytes, for example, fills every land record and no static one.
        if (at + kLandRecord <= got) DecodeLandRecord(&bytes[at], landTileData[n]);
        at = StaticRecordOffset(n);
        if (at + kStaticRecord <= got) DecodeStaticRecord(&bytes[at], itemTileData[n]);
    }
}

void CObjectManager::ApplyLandTilePatch(int group, const VerdataLandTile (&records)[32]) {
    // Without loaded tables the patch is dropped, not kept for later. Group 2 covers graphics 64
    // to 95, and the last valid group is 511.
    if (!landTileData || group < 0 || group >= tiledata::kGroups) return;
    for (int i = 0; i < tiledata::kGroupRecords; ++i) {
        LandTileData& t = landTileData[group * tiledata::kGroupRecords + i];
        t.flags = records[i].flags;
        t.texture = records[i].texture;
        std::memcpy(t.name, records[i].name, sizeof t.name);
    }
}

void CObjectManager::ApplyItemTilePatch(int group, const VerdataStaticTile (&records)[32]) {
    if (!itemTileData || group < 0 || group >= tiledata::kGroups) return;
    for (int i = 0; i < tiledata::kGroupRecords; ++i) {
        StaticTileData& t = itemTileData[group * tiledata::kGroupRecords + i];
        const VerdataStaticTile& r = records[i];
        t.flags = r.flags;
        t.weight = r.weight;
        t.quality = r.quality;
        t.misc = r.misc;
        t.animation = r.animation;
        t.hue = r.hue;
        t.extra = r.extra;
        t.height = r.height;
        std::memcpy(t.name, r.name, sizeof t.name);
    }
}

void CObjectManager::FreeTileData() {
    delete[] landTileData;
    delete[] itemTileData;
    // Cleared so that a second call does nothing and the patch functions see that no table is
    // loaded.
    landTileData = nullptr;
    itemTileData = nullptr;
}

bool IsScrollGraphic(int g) { return (g >= 3827 && g <= 3833) || (g >= 7981 && g <= 8044); }
bool IsContainerGraphic(int g) { return (ItemTileFlags(g) & TileFlag::Container) != 0; }
bool IsCourseMapGraphic(int g) { return (ItemTileFlags(g) & TileFlag::MapItem) != 0; }
bool IsStackArtGraphic(int g) { return g == 654 || g == 3821; }

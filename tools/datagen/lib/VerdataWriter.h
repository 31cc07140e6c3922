#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "TileDataWriter.h"

namespace datagen {

// verdata.mul: int32 count, count records of 20 bytes {fileId, index, offset, length, extra}
// (offset from the start of the file), then the patch data. Records keep the order they were
// added in (a later one wins over an earlier one of the same file and index).
class VerdataWriter {
public:
    // Replaces item or record `index` of data file `fileId` (0..16).
    void addItem(int32_t fileId, int32_t index, const std::vector<uint8_t>& bytes, int32_t extra = 0);
    // Hides an item (length 0).
    void addDeletion(int32_t fileId, int32_t index);
    // A record with its own offset and length and no data (fixtures with bad values).
    void addRawRecord(int32_t fileId, int32_t index, int32_t offset, int32_t length, int32_t extra = 0);

    // Table patches. Names are cut to 20 bytes.
    using LandTile = LandTileRecord;
    using StaticTile = ItemTileRecord;
    struct AnimData {
        int8_t frames[64] = {};
        uint8_t unknown = 0, frameCount = 0, frameInterval = 0, startInterval = 0;
    };
    struct HueEntry {
        uint16_t colors[32] = {};
        uint16_t tableStart = 0, tableEnd = 0;
        std::string name;
    };
    struct Glyph {
        uint8_t width = 0, height = 0, header = 0;
        std::vector<uint16_t> pixels;
    };
    void addLandGroup(int32_t group, const std::vector<LandTile>& tiles);       // 32 records, group 0..511
    void addStaticGroup(int32_t group, const std::vector<StaticTile>& tiles);   // 32 records, stored as 512 + group
    void addAnimDataGroup(int32_t group, const std::vector<AnimData>& entries); // 8 records
    void addHueGroup(int32_t group, const std::vector<HueEntry>& entries);      // 8 entries
    void addFont(int32_t font, const std::vector<Glyph>& glyphs);               // 224 glyphs

    std::vector<uint8_t> bytes() const;
    bool write(const std::string& path) const;
    // Overrides the count field (fixtures with a count larger than the records).
    void setCountOverride(int32_t count) { countOverride_ = count; countSet_ = true; }

private:
    struct Rec {
        int32_t fileId, index, length, extra;
        bool raw;
        int32_t rawOffset;
        std::vector<uint8_t> data;
    };
    void addKind(int32_t kind, int32_t block, std::vector<uint8_t> data);
    std::vector<Rec> recs_;
    int32_t countOverride_ = 0;
    bool countSet_ = false;
};

} // namespace datagen

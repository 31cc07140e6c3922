#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One land and one item record of tiledata.mul, as the writer takes them.
struct LandTileRecord {
    uint32_t flags = 0;
    uint16_t texture = 0;
    std::string name;  // at most 20 bytes are written (no terminator when 20)
};
struct ItemTileRecord {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;
    uint32_t misc = 0;
    uint16_t animation = 0;
    uint16_t hue = 0;
    uint16_t extra = 0;
    uint8_t height = 0;
    std::string name;
};

class ByteWriter;
// One record as tiledata.mul and a verdata tiledata patch both store it.
void WriteLandTileRecord(ByteWriter& w, const LandTileRecord& r);
void WriteItemTileRecord(ByteWriter& w, const ItemTileRecord& r);

// tiledata.mul: 16384 land records then 16384 item records, each section in groups of 32
// records behind a 4-byte group header (the header carries the group number here).
class TileDataWriter {
public:
    static constexpr int kRecords = 16384;
    TileDataWriter();
    LandTileRecord& Land(int graphic) { return land_[size_t(graphic) & 0x3FFF]; }
    ItemTileRecord& Item(int graphic) { return items_[size_t(graphic) & 0x3FFF]; }
    std::vector<uint8_t> Encode() const;

private:
    std::vector<LandTileRecord> land_;
    std::vector<ItemTileRecord> items_;
};

// The synthetic install's tiledata: the land kinds and statics of the small world, and the
// items, containers, maps, scrolls and light sources the test shard places.
namespace tiles {
constexpr uint16_t kBackpack = 0x0E75;     // container
constexpr uint16_t kChest = 0x0E42;        // container
constexpr uint16_t kGold = 0x0EED;         // stackable, "gold coin%s%"
constexpr uint16_t kArrow = 0x0F3F;        // stackable, "arrow%s%"
constexpr uint16_t kBread = 0x103B;        // stackable, "loa%ves/f% of bread"
constexpr uint16_t kLantern = 0x0A25;      // light source
constexpr uint16_t kCourseMap = 0x14EB;    // map item
constexpr uint16_t kScroll = 0x0EF3;       // a scroll graphic (3827)
constexpr uint16_t kSword = 0x0F61;        // held in hand (layer 1)
constexpr uint16_t kShirt = 0x1517;        // worn (layer 5)
constexpr uint16_t kCorpse = 8198;         // corpse
}  // namespace tiles
TileDataWriter MakeInstallTileData();

// Writes DIR/tiledata.mul. False on failure.
bool WriteTileData(const std::string& dir);

}  // namespace datagen

/*
 * Builds the tile table of the synthetic install and serialises it. MakeInstallTileData starts
 * from blank records, fills in land, world statics and items by graphic number, then lets the art
 * modules add their own items to the same table. Encode then writes the complete table in order,
 * blank records included, so a graphic's position in the file follows from its number alone.
 */
#include "TileDataWriter.h"
#include "SpellbookArt.h"
#include "TextWindowArt.h"
#include "ShopWindowArt.h"

#include "ByteWriter.h"
#include "PaperdollArtWriter.h"
#include "ContainerArtWriter.h"
#include "WorldWriter.h"

namespace datagen {

// The order and widths are the file format: 4 + 2 + 20 bytes, 26 a record.
void WriteLandTileRecord(ByteWriter& w, const LandTileRecord& r) {
    w.u32(r.flags);
    w.u16(r.texture);
    w.text(r.name, 20);
}

// Fields go out in file order, not in the order the struct declares them by chance: 37 bytes a
// record, with the height just before the name.
void WriteItemTileRecord(ByteWriter& w, const ItemTileRecord& r) {
    w.u32(r.flags);
    w.u8(r.weight);
    w.u8(r.quality);
    w.u32(r.misc);
    w.u16(r.animation);
    w.u16(r.hue);
    w.u16(r.extra);
    w.u8(r.height);
    w.text(r.name, 20);
}

// Both tables get their full size here and do not grow later, so references from Land and Item
// stay valid while the writer's tables live.
TileDataWriter::TileDataWriter() : land_(kRecords), items_(kRecords) {}

std::vector<uint8_t> TileDataWriter::Encode() const {
    ByteWriter w;
    for (int n = 0; n < kRecords; ++n) {
        // A group header goes before records 0, 32, 64 and so on; record 33 therefore sits second
        // in group 1.
        if (n % 32 == 0) w.u32(uint32_t(n / 32));
        WriteLandTileRecord(w, land_[size_t(n)]);
    }
    for (int n = 0; n < kRecords; ++n) {
        // Group numbers start again at 0 for the items.
        if (n % 32 == 0) w.u32(uint32_t(n / 32));
        WriteItemTileRecord(w, items_[size_t(n)]);
    }
    return w.data();
}

TileDataWriter MakeInstallTileData() {
    TileDataWriter t;
    auto land = [&](uint16_t g, const char* name, uint16_t texture, uint32_t flags) {
        LandTileRecord& r = t.Land(g);
        r.name = name;
        r.texture = texture;
        r.flags = flags;
    };
    land(0, "nodraw", 0, 0);
    land(world::kLandWater, "water", world::kLandWater, 0x80 | 0x40);  // impassable, wet
    land(world::kLandGrass, "grass", 3, 0);
    land(world::kLandStone, "stone", 0, 0);
    land(world::kLandDirt, "dirt", 6, 0);

    for (const world::StaticKind& k : world::kKinds) {
        ItemTileRecord& r = t.Item(k.graphic);
        r.name = k.name;
        r.height = k.height;
        r.flags = k.flags;
        r.weight = 255;
    }
    // Returns the record so that a caller can set the less common fields, such as the animation;
    // fields not named here keep their earlier values.
    auto item = [&](uint16_t g, const char* name, uint32_t flags, uint8_t weight, uint8_t height) -> ItemTileRecord& {
        ItemTileRecord& r = t.Item(g);
        r.name = name;
        r.flags = flags;
        r.weight = weight;
        r.height = height;
        return r;
    };
    item(tiles::kBackpack, "backpack", 0x200000 | 0x400000 | 0x4000, 3, 2).animation = 422;
    item(tiles::kChest, "wooden chest", 0x200000 | 0x4000, 15, 4);
    item(tiles::kGold, "gold coin%s%", 0x800, 0, 0);
    item(tiles::kArrow, "arrow%s%", 0x800 | 0x8000, 0, 0);
    item(tiles::kBread, "loa%ves/f% of bread", 0x800 | 0x4000, 1, 1);
    ItemTileRecord& lantern = item(tiles::kLantern, "lantern", 0x800000 | 0x4000, 2, 2);
    lantern.quality = 1;  // light id
    lantern.extra = 1;
    item(tiles::kCourseMap, "map", 0x100000 | 0x4000, 1, 0);
    item(tiles::kScroll, "scroll", 0x4000, 1, 0);
    item(tiles::kSword, "longsword", 0x400000 | 0x4000, 7, 1).animation = 0x3D;
    item(tiles::kShirt, "shirt", 0x400000 | 0x4000, 1, 1).animation = 0x1E;
    item(tiles::kCorpse, "corpse", 0x200000, 255, 6);
    // These run last on the same table, so a graphic they share with the entries above takes the
    // values they assign.
    AddEquipmentTiles(t);
    AddContainerItemTiles(t);
    AddTextWindowTiles(t);
    AddSpellbookTiles(t);
    AddShopTiles(t);
    return t;
}

bool WriteTileData(const std::string& dir) {
    return WriteFileBytes(dir + "/tiledata.mul", MakeInstallTileData().Encode());
}

}  // namespace datagen

/*
 * Collects patch records in memory and serialises them as one patch file. The table builders
 * format a whole block with ByteWriter and pass it to addKind, while items, deletions and raw
 * records go straight into recs_. Nothing is laid out until bytes() runs, so offsets are worked
 * out there from the final number of records.
 */
#include "VerdataWriter.h"

#include "ByteWriter.h"

namespace datagen {

void VerdataWriter::addItem(int32_t fileId, int32_t index, const std::vector<uint8_t>& bytes, int32_t extra) {
    recs_.push_back({fileId, index, int32_t(bytes.size()), extra, false, 0, bytes});
}

void VerdataWriter::addDeletion(int32_t fileId, int32_t index) { recs_.push_back({fileId, index, 0, 0, false, 0, {}}); }

// Offset and length go out exactly as given, and the record adds nothing to the data area.
void VerdataWriter::addRawRecord(int32_t fileId, int32_t index, int32_t offset, int32_t length, int32_t extra) {
    recs_.push_back({fileId, index, length, extra, true, offset, {}});
}

void VerdataWriter::addKind(int32_t kind, int32_t block, std::vector<uint8_t> data) {
    int32_t len = int32_t(data.size());
    recs_.push_back({kind, block, len, 0, false, 0, std::move(data)});
}

void VerdataWriter::addLandGroup(int32_t group, const std::vector<LandTile>& tiles) {
    ByteWriter w;
    w.u32(0); // group header
    // A group always has 32 records: missing tiles are written as defaults and tiles past the 32nd
    // are ignored.
    for (size_t i = 0; i < 32; ++i) {
        WriteLandTileRecord(w, i < tiles.size() ? tiles[i] : LandTile{});
    }
    addKind(30, group, w.data());
}

void VerdataWriter::addStaticGroup(int32_t group, const std::vector<StaticTile>& tiles) {
    ByteWriter w;
    w.u32(0);
    for (size_t i = 0; i < 32; ++i) {
        WriteItemTileRecord(w, i < tiles.size() ? tiles[i] : StaticTile{});
    }
    // Land and static groups share kind 30, with statics after the 512 land groups: static group 3
    // becomes block 515.
    addKind(30, 512 + group, w.data());
}

void VerdataWriter::addAnimDataGroup(int32_t group, const std::vector<AnimData>& entries) {
    ByteWriter w;
    w.u32(0);
    // Each entry is 64 + 4 bytes, so the block is 4 + 8 * 68 = 548 bytes.
    for (size_t i = 0; i < 8; ++i) {
        AnimData a = i < entries.size() ? entries[i] : AnimData{};
        w.bytes(a.frames, 64);
        w.u8(a.unknown);
        w.u8(a.frameCount);
        w.u8(a.frameInterval);
        w.u8(a.startInterval);
    }
    addKind(31, group, w.data());
}

void VerdataWriter::addHueGroup(int32_t group, const std::vector<HueEntry>& entries) {
    ByteWriter w;
    w.u32(0);
    for (size_t i = 0; i < 8; ++i) {
        HueEntry h = i < entries.size() ? entries[i] : HueEntry{};
        for (uint16_t c : h.colors) w.u16(c);
        w.u16(h.tableStart);
        w.u16(h.tableEnd);
        w.text(h.name, 20);
    }
    addKind(32, group, w.data());
}

void VerdataWriter::addFont(int32_t font, const std::vector<Glyph>& glyphs) {
    ByteWriter w;
    // Unlike the groups, a font has no leading header word. A missing glyph still takes its three
    // size bytes.
    for (size_t i = 0; i < 224; ++i) {
        Glyph g = i < glyphs.size() ? glyphs[i] : Glyph{};
        w.u8(g.width);
        w.u8(g.height);
        w.u8(g.header);
        // The glyph's size decides how many pixels are written; a short pixel list is filled up
        // with 0.
        for (size_t p = 0; p < size_t(g.width) * g.height; ++p) w.u16(p < g.pixels.size() ? g.pixels[p] : 0);
    }
    addKind(33, font, w.data());
}

std::vector<uint8_t> VerdataWriter::bytes() const {
    ByteWriter w;
    // The override changes this number only; the table and its offsets still follow recs_.
    w.i32(countSet_ ? countOverride_ : int32_t(recs_.size()));
    int32_t dataAt = int32_t(4 + 20 * recs_.size());
    for (const Rec& r : recs_) {
        w.i32(r.fileId);
        w.i32(r.index);
        if (r.raw) {
            w.i32(r.rawOffset);
        } else {
            // Items of 10 bytes, 0 bytes and 5 bytes give a table ending at 64 and offsets 64, 0
            // and 74.
            w.i32(r.length == 0 ? 0 : dataAt);
            dataAt += int32_t(r.data.size());
        }
        w.i32(r.length);
        w.i32(r.extra);
    }
    // Must visit the records in the same order as the table loop and skip the same raw ones, or
    // the offsets point at the wrong data.
    for (const Rec& r : recs_)
        if (!r.raw) w.bytes(r.data);
    return w.data();
}

bool VerdataWriter::write(const std::string& path) const { return WriteFileBytes(path, bytes()); }

} // namespace datagen

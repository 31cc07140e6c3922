/*
 * Maps verdata.mul into memory and walks its patch table, a 32-bit count followed by fixed-size
 * records. Records whose file id names a cache file are entered in CDHDCache; tiledata, animdata,
 * hue and font records are parsed here into plain structs and passed to the registered handlers.
 * Handlers must be set before LoadVersionFile runs, because parsed values are handed over during
 * the walk and not kept. A record that fails a range or length check is logged and skipped, and
 * the walk goes on with the next one.
 */
#include "core/VersionFile.h"

#include "core/CDHDCache.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/NVReport.h"

#include <cstring>
#include <string>

namespace {
struct Handlers {
    VersionFile::TiledataLandHandler land;
    VersionFile::TiledataStaticHandler statics;
    VersionFile::AnimDataHandler anim;
    VersionFile::HuesHandler hues;
    VersionFile::FontHandler font;
    VersionFile::FontDataHandler fontData;
};
// A function-local static is constructed on first use, so the setters work even when called from
// another file's static initialisation.
Handlers& H() {
    static Handlers h;
    return h;
}

// Bytes are joined low byte first, which needs no alignment and does not depend on the host's byte
// order: 0x34 0x12 gives 0x1234.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// The casts come before the shifts because p[3] << 24 as a signed int would overflow for bytes of
// 0x80 and above.
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// A name field: up to its first zero byte, at most 20 characters, the rest zero-filled.
void copyName(char out[20], const uint8_t* in) {
    std::memset(out, 0, 20);
    // A name of 20 nonzero bytes leaves no terminator in out, so readers must stop at 20
    // characters.
    for (int i = 0; i < 20 && in[i]; ++i) out[i] = char(in[i]);
}

// Packed sizes in the file: a land record is 4 + 2 + 20 = 26 bytes. They cannot be replaced by
// sizeof, since padding makes the tile structs larger.
constexpr int kLandRecord = 26;
constexpr int kStaticRecord = 37;
constexpr int kAnimRecord = 68;
constexpr int kHueEntry = 88;

void applyTiledata(int block, const uint8_t* d, int64_t avail, int rec) {
    if (block < 0 || block >= VersionFile::kTiledataGroups) {
        NVReport::warning("LoadVersionFile(): ignoring record %d: tiledata group %d outside its table.\n", rec, block);
        return;
    }
    bool land = block < 512;
    // A group is 4 leading bytes plus 32 records: 836 bytes for land, 1188 for statics. The length
    // is checked once here, so the loops below read without further tests.
    int64_t need = 4 + 32 * int64_t(land ? kLandRecord : kStaticRecord);
    if (avail < need) {
        NVReport::warning("LoadVersionFile(): ignoring record %d: tiledata group %d needs %d bytes, has %d.\n", rec,
                          block, int(need), int(avail));
        return;
    }
    d += 4;
    if (land) {
        VerdataLandTile t[32];
        for (int i = 0; i < 32; ++i, d += kLandRecord) {
            t[i].flags = u32(d);
            t[i].texture = u16(d + 4);
            copyName(t[i].name, d + 6);
        }
        // The array lives in this stack frame, so a handler must copy whatever it wants to keep.
        if (H().land) H().land(block, t);
    } else {
        VerdataStaticTile t[32];
        for (int i = 0; i < 32; ++i, d += kStaticRecord) {
            t[i].flags = u32(d);
            t[i].weight = d[4];
            t[i].quality = d[5];
            t[i].misc = u32(d + 6);
            t[i].animation = u16(d + 10);
            t[i].hue = u16(d + 12);
            t[i].extra = u16(d + 14);
            t[i].height = d[16];
            copyName(t[i].name, d + 17);
        }
        // Static groups are renumbered from zero: block 600 reaches the handler as group 88.
        if (H().statics) H().statics(block - 512, t);
    }
}

void applyAnimData(int block, const uint8_t* d, int64_t avail, int rec) {
    // Eight records and the leading bytes take 4 + 8 * 68 = 548 bytes; a longer patch is accepted
    // and its tail ignored.
    if (block < 0 || block >= VersionFile::kAnimDataGroups || avail < 4 + 8 * kAnimRecord) {
        NVReport::warning("LoadVersionFile(): ignoring record %d: animdata group %d outside its table or short.\n", rec,
                          block);
        return;
    }
    d += 4;
    VerdataAnimData a[8];
    for (int i = 0; i < 8; ++i, d += kAnimRecord) {
        std::memcpy(a[i].frames, d, 64);
        a[i].unknown = d[64];
        // Capped to the size of frames, so a stored count of 200 becomes 64 and a handler can loop
        // up to frameCount without leaving the array.
        a[i].frameCount = d[65] > 64 ? 64 : d[65];
        a[i].frameInterval = d[66];
        a[i].startInterval = d[67];
    }
    if (H().anim) H().anim(block, a);
}

void applyHues(int block, const uint8_t* d, int64_t avail, int rec) {
    if (block < 0 || block >= VersionFile::kHueGroups || avail < 4 + 8 * kHueEntry) {
        NVReport::warning("LoadVersionFile(): ignoring record %d: hue group %d outside its table or short.\n", rec, block);
        return;
    }
    d += 4;
    VerdataHueEntry e[8];
    for (int i = 0; i < 8; ++i, d += kHueEntry) {
        for (int c = 0; c < 32; ++c) e[i].colors[c] = u16(d + 2 * c);
        e[i].tableStart = u16(d + 64);
        e[i].tableEnd = u16(d + 66);
        std::memcpy(e[i].name, d + 68, 20);
        // A name that used all 20 bytes loses its last one; in return this field can be read as a
        // C string, unlike the tile names.
        e[i].name[19] = 0;
    }
    if (H().hues) H().hues(block, e);
}

void applyFont(int block, const uint8_t* d, int64_t avail, int rec) {
    if (block < 0 || block >= VersionFile::kFonts) {
        NVReport::warning("LoadVersionFile(): ignoring record %d: font %d outside its table.\n", rec, block);
        return;
    }
    // Glyphs vary in size, so each one's position is known only after the one before it. They are
    // collected first and delivered after the loop, so a font that is cut short reaches neither
    // handler.
    std::vector<VerdataGlyph> glyphs;
    glyphs.reserve(VersionFile::kGlyphsPerFont);
    int64_t pos = 0;
    for (int g = 0; g < VersionFile::kGlyphsPerFont; ++g) {
        if (avail - pos < 3) {
            NVReport::warning("LoadVersionFile(): ignoring record %d: font %d ends inside glyph %d.\n", rec, block, g);
            return;
        }
        VerdataGlyph gl{d[pos], d[pos + 1], d[pos + 2], nullptr};
        pos += 3;
        // Two bytes per pixel: a 10 by 12 glyph has 240 bytes after its 3-byte header. A zero
        // width or height gives a glyph with no pixel bytes, which is accepted.
        int64_t bytes = 2 * int64_t(gl.width) * gl.height;
        if (avail - pos < bytes) {
            NVReport::warning("LoadVersionFile(): ignoring record %d: font %d ends inside glyph %d.\n", rec, block, g);
            return;
        }
        // Points into the mapping without copying, so it is good only while verdata.mul stays
        // mapped.
        gl.pixels = reinterpret_cast<const uint16_t*>(d + pos);
        pos += bytes;
        glyphs.push_back(gl);
    }
    if (H().font) H().font(block, glyphs);
    // pos is the number of bytes the glyphs really used, so trailing bytes of the record are not
    // passed on. Both font handlers run if both are set.
    if (H().fontData) H().fontData(block, d, size_t(pos));
}
} // namespace

namespace VersionFile {
void setTiledataLandHandler(TiledataLandHandler h) { H().land = std::move(h); }
void setTiledataStaticHandler(TiledataStaticHandler h) { H().statics = std::move(h); }
void setAnimDataHandler(AnimDataHandler h) { H().anim = std::move(h); }
void setHuesHandler(HuesHandler h) { H().hues = std::move(h); }
void setFontHandler(FontHandler h) { H().font = std::move(h); }
void setFontDataHandler(FontDataHandler h) { H().fontData = std::move(h); }
void clearHandlers() { H() = Handlers{}; }
} // namespace VersionFile

void LoadVersionFile() {
    NVReport::outputText("LoadVersionFile(): begin.\n");
    if (!CDHDCache::useVerData) return;
    // This open only finds out whether the file exists; the data itself is read through the
    // mapping below.
    std::FILE* f = FileManager::open("verdata.mul", "rb");
    if (!f) return;
    FileManager::close(f);
    // Map the file the search found (on this host its case may differ from the name).
    const OpenFileInfo* info = FileManager::findOpenFileInfo("verdata.mul");
    std::string name = info ? info->actualName : "verdata.mul";
    NVReport::outputText("LoadVersionFile(): mapping file '%s'.\n", name.c_str());
    CMMF* mmf = new CMMF(name.c_str());
    const uint8_t* base = mmf->Open();
    // Fewer than 4 bytes cannot hold the count. The mapping has not been handed over yet, so it is
    // freed here.
    if (!base || mmf->getSize() < 4) {
        delete mmf;
        return;
    }
    // From here on the mapping is left to the cache and not deleted in this function, even if the
    // table turns out to be empty.
    CDHDCache::adoptVerdata(mmf);
    const int64_t size = mmf->getSize();
    int32_t count = int32_t(u32(base));
    if (count <= 0) return;
    int64_t fits = (size - 4) / int64_t(sizeof(VerdataRecord));
    // The count is cut to the whole records that fit, which keeps the reads in the loop inside the
    // mapping.
    if (count > fits) {
        NVReport::warning("LoadVersionFile(): count %d, but verdata.mul (%d bytes) holds only %d records.\n", count,
                          int(size), int(fits));
        count = int32_t(fits);
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* r = base + 4 + int64_t(i) * int64_t(sizeof(VerdataRecord));
        VerdataRecord v{int32_t(u32(r)), int32_t(u32(r + 4)), int32_t(u32(r + 8)), int32_t(u32(r + 12)),
                        int32_t(u32(r + 16))};
        bool item = v.fileId >= 0 && v.fileId < NUM_CACHE_FILES;
        bool table = v.fileId >= VERDATA_TILEDATA && v.fileId <= VERDATA_FONT;
        if (!item && !table) continue;
        // A deletion needs no data; everything else must lie inside the file.
        bool deletes = item && v.length == 0;
        // The sum is made in 64 bits, since an offset and a length of 2,000,000,000 each would
        // overflow 32 bits and could pass the test.
        if (!deletes && (v.offset < 0 || v.length < 0 || int64_t(v.offset) + v.length > size || v.index < 0)) {
            NVReport::warning("LoadVersionFile(): ignoring record %d (file %d, index %d): offset %d, length %d outside "
                              "verdata.mul (%d bytes).\n",
                              i, v.fileId, v.index, v.offset, v.length, int(size));
            continue;
        }
        if (item) {
            int32_t rs = dataFileInfo[v.fileId].recordSize;
            // Deletions skipped the check above, so their index is tested here. A positive
            // recordSize sets the least length of a patch that carries data.
            if (v.index < 0 || (rs > 0 && v.length != 0 && v.length < rs)) {
                NVReport::warning("LoadVersionFile(): ignoring record %d (file %d, index %d): length %d.\n", i, v.fileId,
                                  v.index, v.length);
                continue;
            }
            // The stored offset of a deletion was not checked, so 0 is passed in its place.
            CDHDCache::addPatch(v.fileId, v.index, v.length == 0 ? 0 : v.offset, v.length, v.extra);
            continue;
        }
        // The range is known to lie in the file by now. The record's length goes along as the
        // limit for the parsers, which reject a length of zero as too short.
        const uint8_t* d = base + v.offset;
        switch (v.fileId) {
        case VERDATA_TILEDATA: applyTiledata(v.index, d, v.length, i); break;
        case VERDATA_ANIMDATA: applyAnimData(v.index, d, v.length, i); break;
        case VERDATA_HUES: applyHues(v.index, d, v.length, i); break;
        case VERDATA_FONT: applyFont(v.index, d, v.length, i); break;
        }
    }
}

/*
 * Fills hueTable from hues.mul or from a memory image, record by record, then makes every colour
 * non-zero and 15-bit. After that, startup hooks ApplyHuePatch into VersionFile, so patch groups
 * read later overwrite whole blocks of the same table; shutdown takes the hook out again.
 * ParseColor stands apart from the table and turns colour text into the same 5-5-5 layout.
 */
#include "render/HueManager.h"

#include "core/FileManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"

#include <cstdio>
#include <cstring>

namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// A record holds 32 colours in bytes 0 to 63, tableStart at 64, tableEnd at 66 and the name from
// 68, copied as a fixed block with no terminator added.
void decodeEntry(const uint8_t* d, HueEntry& e) {
    for (int c = 0; c < 32; ++c) e.colors[c] = u16(d + 2 * c);
    e.tableStart = u16(d + 64);
    e.tableEnd = u16(d + 66);
    std::memcpy(e.name, d + 68, sizeof e.name);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Decimal digits after an optional sign, saturated to the int range (no overflow on long texts).
long long decimal(const char* s) {
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // Clamping inside the loop keeps the next v * 10 in range. The cap is one above the int
        // maximum so that -2147483648 can still be reached; positive values are trimmed after the
        // sign is applied.
        if (v > 0x7FFFFFFFLL) v = 0x80000000LL;
    }
    v = negative ? -v : v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    return v;
}

int toColor15(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

} // namespace

// Zero and values with bit 15 set become 1, the darkest blue: 0x8000 changes, 0x7FFF stays.
void HueManager::CorrectColors() {
    for (HueEntry& h : hueTable)
        for (uint16_t& c : h.colors)
            if (c == 0 || c > 0x7FFF) c = 1;
}

int HueManager::LoadFromMemory(const uint8_t* data, int64_t size) {
    std::memset(hueTable, 0, sizeof hueTable);
    int64_t pos = 0;
    int read = 0;
    if (data) {
        for (int k = 0; k < kHueCount; ++k) {
            if (k % kEntriesPerBlock == 0) pos += kBlockHeader;
            // The header step can carry pos past size; the signed difference is then negative and
            // the loop still stops.
            if (size - pos < kRecordSize) break;
            decodeEntry(data + pos, hueTable[k]);
            pos += kRecordSize;
            ++read;
        }
    }
    CorrectColors();
    return read;
}

void HueManager::startup() {
    NVReport::message("HueManager::startup: begin.\n");
    std::memset(hueTable, 0, sizeof hueTable);
    std::FILE* f = FileManager::open("hues.mul", "rb");
    if (!f) {
        NVReport::error("File:%s, Function:HueManager::CHueManager(): cannot open file ''. in-game colours may no be "
                        "correct.\n",
                        __FILE__);
    } else {
        int k = 0;
        for (; k < kHueCount; ++k) {
            if (k % kEntriesPerBlock == 0) FileManager::seek(f, kBlockHeader, SEEK_CUR);
            uint8_t record[kRecordSize];
            if (FileManager::read(record, 1, sizeof record, f) != sizeof record) break;
            decodeEntry(record, hueTable[k]);
        }
        FileManager::close(f);
        // A short file leaves the rest zero; the correction below makes those colours 1.
        if (k < kHueCount)
            NVReport::warning("HueManager::startup: hues.mul ends after %d of %d entries.\n", k, kHueCount);
    }
    CorrectColors();
    // verdata.mul is read after the managers have started: its hue groups replace entries here.
    VersionFile::setHuesHandler(HueManager::ApplyHuePatch);
    started = 1;
}

void HueManager::shutdown() {
    VersionFile::setHuesHandler(nullptr);
    started = 0;
}

void HueManager::ApplyHuePatch(int group, const VerdataHueEntry (&entries)[8]) {
    if (group < 0 || group >= kHueCount / kEntriesPerBlock) {
        NVReport::warning("HueManager: a hue patch names group %d, outside 0 to %d; ignored.\n", group,
                          kHueCount / kEntriesPerBlock - 1);
        return;
    }
    for (int i = 0; i < kEntriesPerBlock; ++i) {
        // With eight entries to a block, entry 3 of group 2 replaces hueTable[19].
        HueEntry& e = hueTable[group * kEntriesPerBlock + i];
        std::memcpy(e.colors, entries[i].colors, sizeof e.colors);
        e.tableStart = entries[i].tableStart;
        e.tableEnd = entries[i].tableEnd;
        std::memcpy(e.name, entries[i].name, sizeof e.name);
    }
}

int ParseColor(const char* text) {
    if (!text) return 0;
    if (text[0] == '#') {
        int d[6] = {};
        const char* p = text + 1;
        // Missing digits stay 0 and characters that are not hex count as 0: "#F" gives red 240, so
        // 30 << 10 = 0x7800.
        for (int i = 0; i < 6 && *p; ++i, ++p) d[i] = hexDigit(*p);
        return toColor15(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
    }
    // Negative numbers come back unconverted, so "-1" gives -1. Others are split as 0xRRGGBB:
    // 16744448 is 0xFF8000 and gives 0x7E00.
    if (text[0] == '-') return int(decimal(text));
    const int v = int(decimal(text));
    return toColor15((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

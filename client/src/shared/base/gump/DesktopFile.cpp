/*
 * Converts a desktop's saved records between packed little-endian bytes and DesktopRecord values.
 * Parsing walks the buffer with a bounds-aware cursor, looks up the payload size of each kind
 * before decoding it, and keeps a record only once its values pass the range checks. Formatting
 * mirrors that field order without range checks. The size table, the parsing switch and the
 * formatting switch describe one layout, so a change to a kind must be made in all three.
 */
#include "gump/DesktopFile.h"

#include <cstdio>
#include <utility>

namespace {
// Positions and sizes a desktop can hold: far beyond any screen, yet never near overflow.
constexpr int32_t kMaxCoordinate = 16384;
constexpr int32_t kMaxScreen = 8192;

// A cursor over bytes it does not own, which must outlive it. The read methods check nothing
// themselves, so Has must have confirmed enough bytes beforehand.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    // Subtracting keeps the test free of overflow for a large k, provided at_ never passes n_.
    bool Has(size_t k) const { return n_ - at_ >= k; }
    bool AtEnd() const { return at_ == n_; }
    uint8_t U8() { return d_[at_++]; }
    uint16_t U16() {
        // Low byte first: 0x34 then 0x12 gives 0x1234.
        const uint16_t v = uint16_t(d_[at_] | d_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    uint32_t U32() {
        // Each byte is widened to unsigned before its shift, since a promoted int could overflow
        // at 24 bits.
        const uint32_t v = uint32_t(d_[at_]) | uint32_t(d_[at_ + 1]) << 8 | uint32_t(d_[at_ + 2]) << 16 |
                           uint32_t(d_[at_ + 3]) << 24;
        at_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    size_t Offset() const { return at_; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t at_ = 0;
};

void PutU8(std::vector<uint8_t>& b, uint8_t v) { b.push_back(v); }
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Both ends are excluded, so the accepted range is -16383 to 16383.
bool Coordinate(int32_t v) { return v > -kMaxCoordinate && v < kMaxCoordinate; }
}  // namespace

// Counts the bytes after the kind byte. For example, 13 is two 4-byte coordinates plus either a
// flag and two 2-byte sizes, or a 4-byte serial and a flag.
int DesktopPayloadSize(uint8_t kind) {
    switch (kind) {
    case DSK_PAPERDOLL:
    case DSK_STATUS:
    case DSK_CLIENTCFG:
    case DSK_FIGHTING:
    case DSK_SPELLICON:
    case DSK_RADAR: return 9;
    case DSK_TEXT:
    case DSK_SKILLS:
    case DSK_CONTAINER: return 13;
    case DSK_SPELLBOOK: return 14;
    case DSK_HELP: return 8;
    case DSK_CHAT: return 32;
    case DSK_OLDWINDOW:
    case DSK_GMCHAT:
    case DSK_WEBPAGE:
    case DSK_MESSAGES: return 24;
    case DSK_WINDOW: return 25;
    default: return -1;
    }
}

bool ParseDesktopFile(const uint8_t* data, size_t size, DesktopFile* result, std::string* error) {
    *result = DesktopFile{};
    DesktopFile* out = result;
    char why[120];
    Reader r(data, size);
    if (!r.Has(4)) {
        std::snprintf(why, sizeof why, "the file holds %zu bytes, less than its player serial", size);
        *error = why;
        return false;
    }
    out->playerSerial = r.U32();
    while (!r.AtEnd()) {
        // Taken before the kind byte is read, so error messages point at the start of the record.
        const size_t start = r.Offset();
        DesktopRecord rec;
        rec.kind = r.U8();
        const int payload = DesktopPayloadSize(rec.kind);
        if (payload < 0) continue;  // a newer client's kind: its byte alone is passed over
        // This single check covers all reads in the switch below, which must consume exactly the
        // payload size to leave the cursor on the next kind byte.
        if (!r.Has(size_t(payload))) {
            std::snprintf(why, sizeof why, "record kind %u at byte %zu is cut short", unsigned(rec.kind), start);
            *error = why;
            return false;
        }
        switch (rec.kind) {
        case DSK_CHAT:
            for (int i = 0; i < 8; ++i) rec.words[i] = r.I32();
            // Copies of the first two words, so the shared coordinate check below applies to these
            // kinds too.
            rec.x = rec.words[0], rec.y = rec.words[1];
            break;
        case DSK_OLDWINDOW:
        case DSK_GMCHAT:
        case DSK_WEBPAGE:
        case DSK_MESSAGES:
        case DSK_WINDOW:
            for (int i = 0; i < 6; ++i) rec.words[i] = r.I32();
            rec.x = rec.words[0], rec.y = rec.words[1];
            if (rec.kind == DSK_WINDOW) rec.maximized = r.U8();
            break;
        default:
            rec.x = r.I32();
            rec.y = r.I32();
            switch (rec.kind) {
            case DSK_TEXT:
            case DSK_SKILLS:
                rec.minimized = r.U8();
                rec.width = r.U16();
                rec.height = r.U16();
                break;
            case DSK_CONTAINER:
                rec.serial = r.U32();
                rec.minimized = r.U8();
                break;
            case DSK_SPELLBOOK:
                rec.minimized = r.U8();
                rec.page = r.U8();
                rec.serial = r.U32();
                break;
            case DSK_SPELLICON:
            case DSK_RADAR: rec.value = r.U8(); break;
            case DSK_HELP: break;
            default: rec.minimized = r.U8(); break;
            }
        }
        // Fields that a kind does not carry are still 0 and pass, so one test serves all kinds.
        bool sane = Coordinate(rec.x) && Coordinate(rec.y) && rec.minimized <= 1 && rec.maximized <= 1 &&
                    rec.width <= kMaxScreen && rec.height <= kMaxScreen;
        // Words 4 and 5 must lie in 1 to 8192 here, while the kinds tested next may have 0 in
        // words 2 and 3.
        if (rec.kind == DSK_WINDOW || rec.kind == DSK_OLDWINDOW)
            sane = sane && Coordinate(rec.words[2]) && Coordinate(rec.words[3]) && rec.words[4] > 0 &&
                   rec.words[4] <= kMaxScreen && rec.words[5] > 0 && rec.words[5] <= kMaxScreen;
        // The range test relies on these three kinds having consecutive numbers, 12 to 14.
        if (rec.kind >= DSK_GMCHAT && rec.kind <= DSK_MESSAGES)
            sane = sane && rec.words[2] >= 0 && rec.words[2] <= kMaxScreen && rec.words[3] >= 0 &&
                   rec.words[3] <= kMaxScreen;
        if (!sane) {
            std::snprintf(why, sizeof why, "record kind %u at byte %zu holds a place or size no screen has",
                          unsigned(rec.kind), start);
            *error = why;
            return false;
        }
        out->records.push_back(rec);
    }
    return true;
}

std::vector<uint8_t> FormatDesktopFile(const DesktopFile& file) {
    std::vector<uint8_t> b;
    PutU32(b, file.playerSerial);
    for (const DesktopRecord& rec : file.records) {
        // Skipped whole, because a kind without a known layout has no payload that could be
        // written after it.
        if (DesktopPayloadSize(rec.kind) < 0) continue;
        PutU8(b, rec.kind);
        switch (rec.kind) {
        case DSK_CHAT:
            for (int i = 0; i < 8; ++i) PutU32(b, uint32_t(rec.words[i]));
            // Goes on to the next record, bypassing the shared x and y below. These kinds are
            // written from words alone, so a changed position must be stored in words[0] and
            // words[1] to be saved.
            continue;
        case DSK_OLDWINDOW:
        case DSK_GMCHAT:
        case DSK_WEBPAGE:
        case DSK_MESSAGES:
        case DSK_WINDOW:
            for (int i = 0; i < 6; ++i) PutU32(b, uint32_t(rec.words[i]));
            if (rec.kind == DSK_WINDOW) PutU8(b, rec.maximized);
            continue;
        default: break;
        }
        PutU32(b, uint32_t(rec.x));
        PutU32(b, uint32_t(rec.y));
        switch (rec.kind) {
        case DSK_TEXT:
        case DSK_SKILLS:
            PutU8(b, rec.minimized);
            PutU16(b, rec.width);
            PutU16(b, rec.height);
            break;
        case DSK_CONTAINER:
            PutU32(b, rec.serial);
            PutU8(b, rec.minimized);
            break;
        case DSK_SPELLBOOK:
            PutU8(b, rec.minimized);
            PutU8(b, rec.page);
            PutU32(b, rec.serial);
            break;
        case DSK_SPELLICON:
        case DSK_RADAR: PutU8(b, rec.value); break;
        case DSK_HELP: break;
        default: PutU8(b, rec.minimized); break;
        }
    }
    return b;
}

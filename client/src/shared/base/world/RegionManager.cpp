/*
 * Fills a table of regions indexed by id from little-endian records, read either through
 * FileManager or from a block of bytes. The first u16 picks one of three record layouts, then each
 * record is decoded into the largest layout and copied into a new CRegion in the slot of its id.
 * The table owns those objects: a repeated id frees the earlier one, and shutdown frees them all.
 * startup empties the table before loading, while the two read functions on their own add to what
 * is already there.
 */
#include "world/RegionManager.h"

#include "core/FileManager.h"
#include "core/NVReport.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char kRegionsFile[] = "regions.mul";

enum class Layout { A, B, C };

// Where the records come from: the file through FileManager, or a block of memory.
class RegionSource {
public:
    explicit RegionSource(std::FILE* f) : file_(f) {}
    // The block is borrowed, not copied, so it must outlive this source.
    RegionSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Bytes(void* out, size_t n) {
        if (file_) return FileManager::read(out, 1, n, file_) == n;
        // at_ never passes size_, so the subtraction cannot wrap. A request that is too long fails
        // without copying or moving at_.
        if (n > size_ - at_) return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    void Rewind() {
        if (file_) FileManager::seek(file_, 0, SEEK_SET);
        at_ = 0;
    }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Bytes(b, 2)) return false;
        v = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }

private:
    std::FILE* file_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0, at_ = 0;
};

// One record of the given layout into a record of the largest layout (fields it lacks 0).
bool ReadRecord(RegionSource& in, Layout layout, CRegion::FileRecord& r) {
    // Layouts A and B return early below, and this is what leaves the fields they lack at zero. A
    // ends after 40 + 2 + 12 + 4 = 58 bytes.
    std::memset(&r, 0, sizeof r);
    if (!in.Bytes(r.name, sizeof r.name) || !in.U16(r.id)) return false;
    for (uint16_t& v : r.values)
        if (!in.U16(v)) return false;
    if (!in.U32(r.unused)) return false;
    if (layout == Layout::A) return true;
    if (!in.Bytes(r.name2, sizeof r.name2) || !in.U16(r.trailing[0]) || !in.U16(r.trailing[1])) return false;
    if (layout == Layout::B) return in.Bytes(&r.byteValue, 1);
    return in.U16(r.trailing3) && in.Bytes(&r.byteValue, 1) && in.U16(r.lastValue);
}

void ReadRegions(RegionSource& in) {
    uint16_t first = 0;
    if (!in.U16(first)) return;
    Layout layout = Layout::C;
    // An untagged file starts with a name: one beginning "To" has bytes 0x54 0x6F, read as 0x6F54,
    // which is below the tag. In the other two layouts the u16 is not part of a record, so reading
    // goes on at byte 2.
    if (first < RegionManager::kLayoutTag) {
        layout = Layout::A;
        in.Rewind(); // no tag: the u16 was the start of the first record
    } else if (first == RegionManager::kLayoutTag) {
        layout = Layout::B;
    }

    CRegion::FileRecord record;
    // A record cut short ends the loop before its partly filled buffer is stored. Records skipped
    // for their id still count toward the limit.
    for (int n = 0; n < RegionManager::kMaxRegions && ReadRecord(in, layout, record); ++n) {
        if (record.id >= RegionManager::kMaxRegions) {
            NVReport::warning("RegionManager::readRegionsIntoMemory: region id %d is outside the table; skipped.\n",
                              int(record.id));
            continue;
        }
        CRegion*& slot = RegionManager::regions[record.id];
        delete slot; // a later record of the same id replaces the earlier one
        slot = new CRegion();
        slot->Assign(record);
    }
}
}  // namespace

CRegion::CRegion() {
    std::memset(name, 0, sizeof name);
    std::memset(values, 0, sizeof values);
    std::memset(name2, 0, sizeof name2);
    trailing[0] = trailing[1] = 0;
    trailing3 = 0;
    byteValue = 0;
    lastValue = 0;
}

void CRegion::Assign(const FileRecord& r) {
    std::memcpy(name, r.name, sizeof r.name);
    name[sizeof r.name] = '\0';
    std::memcpy(values, r.values, sizeof values);
    std::memcpy(name2, r.name2, sizeof r.name2);
    name2[sizeof r.name2] = '\0';
    trailing[0] = r.trailing[0];
    trailing[1] = r.trailing[1];
    trailing3 = r.trailing3;
    byteValue = r.byteValue;
    lastValue = r.lastValue;
}

void RegionManager::startup() {
    NVReport::message("RegionManager::startup: begin.\n");
    // Must come before the flag is set, because shutdown puts started back to 0.
    shutdown();
    started = 1;
    readRegionsIntoMemory();
}

void RegionManager::shutdown() {
    for (CRegion*& r : regions) {
        delete r;
        r = nullptr;
    }
    started = 0;
}

void RegionManager::readRegionsIntoMemory() {
    std::FILE* f = FileManager::open(kRegionsFile, "rb");
    if (!f) {
        NVReport::warning("RegionManager::readRegionsIntoMemory: cannot open file '%s'.\n", kRegionsFile);
        return;
    }
    NVReport::warning("RegionManager::readRegionsIntoMemory: ???.\n");
    RegionSource in(f);
    ReadRegions(in);
    FileManager::close(f);
}

void RegionManager::readRegionsFromMemory(const uint8_t* data, size_t size) {
    // A null pointer gets size 0, so the first read fails and the table stays as it was.
    RegionSource in(data, data ? size : 0);
    ReadRegions(in);
}

const CRegion* RegionManager::GetRegion(int id) {
    if (id < 0 || id >= kMaxRegions) return nullptr;
    return regions[id];
}

int RegionManager::Count() {
    int n = 0;
    for (const CRegion* r : regions)
        if (r) ++n;
    return n;
}

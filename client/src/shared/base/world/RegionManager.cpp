#include "world/RegionManager.h"

#include "core/FileManager.h"
#include "core/NVReport.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char kRegionsFile[] = "regions.mul";

enum class Layout { A, B, C };

bool ReadBytes(std::FILE* f, void* out, size_t n) { return FileManager::read(out, 1, n, f) == n; }

bool ReadU16(std::FILE* f, uint16_t& v) {
    uint8_t b[2];
    if (!ReadBytes(f, b, 2)) return false;
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadU32(std::FILE* f, uint32_t& v) {
    uint8_t b[4];
    if (!ReadBytes(f, b, 4)) return false;
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

// One record of the given layout into a record of the largest layout (fields it lacks 0).
bool ReadRecord(std::FILE* f, Layout layout, CRegion::FileRecord& r) {
    std::memset(&r, 0, sizeof r);
    if (!ReadBytes(f, r.name, sizeof r.name) || !ReadU16(f, r.id)) return false;
    for (uint16_t& v : r.values)
        if (!ReadU16(f, v)) return false;
    if (!ReadU32(f, r.unused)) return false;
    if (layout == Layout::A) return true;
    if (!ReadBytes(f, r.name2, sizeof r.name2) || !ReadU16(f, r.trailing[0]) || !ReadU16(f, r.trailing[1]))
        return false;
    if (layout == Layout::B) return ReadBytes(f, &r.byteValue, 1);
    return ReadU16(f, r.trailing3) && ReadBytes(f, &r.byteValue, 1) && ReadU16(f, r.lastValue);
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

    uint16_t first = 0;
    if (!ReadU16(f, first)) {
        FileManager::close(f);
        return;
    }
    Layout layout = Layout::C;
    if (first < kLayoutTag) {
        layout = Layout::A;
        FileManager::seek(f, 0, SEEK_SET); // no tag: the u16 was the start of the first record
    } else if (first == kLayoutTag) {
        layout = Layout::B;
    }

    CRegion::FileRecord record;
    for (int n = 0; n < kMaxRegions && ReadRecord(f, layout, record); ++n) {
        if (record.id >= kMaxRegions) {
            NVReport::warning("RegionManager::readRegionsIntoMemory: region id %d is outside the table; skipped.\n",
                              int(record.id));
            continue;
        }
        delete regions[record.id]; // a later record of the same id replaces the earlier one
        CRegion* region = new CRegion();
        region->Assign(record);
        regions[record.id] = region;
    }
    FileManager::close(f);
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

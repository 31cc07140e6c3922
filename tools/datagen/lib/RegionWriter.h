#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One region record as regions.mul stores it; the fields a layout lacks are not written.
struct RegionRecord {
    std::string name;  // up to 40 bytes, zero-padded
    uint16_t id = 0;
    uint16_t values[6] = {};
    uint32_t unused = 0;
    std::string name2; // layouts B and C
    uint16_t trailing[2] = {};
    uint16_t trailing3 = 0; // layout C only
    uint8_t byteValue = 0;
    uint16_t lastValue = 0; // layout C only
};

// regions.mul (little-endian). Layout A: no tag, 58-byte records (the first record's name must
// not start with bytes that read as 0xFACE or more). Layout B: the u16 tag 0xFACE, then 103-byte
// records. Layout C: a u16 tag above 0xFACE, then 107-byte records.
enum class RegionLayout { A, B, C };

class RegionWriter {
public:
    void add(const RegionRecord& r) { records_.push_back(r); }
    // The tag written for layout C (any value above 0xFACE).
    void setLayoutCTag(uint16_t tag) { tagC_ = tag; }

    std::vector<uint8_t> bytes(RegionLayout layout) const;
    bool write(const std::string& path, RegionLayout layout) const;

    static constexpr uint16_t kTagB = 0xFACE;

private:
    std::vector<RegionRecord> records_;
    uint16_t tagC_ = 0xFACF;
};

// The install's regions.mul: a few named regions over the small world's area, layout C.
bool WriteRegionFiles(const std::string& dir);

} // namespace datagen

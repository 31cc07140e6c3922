#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

constexpr int kMapBlocksHigh = 512;
constexpr int kMapBlockBytes = 196;

// map0.mul: block records of 196 bytes (int32 header, then 64 cells {u16 land id, i8 z}, cell
// index (y & 7) * 8 + (x & 7)); block number = block x * 512 + block y. The file runs up to
// the highest block given; blocks in between are zero (land 0, z 0).
class MapWriter {
public:
    void setCell(int x, int y, uint16_t land, int8_t z);
    // Every cell of block (bx, by) from a function of the cell's map position.
    void fillBlock(int bx, int by, uint16_t (*land)(int x, int y), int8_t (*z)(int x, int y));
    std::vector<uint8_t> bytes() const;
    bool write(const std::string& path) const;
    static int blockNumber(int bx, int by) { return bx * kMapBlocksHigh + by; }

private:
    std::map<int, std::vector<uint8_t>> blocks_;
    std::vector<uint8_t>& block(int number);
};

// staidx0.mul + statics0.mul: item = block number; an item is a run of 7-byte records {u16
// graphic, i8 x in block, i8 y in block, i8 z, u16 hue}. Blocks without statics get offset -1.
class StaticsWriter {
public:
    void add(int x, int y, int8_t z, uint16_t graphic, uint16_t hue = 0);
    // Index records up to this block number at least.
    void setBlockCount(int count) { minCount_ = count; }
    std::vector<uint8_t> indexBytes() const;
    std::vector<uint8_t> dataBytes() const;
    bool write(const std::string& indexPath, const std::string& dataPath) const;

private:
    std::map<int, std::vector<uint8_t>> blocks_;
    int minCount_ = 0;
};

// One index record as stored (12 bytes).
std::vector<uint8_t> EncodeIdxRecord(int32_t offset, int32_t length, int32_t extra);

} // namespace datagen

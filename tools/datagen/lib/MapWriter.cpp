/*
 * Collects map cells and statics in maps keyed by block number, so callers may add them in any
 * order, and builds the file bytes when they are asked for. Map blocks are fixed-size arrays that
 * setCell patches in place, while a statics block is a record list that grows and goes out through
 * an IndexedFileWriter. Negative positions are dropped without a report.
 */
#include "MapWriter.h"

#include "ByteWriter.h"
#include "IndexedFileWriter.h"

#include <algorithm>
#include <cstddef>

namespace datagen {

std::vector<uint8_t>& MapWriter::block(int number) {
    auto& b = blocks_[number];
    if (b.empty()) b.assign(kMapBlockBytes, 0);
    return b;
}

void MapWriter::setCell(int x, int y, uint16_t land, int8_t z) {
    if (x < 0 || y < 0) return;
    auto& b = block(blockNumber(x >> 3, y >> 3));
    // Skips the four header bytes, then three bytes per cell: cell (10, 3) lies in block 512 at
    // index 3 * 8 + 2 = 26, so at byte 82.
    size_t at = 4 + size_t(((y & 7) * 8 + (x & 7)) * 3);
    b[at] = uint8_t(land);
    b[at + 1] = uint8_t(land >> 8);
    b[at + 2] = uint8_t(z);
}

void MapWriter::fillBlock(int bx, int by, uint16_t (*land)(int, int), int8_t (*z)(int, int)) {
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            int x = bx * 8 + cx, y = by * 8 + cy;
            setCell(x, y, land(x, y), z(x, y));
        }
}

std::vector<uint8_t> MapWriter::bytes() const {
    std::vector<uint8_t> out;
    if (blocks_.empty()) return out;
    // The map is ordered, so its last key is the highest block and sets the file's length.
    int count = blocks_.rbegin()->first + 1;
    out.assign(size_t(count) * kMapBlockBytes, 0);
    for (auto& [n, b] : blocks_) std::copy(b.begin(), b.end(), out.begin() + std::ptrdiff_t(n) * kMapBlockBytes);
    return out;
}

bool MapWriter::write(const std::string& path) const { return WriteFileBytes(path, bytes()); }

void StaticsWriter::add(int x, int y, int8_t z, uint16_t graphic, uint16_t hue) {
    if (x < 0 || y < 0) return;
    ByteWriter w;
    w.u16(graphic);
    w.i8(int8_t(x & 7));
    w.i8(int8_t(y & 7));
    w.i8(z);
    w.u16(hue);
    auto& b = blocks_[MapWriter::blockNumber(x >> 3, y >> 3)];
    // Records keep their call order within a block, and a repeated static is stored again.
    b.insert(b.end(), w.data().begin(), w.data().end());
}

namespace {
IndexedFileWriter asIndexed(const std::map<int, std::vector<uint8_t>>& blocks, int minCount) {
    IndexedFileWriter w;
    for (auto& [n, b] : blocks) w.setItem(n, b, 0);
    w.setCount(minCount);
    return w;
}
} // namespace

std::vector<uint8_t> StaticsWriter::indexBytes() const { return asIndexed(blocks_, minCount_).indexBytes(); }
std::vector<uint8_t> StaticsWriter::dataBytes() const { return asIndexed(blocks_, minCount_).dataBytes(); }
bool StaticsWriter::write(const std::string& indexPath, const std::string& dataPath) const {
    return asIndexed(blocks_, minCount_).write(indexPath, dataPath);
}

std::vector<uint8_t> EncodeIdxRecord(int32_t offset, int32_t length, int32_t extra) {
    ByteWriter w;
    w.i32(offset);
    w.i32(length);
    w.i32(extra);
    return w.data();
}

} // namespace datagen

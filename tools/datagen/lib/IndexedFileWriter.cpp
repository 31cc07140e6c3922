/*
 * Keeps items in a map by number and lays them out on request as an index and one block of data.
 * Offsets are worked out afresh each time, so items can be set in any order and replaced until
 * then.
 */
#include "IndexedFileWriter.h"

#include "ByteWriter.h"

namespace datagen {

void IndexedFileWriter::setItem(int number, const std::vector<uint8_t>& bytes, int32_t extra) {
    Entry e;
    e.bytes = bytes;
    e.extra = extra;
    items_[number] = e;
}

void IndexedFileWriter::setRawRecord(int number, int32_t offset, int32_t length, int32_t extra) {
    Entry e;
    e.raw = true;
    e.offset = offset;
    e.length = length;
    e.extra = extra;
    items_[number] = e;
}

void IndexedFileWriter::layout(std::vector<uint8_t>* idx, std::vector<uint8_t>* dat) const {
    int count = minCount_;
    if (!items_.empty() && items_.rbegin()->first + 1 > count) count = items_.rbegin()->first + 1;
    ByteWriter i, d;
    // Records are found by their position, so gaps need one too. Items 0 and 2 with 5 and 3 bytes
    // give offsets 0, -1 and 5.
    for (int n = 0; n < count; ++n) {
        auto it = items_.find(n);
        if (it == items_.end()) {
            i.i32(-1);
            i.i32(0);
            i.i32(0);
            continue;
        }
        const Entry& e = it->second;
        if (e.raw) {
            i.i32(e.offset);
            i.i32(e.length);
            i.i32(e.extra);
            continue;
        }
        // The offset is the data size so far, so it has to be taken before the bytes are appended.
        i.i32(int32_t(d.size()));
        i.i32(int32_t(e.bytes.size()));
        i.i32(e.extra);
        d.bytes(e.bytes);
    }
    if (idx) *idx = i.data();
    if (dat) *dat = d.data();
}

std::vector<uint8_t> IndexedFileWriter::indexBytes() const {
    std::vector<uint8_t> v;
    layout(&v, nullptr);
    return v;
}

std::vector<uint8_t> IndexedFileWriter::dataBytes() const {
    std::vector<uint8_t> v;
    layout(nullptr, &v);
    return v;
}

bool IndexedFileWriter::write(const std::string& indexPath, const std::string& dataPath) const {
    std::vector<uint8_t> i, d;
    layout(&i, &d);
    // If the index write reports failure, the data file is not attempted.
    return WriteFileBytes(indexPath, i) && WriteFileBytes(dataPath, d);
}

} // namespace datagen

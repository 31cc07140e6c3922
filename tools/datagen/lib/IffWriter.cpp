/*
 * Appends tagged items to one byte buffer and fills in each size when the item is closed. Opening
 * an item leaves four placeholder bytes and pushes their position on a stack; closing takes the
 * innermost one, so begin and end calls must pair up in nested order.
 */
#include "IffWriter.h"

#include "ByteWriter.h"

namespace datagen {

void IffWriter::begin(const char tag[4]) {
    b_.insert(b_.end(), tag, tag + 4);
    open_.push_back(b_.size());
    b_.insert(b_.end(), 4, 0);
}

size_t IffWriter::end() {
    if (open_.empty()) return 0;
    size_t at = open_.back();
    open_.pop_back();
    // Leaves out the size field itself: with the field at 4 and 11 bytes in the buffer, the size
    // is 3. The tag in front is not counted either.
    size_t size = b_.size() - at - 4;
    b_[at] = uint8_t(size >> 24);
    b_[at + 1] = uint8_t(size >> 16);
    b_[at + 2] = uint8_t(size >> 8);
    b_[at + 3] = uint8_t(size);
    return size;
}

void IffWriter::beginForm(const char type[4]) {
    begin("FORM");
    b_.insert(b_.end(), type, type + 4);
}

void IffWriter::endForm() {
    // Children carry their own pad bytes, so a FORM's size is even unless a child was odd
    // without a pad; FORMs get no pad of their own.
    end();
}

void IffWriter::beginChunk(const char tag[4]) { begin(tag); }

void IffWriter::endChunk() {
    size_t size = end();
    // The pad comes after the size is stored, so a 3-byte chunk still says 3, while an enclosing
    // item that closes later counts the extra byte.
    if (size & 1) b_.push_back(0);
}

void IffWriter::chunk(const char tag[4], const std::vector<uint8_t>& body) {
    beginChunk(tag);
    putBytes(body);
    endChunk();
}

void IffWriter::putString(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    b_.push_back(0);
}
void IffWriter::putInt32(int32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
void IffWriter::putInt32BE(int32_t v) {
    for (int i = 3; i >= 0; --i) b_.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
void IffWriter::putU16(uint16_t v) {
    b_.push_back(uint8_t(v));
    b_.push_back(uint8_t(v >> 8));
}
void IffWriter::putU8(uint8_t v) { b_.push_back(v); }
void IffWriter::putBytes(const std::vector<uint8_t>& b) { b_.insert(b_.end(), b.begin(), b.end()); }

bool IffWriter::write(const std::string& path) const { return WriteFileBytes(path, b_); }

} // namespace datagen

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// A growing byte buffer with little- and big-endian puts, shared by the format writers.
class ByteWriter {
public:
    void u8(uint8_t v) { b_.push_back(v); }
    void i8(int8_t v) { b_.push_back(uint8_t(v)); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void u16be(uint16_t v) {
        u8(uint8_t(v >> 8));
        u8(uint8_t(v));
    }
    void u32be(uint32_t v) {
        u16be(uint16_t(v >> 16));
        u16be(uint16_t(v));
    }
    void bytes(const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        b_.insert(b_.end(), c, c + n);
    }
    void bytes(const std::vector<uint8_t>& v) { b_.insert(b_.end(), v.begin(), v.end()); }
    // A fixed-width text field, zero-padded (cut when longer).
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { b_.insert(b_.end(), n, 0); }
    size_t size() const { return b_.size(); }
    std::vector<uint8_t>& data() { return b_; }
    const std::vector<uint8_t>& data() const { return b_; }

private:
    std::vector<uint8_t> b_;
};

// Writes a whole file (binary); creates the parent folders. False on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace datagen

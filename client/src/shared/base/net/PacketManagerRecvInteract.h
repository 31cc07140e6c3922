#pragma once
// Shared by the interaction packet handlers: bounded big-endian reading of one packet.
#include <cstddef>
#include <cstdint>
#include <string>

namespace recvinteract {

// A cursor over one packet. Every read is checked against the packet's length; a read past it
// marks the cursor bad and gives zeros, so a handler checks ok() before it acts on what it read.
class Reader {
public:
    Reader(const uint8_t* p, int length, size_t at) : p_(p), n_(length > 0 ? size_t(length) : 0), at_(at) {}
    bool Has(size_t count) const { return ok_ && at_ <= n_ && n_ - at_ >= count; }
    uint8_t U8() { return Has(1) ? p_[at_++] : Fail<uint8_t>(); }
    uint16_t U16() {
        if (!Has(2)) return Fail<uint16_t>();
        uint16_t v = uint16_t((p_[at_] << 8) | p_[at_ + 1]);
        at_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Has(4)) return Fail<uint32_t>();
        uint32_t v = (uint32_t(p_[at_]) << 24) | (uint32_t(p_[at_ + 1]) << 16) | (uint32_t(p_[at_ + 2]) << 8) | p_[at_ + 3];
        at_ += 4;
        return v;
    }
    void Skip(size_t count) {
        if (Has(count)) at_ += count;
        else Fail<int>();
    }
    // `count` bytes as a text that ends at its first NUL inside them.
    std::string Text(size_t count) {
        if (!Has(count)) { Fail<int>(); return {}; }
        size_t len = 0;
        while (len < count && p_[at_ + len]) ++len;
        std::string s(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += count;
        return s;
    }
    // A text ending in NUL (a text that runs to the end of the packet ends there); none left
    // at all is a read past the end.
    std::string CString() {
        if (!ok_ || at_ >= n_) { Fail<int>(); return {}; }
        size_t len = 0;
        while (at_ + len < n_ && p_[at_ + len]) ++len;
        std::string s(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += len + (at_ + len < n_ ? 1 : 0);
        return s;
    }
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    size_t size() const { return n_; }

private:
    template <class T>
    T Fail() {
        ok_ = false;
        return T(0);
    }
    const uint8_t* p_;
    size_t n_;
    size_t at_;
    bool ok_ = true;
};

// Logs a packet cut inside its fields; always false.
bool Truncated(const char* handler, int length);

}  // namespace recvinteract

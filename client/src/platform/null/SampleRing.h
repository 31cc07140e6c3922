#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nvplatform {

// The latest `capacity` samples pushed, oldest first. Pushing costs what is pushed, however
// much is kept: nothing already kept moves.
class SampleRing {
public:
    explicit SampleRing(size_t capacity) : buf_(capacity) {}

    void push(const int16_t* samples, size_t n);
    void clear() { start_ = size_ = 0; }
    size_t size() const { return size_; }
    size_t capacity() const { return buf_.size(); }
    // The i-th kept sample, 0 the oldest.
    int16_t at(size_t i) const { return buf_[(start_ + i) % buf_.size()]; }
    // All kept samples, oldest first, into out (replacing what it held).
    void copyTo(std::vector<int16_t>& out) const;

private:
    std::vector<int16_t> buf_;
    size_t start_ = 0; // index of the oldest sample
    size_t size_ = 0;
};

} // namespace nvplatform

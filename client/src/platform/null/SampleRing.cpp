/*
 * Writes and reads of a circular sample buffer are each split into at most two straight copies,
 * one up to the buffer's end and one from its beginning.
 */
#include "platform/null/SampleRing.h"

#include <algorithm>

namespace nvplatform {

void SampleRing::push(const int16_t* samples, size_t n) {
    const size_t cap = buf_.size();
    if (cap == 0 || n == 0) return;
    if (n >= cap) {
        // Only the last `cap` of them stay.
        std::copy(samples + (n - cap), samples + n, buf_.begin());
        start_ = 0;
        size_ = cap;
        return;
    }
    size_t end = (start_ + size_) % cap; // where the next sample goes
    // With capacity 5, start 0 and size 3, pushing 4 fills slots 3, 4, 0, 1, and the start moves
    // to 2.
    const size_t first = std::min(n, cap - end);
    std::copy(samples, samples + first, buf_.begin() + long(end));
    std::copy(samples + first, samples + n, buf_.begin());
    const size_t total = size_ + n;
    if (total > cap) {
        start_ = (start_ + (total - cap)) % cap; // the oldest were overwritten
        size_ = cap;
    } else {
        size_ = total;
    }
}

void SampleRing::copyTo(std::vector<int16_t>& out) const {
    out.resize(size_);
    const size_t cap = buf_.size();
    if (size_ == 0) return;
    const size_t first = std::min(size_, cap - start_);
    std::copy(buf_.begin() + long(start_), buf_.begin() + long(start_ + first), out.begin());
    // Copies nothing when the kept samples do not wrap, since first then equals size_.
    std::copy(buf_.begin(), buf_.begin() + long(size_ - first), out.begin() + long(first));
}

} // namespace nvplatform

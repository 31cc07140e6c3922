/*
 * Default behaviour for backends without their own: a ring buffer is unrolled into a plain frame
 * before present, and a rectangle is cut out of a full readBack.
 */
#include "platform/Display.h"

#include <cstring>

namespace nvplatform {

void Display::presentRing(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f) {
    if (!buffer || w <= 0 || h <= 0) return;
    const size_t total = size_t(w) * h;
    if (ringOffset <= 0 || size_t(ringOffset) >= total) {
        present(buffer, w, h, w, f);
        return;
    }
    ringScratch_.resize(total);
    // With 4 x 2 pixels and offset 3, pixels 3 to 7 come first and 0 to 2 follow; each pixel takes
    // 2 bytes.
    const size_t d = size_t(ringOffset);
    std::memcpy(ringScratch_.data(), buffer + d, (total - d) * 2);
    std::memcpy(ringScratch_.data() + (total - d), buffer, d * 2);
    present(ringScratch_.data(), w, h, w, f);
}

bool Display::readBackRect(const Rect& r, uint16_t* out, int outPitch) const {
    std::vector<uint16_t> px;
    int w = 0, h = 0;
    if (!out || !readBack(px, w, h) || r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w ||
        r.y + r.h > h || outPitch < r.w)
        return false;
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out + size_t(y) * outPitch, px.data() + size_t(r.y + y) * w + r.x, size_t(r.w) * 2);
    return true;
}

std::string Display::boxLine(const std::string& text, const std::string& caption) {
    // Trailing blanks go first, so that the colon in "NVReport::fatal: " becomes the last
    // character and is not doubled.
    std::string c = caption;
    while (!c.empty() && c.back() == ' ') c.pop_back();
    if (c.empty()) return text;
    return c + (c.back() == ':' ? " " : ": ") + text;
}

} // namespace nvplatform

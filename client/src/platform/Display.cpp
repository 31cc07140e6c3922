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
    const size_t d = size_t(ringOffset);
    std::memcpy(ringScratch_.data(), buffer + d, (total - d) * 2);
    std::memcpy(ringScratch_.data() + (total - d), buffer, d * 2);
    present(ringScratch_.data(), w, h, w, f);
}

std::string Display::boxLine(const std::string& text, const std::string& caption) {
    std::string c = caption;
    while (!c.empty() && c.back() == ' ') c.pop_back();
    if (c.empty()) return text;
    return c + (c.back() == ':' ? " " : ": ") + text;
}

} // namespace nvplatform

/*
 * Turns 5-5-5 colours into relative luminances to compare them, and looks up a hue's ink.
 */
#include "render/TextContrast.h"

#include <algorithm>
#include <cmath>

#include "render/HueManager.h"

namespace {
double Luminance(uint16_t c) {
    auto channel = [](int v5) {
        const double s = v5 / 31.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((c >> 10) & 31) + 0.7152 * channel((c >> 5) & 31) + 0.0722 * channel(c & 31);
}
}  // namespace

// Ordering by brightness makes the arguments interchangeable; the added 0.05 keeps black from
// dividing by zero.
double ContrastRatio555(uint16_t a, uint16_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint16_t HueInk555(int hue) {
    if (hue < 1 || hue > HueManager::kHueCount) return 0;
    return HueManager::hueTable[hue - 1].colors[31];
}

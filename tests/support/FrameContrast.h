#pragma once
// How well a text of a presented frame reads: the contrast ratio of two 5-5-5 colours from their
// relative luminance (sRGB channels), and of a text's ink against its ground in a rectangle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "render/Bmp.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline double Luminance555(uint16_t c) {
    auto lin = [](int v) {
        const double s = v / 31.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin((c >> 10) & 31) + 0.7152 * lin((c >> 5) & 31) + 0.0722 * lin(c & 31);
}

inline double Contrast555(uint16_t a, uint16_t b) {
    const double x = Luminance555(a), y = Luminance555(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

inline std::map<uint16_t, int> ColourCounts(const ProgramDriver& program, int left, int top, int right, int bottom) {
    std::map<uint16_t, int> count;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ++count[program.Pixel(x, y)];
    return count;
}

inline uint16_t MostFrequent(const std::map<uint16_t, int>& count) {
    uint16_t ground = 0;
    int most = -1;
    for (const auto& [c, n] : count)
        if (n > most) most = n, ground = c;
    return ground;
}

// The ground of a rectangle of the frame read last: its most frequent colour.
inline uint16_t GroundOf(const ProgramDriver& program, const ClipRect& r) {
    return MostFrequent(ColourCounts(program, r.left, r.top, r.right, r.bottom));
}

// The ground of the rectangle (its most frequent colour) against the ink (the colour that stands
// out most from that ground), in the frame read last.
inline double InkContrast(const ProgramDriver& program, int left, int top, int right, int bottom) {
    const std::map<uint16_t, int> count = ColourCounts(program, left, top, right, bottom);
    const uint16_t ground = MostFrequent(count);
    double best = 1;
    for (const auto& [c, n] : count) best = std::max(best, Contrast555(c, ground));
    return best;
}

// How the body of a text reads: the median contrast to the ground of the pixels that are not
// ground. Thin strokes drawn mostly in partial colour read dim though their strongest pixel may
// stand out well.
inline double TextBodyContrast(const ProgramDriver& program, int left, int top, int right, int bottom) {
    std::map<uint16_t, int> count;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ++count[program.Pixel(x, y)];
    uint16_t ground = 0;
    int most = -1;
    for (const auto& [c, n] : count)
        if (n > most) most = n, ground = c;
    std::vector<double> ink;
    for (const auto& [c, n] : count)
        if (c != ground) ink.insert(ink.end(), size_t(n), Contrast555(c, ground));
    if (ink.empty()) return 1;
    std::nth_element(ink.begin(), ink.begin() + ink.size() / 2, ink.end());
    return ink[ink.size() / 2];
}

} // namespace nvtest

#include "media/movie/QmColorTables.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// A signed channel offset reduced to the channel's bits, as a signed number in place.
int32_t PackOffset(double value, int bits, int shift) {
    int v = static_cast<int>(std::lround(value));
    // Rounded to the channel's precision; arithmetic shift keeps the sign.
    int reduced = (v + (1 << (7 - bits))) >> (8 - bits);
    return reduced * (1 << shift);
}

// The low half in place and a copy in the high half; integer addition of such entries adds
// both halves exactly while no half leaves its range.
// An 8-bit value rounded to the channel's bits.
uint32_t RoundChannel(int value, int bits, int shift) {
    int r = std::min((value + (1 << (7 - bits))) >> (8 - bits), (1 << bits) - 1);
    return static_cast<uint32_t>(std::max(r, 0)) << shift;
}

uint32_t Twice(int32_t v) { return static_cast<uint32_t>(v) + (static_cast<uint32_t>(v) << 16); }

}  // namespace

void QmColorTables::Build(const QmPixelFormat& f, int brightness) {
    fifteenBit = f.fifteenBit();
    const uint32_t guard = fifteenBit ? 0x80008000u : 0;
    for (int i = 0; i < 128; ++i) {
        int v = i < 64 ? i : i - 128;
        int m = 2 * v + 1;
        int g = 128 + m;
        int32_t grey = static_cast<int32_t>(RoundChannel(g, f.redBits, f.redShift) |
                                            RoundChannel(g, f.greenBits, f.greenShift) |
                                            RoundChannel(g, f.blueBits, f.blueShift));
        fastY[i] = Twice(grey) + guard;
        fastCb[i] = Twice(PackOffset(-0.34414 * m, f.greenBits, f.greenShift) + PackOffset(1.772 * m, f.blueBits, f.blueShift));
        fastCr[i] = Twice(PackOffset(1.402 * m, f.redBits, f.redShift) + PackOffset(-0.71414 * m, f.greenBits, f.greenShift));
    }
    const int bitsOf[3] = {f.redBits, f.greenBits, f.blueBits};
    const int shiftOf[3] = {f.redShift, f.greenShift, f.blueShift};
    uint32_t* tables[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        int halfStep = 1 << (7 - bitsOf[c]);
        for (int k = 0; k < 512; ++k) {
            int v = static_cast<int>((2 * k + 1 - 384) * 1.164);
            v = v * brightness / 100;
            v = std::clamp(v, 0, 255);
            uint32_t lo = QmPackChannel(v, bitsOf[c], shiftOf[c]);
            uint32_t hi = QmPackChannel(std::min(v + halfStep, 255), bitsOf[c], shiftOf[c]);
            tables[c][k] = lo | (hi << 16);
        }
    }
    const double inv = 0.859106529209622;
    for (int i = 0; i < 256; ++i) {
        int c = static_cast<int8_t>(i);
        rc[i] = static_cast<int>(c * 1.596 * inv);
        bc[i] = static_cast<int>(c * 2.018 * inv);
        gb[i] = static_cast<int>(c * 0.391 * inv);
        gr[i] = static_cast<int>(c * -0.813 * inv);
    }
}

void QmColorTables::BuildOrReuse(const QmPixelFormat& f, int brightness) {
    // A movie may play on a thread of its own.
    static std::mutex lock;
    static QmColorTables last;
    static QmPixelFormat lastFormat;
    static int lastBrightness = 0;
    static bool built = false;
    std::lock_guard<std::mutex> hold(lock);
    if (!built || !(lastFormat == f) || lastBrightness != brightness) {
        last.Build(f, brightness);
        lastFormat = f;
        lastBrightness = brightness;
        built = true;
    }
    *this = last;
}

uint32_t QmColorTables::Precise(int y, int cb, int cr) const {
    auto at = [](const uint32_t* t, int i) { return t[std::clamp(i, 0, 511)]; };
    return at(red, y + 96 + rc[cr & 255]) + at(green, y + 250 + gr[cr & 255] - gb[cb & 255]) +
           at(blue, y + 73 + bc[cb & 255]);
}

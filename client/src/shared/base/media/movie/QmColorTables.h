#pragma once
#include <algorithm>
#include <cstdint>

// The display's 16-bit pixel layout as the movie's colour conversion sees it.
struct QmPixelFormat {
    int redBits = 5, greenBits = 5, blueBits = 5;
    int redShift = 10, greenShift = 5, blueShift = 0;
    bool fifteenBit() const { return redBits + greenBits + blueBits == 15; }
    bool operator==(const QmPixelFormat&) const = default;
    static QmPixelFormat Rgb555() { return {}; }
    static QmPixelFormat Rgb565() { return {5, 6, 5, 11, 5, 0}; }
};

// The tables that turn decoded samples into pixels (built once per display format and
// brightness). Every entry holds the 16-bit pixel in its low half and the pixel of the doubled
// form in its high half.
struct QmColorTables {
    // Fast conversion of signed 7-bit samples (index v & 127): pixel = y + cb + cr.
    uint32_t fastY[128];
    uint32_t fastCb[128];
    uint32_t fastCr[128];
    // Precise conversion: one luma table per channel, four chroma offset tables.
    uint32_t red[512], green[512], blue[512];
    int rc[256], bc[256], gb[256], gr[256];
    bool fifteenBit = true;

    void Build(const QmPixelFormat& f, int brightness);
    // The same tables, copied from the last ones built when they were for the same format and
    // brightness (every movie on one display asks for the same).
    void BuildOrReuse(const QmPixelFormat& f, int brightness);
    uint16_t Fast(int y, int cb, int cr) const {
        uint32_t p = fastY[y & 127] + fastCb[cb & 127] + fastCr[cr & 127];
        return static_cast<uint16_t>(fifteenBit ? (p & 0x7FFF) : p);
    }
    // Both pixels of the doubled form (low half the left pixel).
    uint32_t FastPair(int y, int cb, int cr) const {
        uint32_t p = fastY[y & 127] + fastCb[cb & 127] + fastCr[cr & 127];
        return fifteenBit ? (p & 0x7FFF7FFF) : p;
    }
    uint32_t Precise(int y, int cb, int cr) const;
};

// Reduces an 8-bit channel value to `bits` and places it at `shift`. Inline: the tables' build
// calls it 3072 times.
inline uint32_t QmPackChannel(int value, int bits, int shift) {
    value = std::clamp(value, 0, 255);
    return static_cast<uint32_t>(value >> (8 - bits)) << shift;
}

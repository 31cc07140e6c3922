// The pixel work of presenting the back buffer: ring offsets, ring copies and the 5-5-5 to
// 5-6-5 conversion, and the grey-pixel hue span. Nothing here touches a window.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"

int ComputeRingOffset(int viewRingOffset, int gumpOffsetX, int gumpOffsetY, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const long long total = (long long)width * height;
    long long d = (long long)viewRingOffset - (long long)width * gumpOffsetY - gumpOffsetX;
    // One wrap is what the ring allows; the modulo keeps a stray offset from ever leaving the
    // buffer instead of reading past it.
    d %= total;
    if (d < 0) d += total;
    return (int)d;
}

namespace {

inline uint32_t pair555To565(uint32_t two) {
    // Red and green move up one bit, the new lowest green bit is 0, blue stays; both halves
    // of the word at once (bit 15 of a 5-5-5 pixel is 0, so nothing crosses into the other).
    return ((two & 0x7FE07FE0u) << 1) | (two & 0x001F001Fu);
}

inline uint16_t one555To565(uint16_t p) { return (uint16_t)(((p & 0x7FE0u) << 1) | (p & 0x001Fu)); }

// Calls fn(surfaceRowPointer, backPointer, n) for the rows the linear destination range
// [dstPos, dstPos + count) covers.
template <typename Fn>
void forEachSurfaceRun(uint16_t* surface, const uint16_t* back, int dstPos, int srcPos, int pitch, int count,
                       int width, Fn fn) {
    if (!surface || !back || count <= 0 || width <= 0 || dstPos < 0 || srcPos < 0) return;
    const uint16_t* src = back + srcPos;
    if (pitch == width) {
        fn(surface + dstPos, src, count);
        return;
    }
    int row = dstPos / width;
    int col = dstPos % width;
    while (count > 0) {
        int n = width - col;
        if (n > count) n = count;
        fn(surface + (size_t)row * pitch + col, src, n);
        src += n;
        count -= n;
        col = 0;
        ++row;
    }
}

}  // namespace

void Convert555To565(uint16_t* dst, const uint16_t* src, int count) {
    if (count <= 0) return;
    int i = 0;
#if defined(__SSE2__)
    // Eight pixels per 128-bit register where the target has SSE2 (every x86-64).
    const __m128i redGreen = _mm_set1_epi16(0x7FE0), blue = _mm_set1_epi16(0x001F);
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i out = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, redGreen), 1), _mm_and_si128(v, blue));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    // Four pixels per 64-bit word (two per half); memcpy keeps the access legal at any
    // alignment and lets the compiler vectorise the loop.
    for (; i + 4 <= count; i += 4) {
        uint64_t four;
        std::memcpy(&four, src + i, 8);
        four = ((four & 0x7FE07FE07FE07FE0ull) << 1) | (four & 0x001F001F001F001Full);
        std::memcpy(dst + i, &four, 8);
    }
    for (; i + 2 <= count; i += 2) {
        uint32_t two;
        std::memcpy(&two, src + i, 4);
        two = pair555To565(two);
        std::memcpy(dst + i, &two, 4);
    }
    if (i < count) dst[i] = one555To565(src[i]);
}

void CopyRingSpan(uint16_t* surface, const uint16_t* back, int dstPos, int srcPos, int pitch, int count,
                  int width) {
    forEachSurfaceRun(surface, back, dstPos, srcPos, pitch, count, width,
                      [](uint16_t* d, const uint16_t* s, int n) { std::memcpy(d, s, (size_t)n * 2); });
}

void CopyRingSpanTo565(uint16_t* surface, const uint16_t* back, int dstPos, int srcPos, int pitch, int count,
                       int width) {
    forEachSurfaceRun(surface, back, dstPos, srcPos, pitch, count, width,
                      [](uint16_t* d, const uint16_t* s, int n) { Convert555To565(d, s, n); });
}

void CopyRing(uint16_t* surface, int pitch, const uint16_t* back, int width, int height, int d, bool to565) {
    if (!surface || !back || width <= 0 || height <= 0) return;
    const int total = width * height;
    if (d < 0 || d >= total) d = ComputeRingOffset(d, 0, 0, width, height);
    auto copy = to565 ? CopyRingSpanTo565 : CopyRingSpan;
    copy(surface, back, 0, d, pitch, total - d, width);
    if (d > 0) copy(surface, back, total - d, 0, pitch, d, width);
}

void HueSpanGreyPixelsWith(uint16_t* dst, const uint16_t* src, int count, const uint16_t* colours) {
    if (!dst || !src || count <= 0) return;
    if (!colours) {
        for (int i = 0; i < count; ++i) dst[i] = src[i] ? src[i] : dst[i];
        return;
    }
    // Without branches (a glyph's rows mix transparent and text pixels at random): a pixel is
    // grey when its three fields are equal, i.e. it is its blue field times 0x421 (the top bit
    // aside); masks pick the hue's colour, the pixel, or what lies under it.
    for (int i = 0; i < count; ++i) {
        const unsigned p = src[i], b = p & 31u;
        const unsigned grey = 0u - unsigned((p & 0x7FFFu) == b * 0x421u), clear = 0u - unsigned(p == 0);
        const unsigned q = (colours[b] & grey) | (p & ~grey);
        dst[i] = uint16_t((dst[i] & clear) | (q & ~clear));
    }
}

#include "render/Bmp.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "render/GraphicManager.h"

BMP* CreateBMP(int width, int height) {
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
    const size_t bytes = sizeof(BMP) + size_t(width) * size_t(height) * 2;
    void* block = std::calloc(1, bytes);
    if (!block) return nullptr;
    BMP* bmp = new (block) BMP;
    bmp->width = (uint16_t)width;
    bmp->height = (uint16_t)height;
    return bmp;
}

void FreeBMP(BMP* bmp) { std::free(bmp); }

void ClearBMP(BMP* bmp) {
    if (bmp) std::memset(bmp->pixels(), 0, bmp->pixelCount() * sizeof(uint16_t));
}

namespace {

// The steps [lo, hi] of a walk from c0 in direction step (+1 or -1) over n + 1 steps that
// stay inside [0, size): none when lo > hi.
void stepsInside(long long c0, int step, long long n, long long size, long long& lo, long long& hi) {
    if (step > 0) {
        lo = c0 < 0 ? -c0 : 0;
        hi = size - 1 - c0;
    } else {
        lo = c0 >= size ? c0 - (size - 1) : 0;
        hi = c0;
    }
    if (hi > n) hi = n;
}

// Visits the pixels of the line from (x0, y0) to (x1, y1), both ends included, that lie on a
// w x h bitmap: straight lines directly, others one pixel along the longer axis and a 16.16
// fraction along the shorter. The walk starts and ends where the longer axis enters and leaves
// the bitmap, so a line from far outside costs only its visible part; each visited pixel is
// the one the whole walk would give there.
template <typename Fn>
void walkLine(int x0, int y0, int x1, int y1, int w, int h, Fn fn) {
    long long lo = 0, hi = -1;
    if (y0 == y1) {
        if (y0 < 0 || y0 >= h) return;
        const int step = x1 >= x0 ? 1 : -1;
        stepsInside(x0, step, std::llabs((long long)x1 - x0), w, lo, hi);
        for (long long i = lo; i <= hi; ++i) fn(int(x0 + step * i), y0);
        return;
    }
    if (x0 == x1) {
        if (x0 < 0 || x0 >= w) return;
        const int step = y1 >= y0 ? 1 : -1;
        stepsInside(y0, step, std::llabs((long long)y1 - y0), h, lo, hi);
        for (long long i = lo; i <= hi; ++i) fn(x0, int(y0 + step * i));
        return;
    }
    const long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        const int step = dx > 0 ? 1 : -1;
        const long long inc = dy * 65536 / adx;
        stepsInside(x0, step, adx, w, lo, hi);
        long long fy = (long long)y0 * 65536 + 0x8000 + lo * inc;
        for (long long i = lo; i <= hi; ++i, fy += inc) fn(int(x0 + step * i), (int)(fy >> 16));
    } else {
        const int step = dy > 0 ? 1 : -1;
        const long long inc = dx * 65536 / ady;
        stepsInside(y0, step, ady, h, lo, hi);
        long long fx = (long long)x0 * 65536 + 0x8000 + lo * inc;
        for (long long i = lo; i <= hi; ++i, fx += inc) fn((int)(fx >> 16), int(y0 + step * i));
    }
}

inline bool inside(const BMP* b, int x, int y) { return x >= 0 && y >= 0 && x < b->width && y < b->height; }

}  // namespace

void BmpFillRect(int x0, int y0, int x1, int y1, uint16_t colour, BMP* bitmap) {
    if (!bitmap || bitmap->width == 0) return;
    const long long pairs = ((long long)x1 - x0 + 1) / 2;
    if (pairs <= 0) return;
    const uint32_t two = (uint32_t)colour | ((uint32_t)colour << 16);
    // Columns start at x0 rounded down to even (toward minus infinity).
    const long long firstCol = (long long)x0 & ~1LL;
    long long colFrom = firstCol, colTo = firstCol + 2 * pairs;  // [from, to)
    if (colFrom < 0) colFrom = 0;
    if (colTo > bitmap->width) colTo = bitmap->width;
    if (colFrom >= colTo) return;
    const int yFrom = y0 < 0 ? 0 : y0;
    const int yTo = y1 >= bitmap->height ? bitmap->height - 1 : y1;
    uint16_t* px = bitmap->pixels();
    for (int y = yFrom; y <= yTo; ++y) {
        uint16_t* row = px + (size_t)y * bitmap->width;
        long long c = colFrom;
        for (; c + 2 <= colTo; c += 2) std::memcpy(row + c, &two, 4);
        if (c < colTo) row[c] = colour;  // only at an odd right edge of the bitmap
    }
}

void BmpDrawLine(int x0, int y0, int x1, int y1, uint16_t colour, BMP* bitmap) {
    if (!bitmap) return;
    uint16_t* px = bitmap->pixels();
    walkLine(x0, y0, x1, y1, bitmap->width, bitmap->height, [&](int x, int y) {
        if (inside(bitmap, x, y)) px[(size_t)y * bitmap->width + x] = colour;
    });
}

void BmpLightenLine(int x0, int y0, int x1, int y1, BMP* bitmap) {
    if (!bitmap) return;
    uint16_t* px = bitmap->pixels();
    const uint16_t half = pixelHalfMaskShifted;
    walkLine(x0, y0, x1, y1, bitmap->width, bitmap->height, [&](int x, int y) {
        if (!inside(bitmap, x, y)) return;
        uint16_t& p = px[(size_t)y * bitmap->width + x];
        p = (uint16_t)(((p >> 1) & half) + half);
    });
}

void BmpCopyLine(int x0, int y0, int x1, int y1, BMP* target, const BMP* source) {
    if (!target || !source) return;
    uint16_t* dst = target->pixels();
    const uint16_t* src = source->pixels();
    const size_t srcCount = source->pixelCount();
    walkLine(x0, y0, x1, y1, target->width, target->height, [&](int x, int y) {
        if (!inside(target, x, y)) return;
        // Both are indexed with the target's width; a smaller source is never read past.
        const size_t i = (size_t)y * target->width + x;
        if (i < srcCount) dst[i] = src[i];
    });
}

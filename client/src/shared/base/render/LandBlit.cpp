/*
 * Draws ground cells in two ways. Flat cells go through BlitLandPixels, which clips each diamond
 * row with the row tables filled during static initialization, then copies or greys it. Stretched
 * cells go through Rasterise, which sorts three corners by y, walks a left and a right Edge down
 * the rows and lights each texel through lightLevelTable. The clip rectangle is the bound on what
 * gets written, so it must lie inside the destination, whose pitch is screenWidth.
 */
#include "render/LandBlit.h"

#include <algorithm>
#include <cstdlib>

#include "core/BackBuffer.h"
#include "core/CDHDCache.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/ArtBlit.h"
#include "render/GraphicManager.h"
#include "render/LightTables.h"
#include "render/SpanOps.h"

int landRowWidth[44];
int landRowX[44];
int landRowEnd[44];
int landRowSource[44];

// The stored tile has rows of 2, 4 up to 44 pixels, then 44 down to 2, 1012 in all. The top half
// is drawn whole. Row 22 has 44 stored pixels but draws 42 of them from column 1, so its source
// index is 506 + 1 = 507.
void BuildLandRowTables() {
    int stored = 0; // first pixel of the stored row
    for (int k = 0; k < 44; ++k) {
        if (k < 22) {
            landRowWidth[k] = 2 * (k + 1);
            landRowX[k] = 21 - k;
            landRowSource[k] = stored;
            stored += 2 * (k + 1);
        } else {
            // The bottom half loses one pixel at each end of its stored row.
            landRowWidth[k] = 86 - 2 * k;
            landRowX[k] = k - 21;
            landRowSource[k] = stored + 1;
            // Advances by the stored width, not the drawn one (44 against 42 for row 22);
            // otherwise the following rows would start two pixels too early.
            stored += 2 * (44 - k);
        }
        landRowEnd[k] = landRowX[k] + landRowWidth[k];
    }
}

namespace {
struct Init {
    // Runs during static initialization, so the tables are filled before main starts.
    Init() { BuildLandRowTables(); }
} init;
} // namespace

const uint16_t* GetLandArtPixels(int landId) {
    const ArtEntry* e = GraphicManager::getLandArt(landId);
    return e ? e->words() : nullptr;
}

int TextureSide(int sizeIndex) { return sizeIndex == 0 ? 64 : sizeIndex == 1 ? 128 : 0; }

// The size index is set to -1 first and replaced only on success, so a caller that ignores the
// null result still sees an invalid size.
const uint16_t* GetTexture(int textureId, int* sizeIndex) {
    if (sizeIndex) *sizeIndex = -1;
    if (textureId < 0) return nullptr;
    int32_t len = 0, extra = 0;
    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_TEXIDX, CACHE_TEXMAPS, textureId, &len, &extra);
    if (!p || len <= 0) return nullptr;
    const int n = TextureSide(extra);
    // The pixels are read as 16-bit words, so an odd address is refused as well as a short item; a
    // 64 x 64 texture needs at least 8192 bytes.
    if (n == 0 || len < n * n * 2 || (reinterpret_cast<uintptr_t>(p) & 1)) {
        NVReport::warning("GetTexture: texture %d has size index %d and %d bytes; not drawn.\n", textureId,
                          int(extra), int(len));
        return nullptr;
    }
    if (sizeIndex) *sizeIndex = extra;
    return reinterpret_cast<const uint16_t*>(p);
}

// Clipping is done in tile coordinates: first and end are columns, top and bottom are rows, both
// relative to (x, y). Each row then intersects its own diamond span with them.
void BlitLandPixels(const uint16_t* tile, int x, int y, const ClipRect& clip, bool grey) {
    if (!tile || !backBufferBits) return;
    const int first = std::max(clip.left - x, 0);
    const int end = clip.right - x < 44 ? clip.right - x : 44;
    if (first >= end) return;
    const int top = std::max(clip.top - y, 0);
    // Row 43 has width 0 in the tables, so 43 is a sufficient end when the clip does not cut the
    // bottom.
    const int bottom = clip.bottom < y + 44 ? clip.bottom - y : 43;
    if (top >= bottom) return;
    for (int k = top; k < bottom; ++k) {
        const int a = std::max(landRowX[k], first), b = std::min(landRowEnd[k], end);
        if (a >= b) continue;
        uint16_t* dst = backBufferBits + ptrdiff_t(y + k) * screenWidth + x + a;
        // Columns clipped on the left are skipped in the source too. Row 21 starts at column 0 and
        // index 462, so with first = 10 it reads from index 472.
        const uint16_t* src = tile + landRowSource[k] + (a - landRowX[k]);
        if (grey) {
            for (int i = 0; i < b - a; ++i) dst[i] = GraphicManager::greyTable[src[i] & 0x7FFF];
        } else {
            SpanCopy(dst, src, b - a);
        }
    }
}

void BlitLandTile(int landId, int x, int y, const ClipRect& clip) {
    BlitLandPixels(GetLandArtPixels(landId), x, y, clip, false);
}

void BlitLandTileGrey(int landId, int x, int y, const ClipRect& clip) {
    BlitLandPixels(GetLandArtPixels(landId), x, y, clip, true);
}

// Heights are widened to int before subtracting, and a tie counts as true, so a level cell is
// split along the 1-3 diagonal.
bool IsLeftRightSteeper(int8_t h1, int8_t h2, int8_t h3, int8_t h4) {
    return std::abs(int(h2) - int(h4)) >= std::abs(int(h1) - int(h3));
}

namespace {
struct Vtx {
    int64_t x, y, u, v, l;
};

// One edge from s to e: its values at a row, in 12-bit fixed point. A value at row r is the
// start plus (r - start row) steps, exactly what stepping row by row adds up to.
struct Edge {
    int64_t y0 = 0, x0 = 0, u0 = 0, v0 = 0, l0 = 0;
    int64_t dx = 0, du = 0, dv = 0, dl = 0;
    // The steps divide by the edge's height, so a horizontal edge gets zero steps instead. From
    // (22, 0) to (0, 22), dx is -4096, one pixel to the left per row.
    void Set(const Vtx& s, const Vtx& e, bool left) {
        const int64_t dy = e.y - s.y;
        y0 = s.y;
        // A left edge starts one pixel (4096) further left, so the drawn span includes the column
        // just before the computed edge.
        x0 = (s.x << 12) - (left ? 4096 : 0);
        u0 = s.u << 12;
        v0 = s.v << 12;
        l0 = s.l << 12;
        if (dy > 0) {
            dx = ((e.x - s.x) << 12) / dy;
            du = ((e.u - s.u) << 12) / dy;
            dv = ((e.v - s.v) << 12) / dy;
            dl = ((e.l - s.l) << 12) / dy;
        } else {
            dx = du = dv = dl = 0;
        }
    }
    int64_t X(int64_t r) const { return x0 + (r - y0) * dx; }
    int64_t U(int64_t r) const { return u0 + (r - y0) * du; }
    int64_t V(int64_t r) const { return v0 + (r - y0) * dv; }
    int64_t L(int64_t r) const { return l0 + (r - y0) * dl; }
};

inline int Clamp(int64_t v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : int(v); }

// Grey is a template argument, so the per-pixel choice is settled at compile time. Nothing is
// drawn for a null pointer, an unknown size index or a corner number outside 1 to 4.
template <bool Grey>
void Rasterise(uint16_t* dst, const uint16_t* tex, int sizeIndex, const LandVertex& A, const LandVertex& B,
               const LandVertex& C, int la, int lb, int lc, const ClipRect& clip) {
    const int n = TextureSide(sizeIndex);
    if (!dst || !tex || n == 0) return;
    const auto corner = [n](const LandVertex& p, int light, Vtx* out) {
        int u, v;
        switch (p.corner) {
        case 1: u = 0, v = 0; break;
        case 2: u = n - 1, v = 0; break;
        case 3: u = n - 1, v = n - 1; break;
        case 4: u = 0, v = n - 1; break;
        default: return false;
        }
        *out = Vtx{p.x, p.y, u, v, Clamp(light, 0, 31)};
        return true;
    };
    Vtx in[3];
    if (!corner(A, la, &in[0]) || !corner(B, lb, &in[1]) || !corner(C, lc, &in[2])) return;
    // Top: lowest y, bottom: highest y, the earlier argument on ties.
    int ti = 0, bi = 0;
    for (int i = 1; i < 3; ++i) {
        if (in[i].y < in[ti].y) ti = i;
        if (in[i].y > in[bi].y) bi = i;
    }
    // A height of at least one row also guarantees that ti and bi differ, which the next line
    // needs: the three indices sum to 3, so the remainder is the middle one.
    if (in[bi].y - in[ti].y < 1) return;
    const int mi = 3 - ti - bi;
    const Vtx &top = in[ti], &mid = in[mi], &bot = in[bi];

    Edge left, right, leftLow, rightLow;
    bool split = false;     // the edge that ends at the middle is replaced below it
    bool midOnRight = false;
    // With a flat top, both edges run straight to the bottom corner and no edge has to be replaced
    // halfway.
    if (top.y == mid.y) {
        const bool midLeft = mid.x <= top.x;
        left.Set(midLeft ? mid : top, bot, true);
        right.Set(midLeft ? top : mid, bot, false);
    } else {
        // The middle corner lies right of the long top-bottom edge when its own edge moves right
        // faster per row. The equal-x and equal-y cases are settled first by comparing positions;
        // the divisors are positive because both corners lie below the top.
        if (top.x == bot.x) midOnRight = mid.x > top.x;
        else if (top.x == mid.x) midOnRight = bot.x <= top.x;
        else if (mid.y == bot.y) midOnRight = mid.x > bot.x;
        else midOnRight = ((bot.x - top.x) << 12) / (bot.y - top.y) < ((mid.x - top.x) << 12) / (mid.y - top.y);
        split = true;
        if (midOnRight) {
            left.Set(top, bot, true);
            right.Set(top, mid, false);
            rightLow.Set(mid, bot, false); // used from the row after the middle on
        } else {
            left.Set(top, mid, true);
            right.Set(top, bot, false);
            leftLow.Set(mid, bot, true);
        }
    }
    const int64_t r0 = std::max<int64_t>(top.y, clip.top);
    const int64_t r1 = std::min<int64_t>(bot.y, int64_t(clip.bottom) - 1);
    for (int64_t r = r0; r <= r1; ++r) {
        // The middle row itself still uses the upper edge; the lower one takes over from the next
        // row, as both give the same corner there.
        const bool low = split && r > mid.y;
        const Edge& le = (low && !midOnRight) ? leftLow : left;
        const Edge& re = (low && midOnRight) ? rightLow : right;
        const int64_t lx = le.X(r) >> 12, rx = re.X(r) >> 12;
        if (rx <= lx) continue;
        // Columns lx to rx - 1 are drawn, but the steps divide by one more than that. With lx = 9
        // and rx = 20, 11 pixels are drawn and span is 12.
        const int64_t span = rx - lx + 1;
        const int64_t lu = le.U(r), lv = le.V(r), ll = le.L(r);
        // Multiplies by a 12-bit reciprocal instead of dividing each difference: for a span of 12
        // it is 341.
        const int64_t su = ((re.U(r) - lu) * (4096 / span)) >> 12;
        const int64_t sv = ((re.V(r) - lv) * (4096 / span)) >> 12;
        const int64_t sl = ((re.L(r) - ll) * (4096 / span)) >> 12;
        const int64_t a = std::max<int64_t>(lx, clip.left), b = std::min<int64_t>(rx, clip.right);
        if (a >= b) continue;
        // Moves the start values past the columns clipped on the left, so the texture does not
        // shift with the clip rectangle.
        int64_t u = lu + (a - lx) * su, v = lv + (a - lx) * sv, l = ll + (a - lx) * sl;
        uint16_t* out = dst + r * screenWidth;
        for (int64_t x = a; x < b; ++x) {
            // Truncated steps can carry the coordinates slightly outside the texture, so both are
            // clamped before indexing.
            uint16_t t = tex[Clamp(v >> 12, 0, n - 1) * n + Clamp(u >> 12, 0, n - 1)];
            if (Grey) t = GraphicManager::greyTable[t & 0x7FFF];
            const uint8_t* lt = lightLevelTable[Clamp(l >> 12, 0, 31)];
            out[x] = uint16_t((lt[(t >> 10) & 31] << 10) | (lt[(t >> 5) & 31] << 5) | lt[t & 31]);
            u += su;
            v += sv;
            l += sl;
        }
    }
}
} // namespace

void DrawTexturedTriangle(uint16_t* destination, const uint16_t* texture, int sizeIndex, const LandVertex& a,
                          const LandVertex& b, const LandVertex& c, int lightA, int lightB, int lightC,
                          const ClipRect& clip) {
    Rasterise<false>(destination, texture, sizeIndex, a, b, c, lightA, lightB, lightC, clip);
}

void DrawTexturedTriangleGrey(uint16_t* destination, const uint16_t* texture, int sizeIndex, const LandVertex& a,
                              const LandVertex& b, const LandVertex& c, int lightA, int lightB, int lightC,
                              const ClipRect& clip) {
    Rasterise<true>(destination, texture, sizeIndex, a, b, c, lightA, lightB, lightC, clip);
}

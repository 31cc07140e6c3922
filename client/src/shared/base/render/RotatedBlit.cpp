/*
 * Draws art turned about its centre by looking up, for each target pixel, the art pixel that lands
 * there, so the turned picture has no holes. The public blits differ only in the mode they hand to
 * one shared loop, which clips, steps through the art in 16.16 fixed point and writes to the
 * current blit target. The sine and cosine tables it reads are filled by a static object at
 * program start. The bounds function uses the same tables to tell how much room a turned rectangle
 * needs.
 */
#include "render/RotatedBlit.h"

#include <algorithm>
#include <cmath>

#include "render/ArtBlit.h"
#include "render/BlendTables.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"

int32_t angleSin[256];
int32_t angleCos[256];

void BuildAngleTables() {
    for (int i = 0; i < 256; ++i) {
        const double a = i * 0.024543692606171875;
        angleSin[i] = int32_t(std::sin(a) * 65536.0);
        angleCos[i] = int32_t(std::cos(a) * 65536.0);
    }
}

// The factor is slightly above 1 / pi, so pi gives 128.003 and truncates to 128, not 127. Negative
// angles give negative steps: -pi / 2 is -64, which the blits mask to 192.
int RadiansToAngleIndex(float radians) { return int(double(radians) * 128.0 * 0.31831724770174946); }

namespace {
struct Init {
    Init() { BuildAngleTables(); }
} init;

enum class Mode { Opaque, Hued, Blended, HuedBlended };

// A hue outside the table falls back to entry 0 rather than reading past the end.
inline const uint16_t* HueColors(int hue) {
    return HueManager::hueTable[(hue >= 0 && hue < HueManager::kHueCount) ? hue : 0].colors;
}

// Each 5-bit channel is looked up by target level, then source level. Bit 15 of both pixels is
// dropped.
inline uint16_t Blend(uint16_t d, uint16_t s) {
    const uint16_t (*b)[32] = currentBlendTable;
    return uint16_t(((b[(d >> 10) & 31][(s >> 10) & 31] & 31) << 10) | ((b[(d >> 5) & 31][(s >> 5) & 31] & 31) << 5) |
                    (b[d & 31][s & 31] & 31));
}

// Arithmetic shift right by 16 (toward minus infinity).
inline int Shr16(int64_t v) { return int(v >> 16); }

void Rotated(Mode mode, const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip,
             int hue) {
    if (!art || !blitTargetPixels || src.right <= src.left || src.bottom <= src.top) return;
    const int w = art->width, h = art->height, cw = w / 2, ch = h / 2;
    const int64_t C = angleCos[angle & 0xFF], S = angleSin[angle & 0xFF];
    // The loops cover only the overlap of clip and destination, so no clip test is needed per
    // pixel; the clip itself has to lie within the target.
    const int y0 = std::max(clip.top, y), y1 = std::min(clip.bottom, y + (src.bottom - src.top));
    const int x0 = std::max(clip.left, x), x1 = std::min(clip.right, x + (src.right - src.left));
    if (x0 >= x1 || y0 >= y1) return;
    const uint16_t* H = HueColors(hue);
    for (int dyp = y0; dyp < y1; ++dyp) {
        const int64_t dy = int64_t(src.top + (dyp - y) - ch);
        // Starts from the clipped column x0, so columns cut off at the left still advance the
        // position in the art.
        int64_t dx = int64_t(src.left + (x0 - x) - cw);
        // Incremental 16.16 sums along the row: + C and + S per column.
        int64_t col = dx * C + dy * S;
        // At step 64 (C 0, S 65536) a target pixel 3 right of the centre gives col 0 and row 3, so
        // it shows the art pixel 3 above the centre: a clockwise quarter turn.
        int64_t row = dx * S - dy * C;
        uint16_t* out = blitTargetPixels + ptrdiff_t(dyp) * blitTargetPitch + x0;
        for (int dxp = x0; dxp < x1; ++dxp, col += C, row += S, ++out) {
            const int ax = cw + Shr16(col), ay = ch - Shr16(row);
            // Corners of the walked rectangle can map outside the art and leave the target as it
            // is.
            if (ax < 0 || ay < 0 || ax >= w || ay >= h) continue;
            uint16_t s = GetArtPixel(art, ax, ay);
            if (!s) continue;
            // Hued takes its shade from the grey level of the pixel, HuedBlended from the middle
            // 5-bit channel alone.
            switch (mode) {
            case Mode::Opaque: *out = s; break;
            case Mode::Hued: *out = H[greyLevelTable[s] & 31]; break;
            case Mode::Blended: *out = Blend(*out, s); break;
            case Mode::HuedBlended: *out = Blend(*out, H[(s >> 5) & 31]); break;
            }
        }
    }
}
} // namespace

void BlitArtRotated(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip) {
    Rotated(Mode::Opaque, art, src, x, y, angle, clip, 0);
}
void BlitArtRotatedHued(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip,
                        int hue) {
    Rotated(Mode::Hued, art, src, x, y, angle, clip, hue);
}
void BlitArtRotatedBlended(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip) {
    Rotated(Mode::Blended, art, src, x, y, angle, clip, 0);
}
void BlitArtRotatedHuedBlended(const ArtEntry* art, const ClipRect& src, int x, int y, int angle,
                               const ClipRect& clip, int hue) {
    Rotated(Mode::HuedBlended, art, src, x, y, angle, clip, hue);
}

void RotateRectBounds(int angle, ClipRect* rect) {
    if (!rect) return;
    const int64_t C = angleCos[angle & 0xFF], S = angleSin[angle & 0xFF];
    const int cx = rect->left + ((rect->right - rect->left) >> 1);
    const int cy = rect->top + ((rect->bottom - rect->top) >> 1);
    const int xs[4] = {rect->left, rect->right, rect->left, rect->right};
    const int ys[4] = {rect->top, rect->top, rect->bottom, rect->bottom};
    // Starts inside out so the first corner sets all four sides. A 10 x 4 rectangle at (0, 0)
    // turned by step 64 about (5, 2) gives left 3, top -3, right 7, bottom 7.
    ClipRect out{9999, 9999, -9999, -9999};
    for (int i = 0; i < 4; ++i) {
        const int64_t dx = xs[i] - cx, dy = ys[i] - cy;
        const int px = cx + Shr16(dx * C - dy * S), py = cy - Shr16(dy * C + dx * S);
        out.left = std::min(out.left, px);
        out.right = std::max(out.right, px);
        out.top = std::min(out.top, py);
        out.bottom = std::max(out.bottom, py);
    }
    *rect = out;
}

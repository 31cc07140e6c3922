/*
 * Darkens a repainted rectangle in place, in blocks of 64 x 48 pixels. For each block a buffer on
 * the stack is filled with the ambient darkness, ForEachLitSpan lowers it where light shapes
 * overlap, and WriteBlock scales the pixels by what is left. The coloured pass keeps three planes
 * so that a light can lift channels by different amounts. Because the pixels are both input and
 * output, the pass must run once per repaint: a second run would darken them again, or read 5-6-5
 * pixels as 5-5-5.
 */
#include "render/LightPass.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "render/DrawManager.h"
#include "render/LightLevels.h"
#include "render/LightTables.h"
#include "render/ViewRender.h"
#include "render/thelightthingie.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kBlockW = 64;
constexpr int kBlockH = 48;

// Goes up one level only: the direct parent is returned even if it has a parent of its own.
CObj* HolderOf(CObj* o) {
    if (o->IsDynamic()) {
        auto* d = static_cast<CDynamicObj*>(o);
        if (d->parent) return d->parent;
    }
    return o;
}

// An item more than 4 above the holder in the cell in front of it walls or roofs the light in.
bool LightBlocked(const CObj* holder) {
    const int fx = holder->locX + 1, fy = holder->locY + 1;
    for (CDrawItem* it = DrawCellHead(fx, fy); it; it = it->nextDraw) {
        // The list can hold entries located in other cells, so each one's own position is
        // compared.
        if (it->locX != fx || it->locY != fy) continue;
        // With the holder at z 10, an entry at 14 is ignored and one at 15 can block.
        if (it->z - holder->z <= 4) continue;
        if (it->IsMobile() || it->IsBigMobComponent() || it->IsHidden()) continue;
        if (it->IsLand() || !(it->GetTileFlags() & 0x4)) return true;
    }
    return false;
}

// These two ranges are also the ones LightColorCode maps to 1; here they make PlaceLight use shape
// 2 in the coloured pass.
bool ForcedBlueLamp(int g) { return (g >= 15874 && g <= 15883) || (g >= 14612 && g <= 14633); }

inline int Clamp31(int v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }

// The row is widened before the multiplication, so the offset is computed in pointer width.
uint16_t* PixelRow(int y, int x) { return backBufferBits + ptrdiff_t(y) * screenWidth + x; }

// Lights whose shape meets the block, with the part of the shape inside it.
template <class Apply>
void ForEachLitSpan(const ClipRect& block, bool colored, Apply apply) {
    for (CObj* o = CObjectManager::lightSources.head; o; o = LiveLink(o->lightLinks.next)) {
        LightPlacement pl;
        LightShape shape;
        if (!PlaceLight(o, colored, &pl, &shape)) continue;
        if (pl.holder->IsHidden() || !pl.holder->inDrawList || LightBlocked(pl.holder)) continue;
        const int x0 = std::max(block.left, pl.area.left), x1 = std::min(block.right, pl.area.right);
        const int y0 = std::max(block.top, pl.area.top), y1 = std::min(block.bottom, pl.area.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        const int code = colored ? LightColorCode(o->graphic) : 666;
        for (int y = y0; y < y1; ++y) {
            // Skips the shape's rows above the block and its columns to the left, so a shape
            // spanning several blocks continues without a seam.
            const uint8_t* src = shape.values + size_t(y - pl.area.top) * shape.width + (x0 - pl.area.left);
            apply(code, src, y - block.top, x0 - block.left, x1 - x0);
        }
    }
}

// One row of pixels darkened channel by channel: c (32 - k) / 32, the formula lightLevelTable
// holds, computed eight pixels at a time (the products stay below 1024, so 16 bits hold them).
void DarkenRow(uint16_t* px, const uint8_t* kr, const uint8_t* kg, const uint8_t* kb, int n, bool to565) {
    const int rs = to565 ? 11 : 10, gs = to565 ? 6 : 5;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), mask = _mm_set1_epi16(31), full = _mm_set1_epi16(32);
    const __m128i rsh = _mm_cvtsi32_si128(rs), gsh = _mm_cvtsi32_si128(gs);
    auto scale = [&](const uint8_t* k) {
        const __m128i k16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(k)), zero);
        return _mm_sub_epi16(full, k16);
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 10), mask), scale(kr + i)), 5);
        const __m128i g = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), mask), scale(kg + i)), 5);
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, mask), scale(kb + i)), 5);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r, rsh), _mm_sll_epi16(g, gsh)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), out);
    }
#endif
    // Finishes the last n % 8 pixels, or the whole row without SSE2. The table gives the same
    // values as the vector code, so no edge shows between them.
    for (; i < n; ++i) {
        const unsigned p = px[i];
        const unsigned r = lightLevelTable[kr[i]][(p >> 10) & 31];
        const unsigned g = lightLevelTable[kg[i]][(p >> 5) & 31];
        const unsigned bl = lightLevelTable[kb[i]][p & 31];
        px[i] = uint16_t(r << rs | g << gs | bl);
    }
}

// `dark` holds `planes` planes of kBlockW x kBlockH levels: one for every channel, or red,
// green and blue.
void WriteBlock(const ClipRect& b, const uint8_t* dark, int planes) {
    const int w = b.right - b.left;
    const bool to565 = CApp::use565 != 0;
    // With one plane the offset is 0, so all three channels read the same levels.
    const size_t g = planes == 3 ? size_t(kBlockW) * kBlockH : 0;
    for (int y = b.top; y < b.bottom; ++y) {
        // Rows in the buffer are kBlockW apart even when the block is narrower at the right edge.
        const uint8_t* lv = dark + (y - b.top) * kBlockW;
        DarkenRow(PixelRow(y, b.left), lv, lv + g, lv + 2 * g, w, to565);
    }
}

// Stops at 0 instead of wrapping: level 5 lowered by 8 gives 0, full light.
inline void Lower(uint8_t& level, int by) { level = uint8_t(level > by ? level - by : 0); }

// r, g and b are the texel's levels in the three planes.
void LightColoredTexel(uint8_t& r, uint8_t& g, uint8_t& b, int code, int v) {
    switch (code) {
    case 62: Lower(r, lightCurve8[v]), Lower(g, lightCurve8[v]), Lower(b, lightCurve8[v]); break;
    case 2: Lower(r, v / 2), Lower(g, v / 2), Lower(b, v); break;
    case 1: Lower(g, lightCurve16[v]); break;
    case 6: Lower(r, lightCurve24[v]), Lower(b, lightCurve16[v]); break;
    case 30: Lower(r, v), Lower(g, v / 2); break;
    case 31: Lower(r, lightCurve16[v]), Lower(g, lightCurve16[v] / 2); break;
    case 40: Lower(r, v); break;
    case 60: Lower(r, lightCurve16[v]), Lower(g, lightCurve16[v]); break;
    case 61: Lower(r, lightCurve8[v]), Lower(g, lightCurve8[v]); break;
    default: Lower(r, v), Lower(g, v), Lower(b, v); break;
    }
}

// The last column and row of blocks are cut to the rectangle: a width of 100 gives blocks of 64
// and 36.
template <class Block>
void ForEachBlock(const ClipRect& r, Block block) {
    for (int top = r.top; top < r.bottom; top += kBlockH)
        for (int left = r.left; left < r.right; left += kBlockW)
            block(ClipRect{left, top, std::min(left + kBlockW, r.right), std::min(top + kBlockH, r.bottom)});
}
} // namespace

// A personal level above the global one gives 0, not a negative level.
int AmbientDarkness() {
    if (pPlayerObject && pPlayerObject->IsDead()) return 0;
    return Clamp31(globalLightLevel - personalLightLevel);
}

// A light without a parent takes its shape id from its direction, a held one from its tile's
// quality. The position comes from the holder, so a carried light follows its carrier. out is
// filled only on success.
bool PlaceLight(CObj* light, bool colored, LightPlacement* out, LightShape* shape) {
    if (!light) return false;
    CObj* holder = HolderOf(light);
    int id = holder == light ? int(light->direction) : int(CObjectManager::ItemTile(light->graphic).quality);
    // Must come before the range check and the shape lookup, as it replaces the id.
    if (colored && ForcedBlueLamp(light->graphic)) id = 2;
    if (id >= kLightShapeCount || !thelightthingie::GetShape(id, shape)) return false;
    int x, y;
    if (!holder->IsMobile()) {
        x = holder->columnKey * 22 - viewScreenOffsetX;
        // Each z unit raises the light by 4 pixels. With diagonal 10, z 5 and no view offset, y is
        // 220 - 20 + 43 = 243; a shape 60 high then has its top at 243 - 30 - 22 = 191.
        y = holder->diagonal * 22 - holder->z * 4 - viewScreenOffsetY + 43;
    } else {
        const auto* m = static_cast<const CMobile*>(holder);
        y = holder->diagonal * 22 + (5 - m->drawZ) * 4 - viewScreenOffsetY;
        // The player's walking offset is kept apart from the mobile's own and is added, while
        // other mobiles' offsets are subtracted.
        if (holder == static_cast<CObj*>(pPlayerObject)) {
            x = holder->columnKey * 22 - viewScreenOffsetX + 1 + walkPixelOffsetX;
            y += walkPixelOffsetY;
        } else {
            x = holder->columnKey * 22 - m->pixelOffsetX - viewScreenOffsetX + 1;
            y -= m->pixelOffsetY;
        }
    }
    const int left = x - shape->width / 2, top = y - shape->height / 2 - 22;
    out->holder = holder;
    out->id = id;
    out->area = ClipRect{left, top, left + shape->width, top + shape->height};
    return true;
}

void DirtyLightArea(CObj* obj) {
    LightPlacement pl;
    LightShape shape;
    if (PlaceLight(obj, false, &pl, &shape)) DirtyRect(pl.area);
}

void MonochromeLightPass(const ClipRect& rect) {
    if (!backBufferBits || rect.left >= rect.right || rect.top >= rect.bottom) return;
    const uint8_t ambient = uint8_t(AmbientDarkness());
    ForEachBlock(rect, [&](const ClipRect& b) {
        uint8_t dark[kBlockW * kBlockH];
        std::fill(dark, dark + sizeof dark, ambient);
        // At ambient 0 there is nothing left to lift, so the light list is not walked.
        if (ambient != 0)
            ForEachLitSpan(b, false, [&](int, const uint8_t* src, int row, int col, int n) {
                uint8_t* d = dark + row * kBlockW + col;
                for (int i = 0; i < n; ++i) Lower(d[i], src[i]);
            });
        // Full light with a 5-5-5 buffer leaves every pixel as it is.
        if (ambient != 0 || CApp::use565) WriteBlock(b, dark, 1);
    });
}

void ColoredLightPass(const ClipRect& rect) {
    if (!backBufferBits || rect.left >= rect.right || rect.top >= rect.bottom) return;
    const uint8_t ambient = uint8_t(AmbientDarkness());
    ForEachBlock(rect, [&](const ClipRect& b) {
        constexpr int kPlane = kBlockW * kBlockH;
        uint8_t dark[kPlane * 3];
        std::fill(dark, dark + sizeof dark, ambient);
        if (ambient != 0)
            ForEachLitSpan(b, true, [&](int code, const uint8_t* src, int row, int col, int n) {
                uint8_t* d = dark + row * kBlockW + col;
                // Shape values are capped at 31 because they index the response curves.
                for (int i = 0; i < n; ++i)
                    LightColoredTexel(d[i], d[i + kPlane], d[i + 2 * kPlane], code, std::min<int>(src[i], 31));
            });
        // Even at full light a 5-6-5 target needs the write, since that is where the pixels are
        // converted.
        if (ambient != 0 || CApp::use565) WriteBlock(b, dark, 3);
    });
}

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

namespace {
constexpr int kBlockW = 64;
constexpr int kBlockH = 48;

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
        if (it->locX != fx || it->locY != fy) continue;
        if (it->z - holder->z <= 4) continue;
        if (it->IsMobile() || it->IsBigMobComponent() || it->IsHidden()) continue;
        if (it->IsLand() || !(it->GetTileFlags() & 0x4)) return true;
    }
    return false;
}

bool ForcedBlueLamp(int g) { return (g >= 15874 && g <= 15883) || (g >= 14612 && g <= 14633); }

inline int Clamp31(int v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }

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
            const uint8_t* src = shape.values + size_t(y - pl.area.top) * shape.width + (x0 - pl.area.left);
            apply(code, src, y - block.top, x0 - block.left, x1 - x0);
        }
    }
}

void WriteMono(const ClipRect& b, const uint8_t* dark) {
    const int w = b.right - b.left;
    const bool to565 = CApp::use565 != 0;
    for (int y = b.top; y < b.bottom; ++y) {
        uint16_t* px = PixelRow(y, b.left);
        const uint8_t* lv = dark + (y - b.top) * kBlockW;
        for (int i = 0; i < w; ++i) {
            const uint8_t* t = lightLevelTable[lv[i]];
            const unsigned p = px[i];
            const unsigned r = t[(p >> 10) & 31], g = t[(p >> 5) & 31], bl = t[p & 31];
            px[i] = uint16_t(to565 ? (r << 11 | g << 6 | bl) : (r << 10 | g << 5 | bl));
        }
    }
}

void WriteColored(const ClipRect& b, const uint8_t* dark) {
    const int w = b.right - b.left;
    const bool to565 = CApp::use565 != 0;
    for (int y = b.top; y < b.bottom; ++y) {
        uint16_t* px = PixelRow(y, b.left);
        const uint8_t* lv = dark + (y - b.top) * kBlockW * 3;
        for (int i = 0; i < w; ++i, lv += 3) {
            const unsigned p = px[i];
            const unsigned r = lightLevelTable[lv[0]][(p >> 10) & 31];
            const unsigned g = lightLevelTable[lv[1]][(p >> 5) & 31];
            const unsigned bl = lightLevelTable[lv[2]][p & 31];
            px[i] = uint16_t(to565 ? (r << 11 | g << 6 | bl) : (r << 10 | g << 5 | bl));
        }
    }
}

inline void Lower(uint8_t& level, int by) { level = uint8_t(level > by ? level - by : 0); }

void LightColoredTexel(uint8_t* l, int code, int v) {
    switch (code) {
    case 62: Lower(l[0], lightCurve8[v]), Lower(l[1], lightCurve8[v]), Lower(l[2], lightCurve8[v]); break;
    case 2: Lower(l[0], v / 2), Lower(l[1], v / 2), Lower(l[2], v); break;
    case 1: Lower(l[1], lightCurve16[v]); break;
    case 6: Lower(l[0], lightCurve24[v]), Lower(l[2], lightCurve16[v]); break;
    case 30: Lower(l[0], v), Lower(l[1], v / 2); break;
    case 31: Lower(l[0], lightCurve16[v]), Lower(l[1], lightCurve16[v] / 2); break;
    case 40: Lower(l[0], v); break;
    case 60: Lower(l[0], lightCurve16[v]), Lower(l[1], lightCurve16[v]); break;
    case 61: Lower(l[0], lightCurve8[v]), Lower(l[1], lightCurve8[v]); break;
    default: Lower(l[0], v), Lower(l[1], v), Lower(l[2], v); break;
    }
}

template <class Block>
void ForEachBlock(const ClipRect& r, Block block) {
    for (int top = r.top; top < r.bottom; top += kBlockH)
        for (int left = r.left; left < r.right; left += kBlockW)
            block(ClipRect{left, top, std::min(left + kBlockW, r.right), std::min(top + kBlockH, r.bottom)});
}
} // namespace

int AmbientDarkness() {
    if (pPlayerObject && pPlayerObject->IsDead()) return 0;
    return Clamp31(globalLightLevel - personalLightLevel);
}

bool PlaceLight(CObj* light, bool colored, LightPlacement* out, LightShape* shape) {
    if (!light) return false;
    CObj* holder = HolderOf(light);
    int id = holder == light ? int(light->direction) : int(CObjectManager::ItemTile(light->graphic).quality);
    if (colored && ForcedBlueLamp(light->graphic)) id = 2;
    if (id >= kLightShapeCount || !thelightthingie::GetShape(id, shape)) return false;
    int x, y;
    if (!holder->IsMobile()) {
        x = holder->columnKey * 22 - viewScreenOffsetX;
        y = holder->diagonal * 22 - holder->z * 4 - viewScreenOffsetY + 43;
    } else {
        const auto* m = static_cast<const CMobile*>(holder);
        y = holder->diagonal * 22 + (5 - m->drawZ) * 4 - viewScreenOffsetY;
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
        if (ambient != 0)
            ForEachLitSpan(b, false, [&](int, const uint8_t* src, int row, int col, int n) {
                uint8_t* d = dark + row * kBlockW + col;
                for (int i = 0; i < n; ++i) Lower(d[i], src[i]);
            });
        // Full light with a 5-5-5 buffer leaves every pixel as it is.
        if (ambient != 0 || CApp::use565) WriteMono(b, dark);
    });
}

void ColoredLightPass(const ClipRect& rect) {
    if (!backBufferBits || rect.left >= rect.right || rect.top >= rect.bottom) return;
    const uint8_t ambient = uint8_t(AmbientDarkness());
    ForEachBlock(rect, [&](const ClipRect& b) {
        uint8_t dark[kBlockW * kBlockH * 3];
        std::fill(dark, dark + sizeof dark, ambient);
        if (ambient != 0)
            ForEachLitSpan(b, true, [&](int code, const uint8_t* src, int row, int col, int n) {
                uint8_t* d = dark + (row * kBlockW + col) * 3;
                for (int i = 0; i < n; ++i, d += 3) LightColoredTexel(d, code, std::min<int>(src[i], 31));
            });
        if (ambient != 0 || CApp::use565) WriteColored(b, dark);
    });
}

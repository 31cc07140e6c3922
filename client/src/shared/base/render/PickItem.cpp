// The pointer's item: the draw order run backwards, each candidate tested by its own picture.
#include "render/PickItem.h"

#include <cstdlib>

#include "core/CApp.h"
#include "render/ArtBlit.h"
#include "render/CircleTrans.h"
#include "render/DrawManager.h"
#include "render/FigureDraw.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {
// A drawOrder entry packs a cell offset, column in the low 6 bits and row above them, and both
// wrap round the 64 x 64 table. Entry 130 is the cell 2 rows and 2 columns past the table base.
CDrawItem* CellOf(int n) {
    const int off = DrawManager::drawOrder[n];
    return DrawMapThingie::table[(DrawManager::tableBaseY + (off >> 6)) & 63][(DrawManager::tableBaseX + (off & 63)) & 63];
}
bool Inside(const ClipRect& r, int wx, int wy) { return r.left <= wx && wx < r.right && r.top <= wy && wy < r.bottom; }

bool ObjectHit(CObj* o, int wx, int wy) {
    if (CApp::useCircleTrans && CircleTrans::Covers(o)) return false;
    if (o->IsCorpse()) return HitTestCorpseAt(static_cast<CCorpse*>(o), wx, wy);
    if (o->IsPlayer() || o->IsMobile()) return HitTestMobileAt(static_cast<CMobile*>(o), wx, wy);
    // Past the corpse and mobile cases, these graphics are not hit whatever their art holds, so
    // the search goes on behind them.
    if (o->graphic == 1 || (o->graphic >= 8600 && o->graphic <= 8610)) return false;
    const ArtEntry* art = o->GetArtEntry();
    if (CApp::censorFlesh && o->IsFlesh()) art = GetArt(kCensoredFleshArt);
    // Offsets as unsigned 16-bit values, as the pixel lookup takes them.
    const int u = uint16_t(wx - o->screenRect.left), v = uint16_t(wy - o->screenRect.top);
    if (!art) return LandDiamondHit(u, v);
    if (GetArtPixel(art, u, v) != 0) return true;
    // The second copy of a doubled item lies 5 pixels right and down, so the point is moved back
    // by 5 to look it up. A u of 3 wraps to 65534.
    return o->IsDrawnDoubled() && GetArtPixel(art, uint16_t(u - 5), uint16_t(v - 5)) != 0;
}
} // namespace

// The 16-bit casts turn a negative offset into a large one, which fails the upper bounds. The
// centre (22, 22) gives 44 and 43 and hits, while the corner (0, 0) gives 0 and misses.
bool LandDiamondHit(int u, int v) {
    u = uint16_t(u);
    v = uint16_t(v);
    return 20 < u + v && u + v < 66 && 20 < v - u + 43 && v - u + 43 < 66;
}

// Both the cells and each cell's list are walked from the end, so the first hit is the item drawn
// last.
CDrawItem* FindDrawItemAt(int x, int y, bool skipLand) {
    const int wx = x + viewScreenOffsetX, wy = y + viewScreenOffsetY;
    for (int n = DrawManager::drawOrderCount - 1; n >= 0; --n) {
        CDrawItem* tail = CellOf(n);
        while (tail && tail->nextDraw) tail = tail->nextDraw;
        for (CDrawItem* item = tail; item; item = item->prevDraw) {
            if (!Inside(item->screenRect, wx, wy)) continue;
            if (item->IsHidden() || item->IsBigMobComponent() || item->IsMissile()) continue;
            if (item->IsLand()) {
                // IsHidden lets a stretched tile through while one of its triangles still shows;
                // here the tile's own z decides as well.
                if (skipLand || (DrawManager::clipRoofs && item->z > DrawManager::roofClipZ)) continue;
                if (LandDiamondHit(wx - item->screenRect.left, wy - item->screenRect.top)) return item;
            } else if (item->IsObject()) {
                auto* o = dynamic_cast<CObj*>(item);
                if (o && ObjectHit(o, wx, wy)) return item;
            }
        }
    }
    return nullptr;
}

// Distance is |dx| + |dy| to the rectangle's centre. The strict comparison keeps the first tile
// found on a tie, and IsHidden is not asked.
CDrawItem* FindLandTileAt(int x, int y) {
    const int wx = x + viewScreenOffsetX, wy = y + viewScreenOffsetY;
    CDrawItem* best = nullptr;
    int bound = 9999;
    // Plain division would round -3 / 2 to -1; this gives -2, so centres keep the same rounding on
    // both sides of zero.
    auto half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }; // toward minus infinity
    for (int n = DrawManager::drawOrderCount - 1; n >= 0; --n)
        for (CDrawItem* item = CellOf(n); item; item = item->nextDraw) {
            if (!item->IsLand() || !Inside(item->screenRect, wx, wy)) continue;
            const ClipRect& r = item->screenRect;
            const int d = std::abs(wx - half(r.left + r.right)) + std::abs(wy - half(r.top + r.bottom));
            if (d < bound) {
                bound = d;
                best = item;
            }
        }
    return best;
}

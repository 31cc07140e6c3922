// Roof and level clipping: what stands above the player's ceiling or roof is not drawn, and
// mobiles under roofs the player is not under stay hidden.
#include "render/RoofClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/CApp.h"
#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

// Counts calls of UpdateRoofClipLevel, including those that return early for want of a listed
// player.
int roofClipUpdates = 0;

// Inclusive graphic ranges, each treated by FoliageHidden as the pieces of one plant. The {0, 0}
// row ends the search, so new ranges go before it.
const int32_t DrawManager::foliageRanges[][2] = {{3397, 3404}, {3405, 3411}, {3420, 3426}, {3427, 3433}, {3443, 3449},
                                                 {3450, 3455}, {3463, 3467}, {3468, 3472}, {4798, 4807}, {0, 0}};

namespace {
// Tile flag masks. kNever hides an object outright, and kFlag4 keeps an item from setting the clip
// level.
constexpr uint32_t kRoof = 0x10000000, kSurface = 0x200, kFoliage = 0x20000, kNever = 0x10000, kFlag4 = 0x4;

CDrawItem* Cell(int x, int y) { return DrawCellHead(x, y); }

// Edges are half-open, so rectangles that merely touch do not overlap.
bool Overlap(const ClipRect& a, const ClipRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Land earlier in the item's cell list at or above (orAbove) / above the level clip.
bool LandBelowClipped(const CDrawItem* item, bool atLevel) {
    // Objects pass atLevel true and count land exactly at roofClipZ; mobiles pass false and need
    // land above it.
    for (const CDrawItem* p = item->prevDraw; p; p = p->prevDraw)
        if (p->IsLand() && (atLevel ? p->z >= DrawManager::roofClipZ : p->z > DrawManager::roofClipZ)) return true;
    return false;
}
} // namespace

bool LandTileHidden(const CDrawItem* land) {
    if (!land->inDrawList) return true;
    if (!DrawManager::clipRoofs) return false;
    if (land->IsStretchedLand()) {
        // Each triangle is cut on its own; the tile is gone when both are.
        const auto* s = static_cast<const CStretchedLandTile*>(land);
        // One triangle whose top corner is at or below the clip keeps the tile visible, and so
        // does a corner index outside 0 to 3.
        for (int i = 0; i < 2; ++i) {
            const int top = s->triangleTop[i];
            if (top < 0 || top > 3 || s->cornerZ[top] <= DrawManager::roofClipZ) return false;
        }
        return true;
    }
    return land->z > DrawManager::roofClipZ;
}

bool CLandTile::IsHidden() const { return LandTileHidden(this); }
bool CStretchedLandTile::IsHidden() const { return LandTileHidden(this); }
bool CObj::IsHidden() const { return ObjectHidden(this); }
bool CMobile::IsHidden() const { return MobileHidden(this); }

bool FoliageHidden(const CObj* obj) {
    // Outside the recheck pass of UpdateRoofClipLevel the stored answer is returned, so drawing
    // and picking agree between updates and the list below is not walked per query.
    if (!DrawManager::foliageRecheck) return obj->foliageHidden != 0;
    obj->foliageHidden = 0;
    const CPlayerMobile* player = pPlayerObject;
    if (!player) return false;
    const int32_t* range = nullptr;
    for (const auto& r : DrawManager::foliageRanges) {
        if (r[0] == 0) break;
        if (obj->graphic >= r[0] && obj->graphic <= r[1]) {
            range = r;
            break;
        }
    }
    const int playerSum = player->locX + player->locY;
    bool hidden = false;
    if (!range) {
        // A graphic outside the ranges is judged alone: it hides when its picture overlaps the
        // player's and its larger x + y puts it in front.
        hidden = Overlap(player->screenRect, obj->screenRect) && playerSum < obj->locX + obj->locY;
    } else {
        const MapPoint here{obj->locX, obj->locY, obj->z};
        // One overlapping piece hides the whole plant, so each piece looks through the overhead
        // items for such a partner. The object can be its own partner, with distance and graphic
        // difference both 0.
        for (CObj* o = CObjectManager::overheadItems.head; o && !hidden; o = LiveLink(o->overheadLinks.next)) {
            if (o->graphic < range[0] || o->graphic > range[1]) continue;
            if (!Overlap(o->screenRect, player->screenRect)) continue;
            const MapPoint there{o->locX, o->locY, o->z};
            // Pieces of one plant stand as far apart as their graphics differ: 3397 and 3399
            // belong together only at a distance of 2. The x + y test below then keeps them on one
            // diagonal.
            if (MapManager::GetDistance(there, here) != std::abs(int(o->graphic) - int(obj->graphic))) continue;
            if (playerSum < o->locX + o->locY && o->locX + o->locY == obj->locX + obj->locY) hidden = true;
        }
    }
    obj->foliageHidden = hidden ? 1 : 0;
    return hidden;
}

bool ObjectHidden(const CObj* obj) {
    if (!obj->inDrawList || !pPlayerObject) return true;
    if (DrawManager::clipRoofs && (LandBelowClipped(obj, true) || obj->z >= DrawManager::roofClipZ)) return true;
    const uint32_t flags = obj->GetTileFlags();
    // Once a level is set, roof pieces go whatever their z, so a low eave does not stay behind
    // when the rest of the roof is cut.
    if ((flags & kRoof) && DrawManager::roofClipLevel != 127) return true;
    if (obj->z >= DrawManager::roofClipLevel) return true;
    if (flags & kNever) return true;
    if (flags & kFoliage) return FoliageHidden(obj);
    return false;
}

bool MobileHidden(const CMobile* m) {
    if (!m->inDrawList) return true;
    if (m->z >= DrawManager::roofClipLevel) return true;
    if (DrawManager::clipRoofs && LandBelowClipped(m, false)) return true;
    // Cover has to start 20 above the feet: a mobile at z 0 is covered by a roof or surface piece
    // at z 20, not by one at 19.
    const int t = m->z + 20;
    static const int kCells[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    for (const auto& c : kCells) {
        bool covered = false;
        for (CDrawItem* i = Cell(m->locX + c[0], m->locY + c[1]); i && !covered; i = i->nextDraw) {
            if (i->z < t || i->IsMobile() || i->IsLand() || i->IsBigMobComponent()) continue;
            if ((i->GetTileFlags() & (kRoof | kSurface)) == 0) continue;
            // Cover that is itself clipped away does not count, so a mobile sharing the player's
            // cut-open building stays visible.
            covered = !i->IsHidden();
        }
        // One uncovered cell of the five is enough to show the mobile.
        if (!covered) return false;
    }
    return true;
}

int FloodRoofLevel(int lowest, int x, int y, int referenceZ) {
    // The mark is set before the cell is examined, which stops the recursion from circling.
    // Indices wrap at 64, so at most 4096 cells are entered. The caller has to clear the table
    // before a new flood.
    uint8_t& mark = DrawManager::roofVisited[y & 63][x & 63];
    if (mark) return lowest;
    mark = 1;
    for (CDrawItem* i = Cell(x, y); i; i = i->nextDraw) {
        if (!i->IsObject() || i->IsMobile()) continue;
        const auto* o = dynamic_cast<const CObj*>(i);
        if (!o || !(CObjectManager::ItemTile(o->EffectiveGraphic()).flags & kRoof)) continue;
        // The height is compared with the neighbouring piece, not the starting one, so a slope of
        // 20, 26, 32 is followed in full. A piece too far off is passed over for another in the
        // same cell.
        if (std::abs(o->z - referenceZ) > 6) continue;
        int m = std::min(lowest, int(o->z));
        m = FloodRoofLevel(m, x - 1, y, o->z);
        m = FloodRoofLevel(m, x + 1, y, o->z);
        m = FloodRoofLevel(m, x, y - 1, o->z);
        m = FloodRoofLevel(m, x, y + 1, o->z);
        return m;
    }
    return lowest;
}

// Finds a ceiling over the player's cell, then a roof over the next cell down the diagonal,
// rechecks foliage against that level and only then fixes the final one. 127 stands for no
// clipping.
void UpdateRoofClipLevel() {
    ++roofClipUpdates;
    const int oldLevel = DrawManager::roofClipLevel, oldFlood = DrawManager::roofFloodLevel;
    DrawManager::roofClipLevel = 127;
    DrawManager::roofFloodLevel = 127;
    CPlayerMobile* player = pPlayerObject;
    // Without a listed player both levels stay at 127 and nothing is dirtied.
    if (!player || !player->inDrawList) return;
    const int x = player->locX, y = player->locY, pz = player->z;
    for (CDrawItem* i = Cell(x, y); i; i = i->nextDraw) {
        if (i->IsLand() || i->IsMobile()) continue;
        const uint32_t f = i->GetTileFlags();
        // With the player at z 0 an item counts from z 15 up, and the lowest such item wins. Roof
        // pieces without the surface flag are left to the second pass.
        if (i->z < DrawManager::roofClipLevel && i->z > pz + 14 && !(f & (kFoliage | kFlag4)) &&
            (!(f & kRoof) || (f & kSurface)))
            DrawManager::roofClipLevel = i->z;
    }
    // With no roof found below, the flood level equals the ceiling.
    DrawManager::roofFloodLevel = DrawManager::roofClipLevel;
    for (CDrawItem* i = Cell(x + 1, y + 1); i; i = i->nextDraw) {
        if (i->IsLand() || i->IsMobile()) continue;
        const uint32_t f = i->GetTileFlags();
        if (i->z < DrawManager::roofClipLevel && i->z > pz + 14 && (f & kRoof) && !(f & (kSurface | kFlag4))) {
            DrawManager::roofClipLevel = i->z;
            // Marks from an earlier flood would stop this one at its first cell.
            std::memset(DrawManager::roofVisited, 0, sizeof DrawManager::roofVisited);
            DrawManager::roofFloodLevel = FloodRoofLevel(i->z, i->locX, i->locY, i->z);
        }
    }
    // While this is set, IsHidden computes foliage afresh and stores the result; it has to be
    // cleared after the loop so that later queries use the stored answers.
    DrawManager::foliageRecheck = 1;
    for (CObj* o = CObjectManager::overheadItems.head; o; o = LiveLink(o->overheadLinks.next)) {
        if (!o->inDrawList) continue;
        const bool before = o->foliageHidden != 0;
        if (o->IsHidden() != before) {
            const ClipRect& r = o->screenRect;
            // screenRect is in world pixels and DirtyRect takes view pixels.
            const ClipRect v{r.left - viewScreenOffsetX, r.top - viewScreenOffsetY, r.right - viewScreenOffsetX,
                             r.bottom - viewScreenOffsetY};
            DirtyRect(&v);
        }
    }
    DrawManager::foliageRecheck = 0;
    // The floor of pz + 16 keeps the player's own height below the level. For a player at z 0
    // under a roof piece at 40 whose flood reaches down to 20, the result is 20; a flood down to
    // 10 would give 16.
    DrawManager::roofClipLevel = std::max(DrawManager::roofFloodLevel, pz + 16);
    if (DrawManager::roofClipLevel != oldLevel || DrawManager::roofFloodLevel != oldFlood) DirtyWholeView();
}

// The walking rules: which cell a step can enter and at which altitude.
#include "world/PlayerWalkSteps.h"

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint32_t kImpassable = 0x40;
constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kClimbable = 0x400;
constexpr uint32_t kDoor = 0x20000000;

bool offsetBoxShown = false;

int ShiftHalf(int v) { return v >> 1; } // rounds toward minus infinity

bool IsGhostGraphic(int g) { return g == 1682 || g == 1781 || g == 1782 || g == 2118 || g == 2163; }

bool SkippedLand(int g) { return g == 2 || (g >= 430 && g <= 437) || g == 475; }

// Land altitudes: a flat tile answers its z; a stretched one its centre, its lowest corner and
// the edge point toward a direction (the tiles' own overrides).
int LandTopZ(const CDrawItem* item) { return item->GetTopZ(); }
int LandBottomZ(const CDrawItem* item) { return item->GetBottomZ(); }
int LandZToward(const CDrawItem* item, int dir) { return item->GetZToward(dir); }

// Bottom first, then height, so CanStepTo can go through a cell from below upward.
bool CompareObstacles(const Obstacle& a, const Obstacle& b) {
    if (a.bottom != b.bottom) return a.bottom < b.bottom;
    return a.height < b.height;
}
}  // namespace

// True when corners 0 and 2 differ no more than 1 and 3 do; the centre is then taken on that
// flatter diagonal. Corners 0, 10, 0, 0 give true and a centre of 0.
bool LandSplit(const int8_t* c) { return std::abs(c[1] - c[3]) >= std::abs(c[0] - c[2]); }

int GetZVal(const int8_t* c, bool split, int offset, int dir) {
    const int centre = split ? ShiftHalf(c[0] + c[2]) : ShiftHalf(c[1] + c[3]);
    if (offset < 0 || offset > 2) {
        if (!offsetBoxShown) {
            offsetBoxShown = true;
            ShowErrorBox("Someone tried to call GetZVal with theOffset not between 0 and 2", "Bugger", 0);
        }
        return centre;
    }
    if (offset == 0) return centre;
    if (dir < 0 || dir > 7) {
        ShowErrorBox("Someone tried to call GetZVal with theDir not between 0 and 7", "Bugger", 0);
        return centre;
    }
    // Odd directions point at a corner (1 at c[1], 7 at c[0]), even ones at the middle of an edge
    // (0 between c[0] and c[1], 6 between c[3] and c[0]). Offset 1 lies halfway from the centre to
    // that point.
    const int edge = (dir & 1) ? c[(dir / 2 + 1) & 3] : ShiftHalf(c[dir / 2] + c[(dir / 2 + 1) & 3]);
    return offset == 2 ? edge : ShiftHalf(centre + edge);
}

int ObjectTopZ(const CObj* obj) {
    const int height = obj->GetHeight();
    if (obj->GetTileFlags() & kClimbable) return obj->z + height / 2; // halved toward zero
    return obj->z + height;
}

bool IsPlayerGhost() {
    const CPlayerMobile* p = pPlayerObject;
    return p && (p->IsDead() || p->graphic == 987);
}

// Flag 1 blocks, 2 can be stood on, 4 can be climbed. Goes from the top item down and stops when
// the list is full. The result is unsorted.
int GetCellObstacles(Obstacle* list, int capacity, int x, int y, bool ghost) {
    int n = 0;
    for (CDrawItem* item = GetTopDrawItemInCell(x, y); item && n < capacity; item = LiveLink(item->prevDraw)) {
        if (item->IsMissile()) continue;
        if (item->IsLand()) {
            const int g = item->IsStretchedLand() ? static_cast<CStretchedLandTile*>(item)->graphic
                                                  : static_cast<CLandTile*>(item)->graphic;
            if (SkippedLand(g)) continue;
            Obstacle& o = list[n++];
            // Passable land is all three at once, impassable land only blocks.
            o.flags = (CObjectManager::LandTile(g).flags & kImpassable) ? 1 : 7;
            o.bottom = int16_t(LandBottomZ(item));
            o.top = int16_t(LandTopZ(item));
            o.height = int16_t(o.top - o.bottom);
            o.object = item;
            continue;
        }
        if (!item->IsObject() || item->IsMobile()) continue;
        const auto* obj = static_cast<const CObj*>(item);
        const uint32_t tf = item->GetTileFlags();
        int flags = 0;
        // A surface blocks as well as carries, since nobody can pass up through it. Being
        // impassable takes away the standing and climbing bits.
        if (tf & (kImpassable | kSurface)) flags |= 1;
        if (!(tf & kImpassable)) {
            if (tf & kSurface) flags |= 2;
            if (tf & kClimbable) flags |= 4;
        }
        // A ghost passes these, but only the blocking bit goes; a surface among them can still be
        // stood on.
        if (ghost && (IsGhostGraphic(obj->graphic) || (obj->IsDynamic() && obj->CanPickUp()) || (tf & kDoor)))
            flags &= ~1;
        if (!flags) continue;
        Obstacle& o = list[n++];
        o.flags = int16_t(flags);
        o.bottom = obj->z;
        o.top = int16_t(ObjectTopZ(obj));
        // The full height, while top is only halfway up for a climbable item, so bottom + height
        // can lie above top.
        o.height = int16_t(obj->GetHeight());
        o.object = item;
    }
    const CPlayerMobile* player = pPlayerObject;
    // Other mobiles stand in the way, as blocks 16 high, only while the player's stamina is not
    // full. Ghosts pass them at any time.
    if (!ghost && player && player->stamina != player->maxStamina) {
        for (CMobile* m = CObjectManager::mobiles.head; m && n < capacity; m = LiveLink(m->mobileLinks.next)) {
            if (m == player || m->locX != x || m->locY != y) continue;
            Obstacle& o = list[n++];
            o.flags = 1;
            o.bottom = m->z;
            o.top = int16_t(m->z + 16);
            o.height = 16;
            o.object = m;
        }
    }
    return n;
}

void GetStepSourceRange(int& low, int& high, int x, int y, int z, int dir, bool ghost) {
    const int d = dir & 7;
    // x and y are the cell being entered; the range comes from the cell one step back.
    const int sx = x - directionOffsetX[d], sy = y - directionOffsetY[d];
    Obstacle list[kMaxObstacles];
    const int n = GetCellObstacles(list, kMaxObstacles, sx, sy, ghost);
    low = -128;
    high = z;
    for (int i = 0; i < n; ++i) {
        const Obstacle& o = list[i];
        // Land counts with its altitude at the edge being crossed, so a slope rising that way also
        // raises the reach.
        if (o.object && o.object->IsLand() && o.top <= z) {
            const int toward = LandZToward(o.object, d);
            low = std::max(low, toward);
            high = std::max(high, toward);
            continue;
        }
        if ((o.flags & 1) && o.top <= z) low = std::max(low, int(o.top));
        // Standing on a climbable item opens up its whole height. For one at z 0 with height 10
        // the top is 5: from there high becomes 10 and low falls back to 0.
        if ((o.flags & 4) && o.top == z) {
            high = std::max(high, o.bottom + o.height);
            low = std::min(low, int(o.bottom));
        }
    }
    // Two more units can be stepped up without any stairs.
    high += 2;
}

bool CanStepTo(int x, int y, int z, int dir, int& newZ) {
    const bool ghost = IsPlayerGhost();
    int low = 0, high = 0;
    GetStepSourceRange(low, high, x, y, z, dir, ghost);

    Obstacle list[kMaxObstacles];
    // One slot is kept free for the end marker.
    int n = GetCellObstacles(list, kMaxObstacles - 1, x, y, ghost);
    std::sort(list, list + n, CompareObstacles);
    list[n++] = Obstacle{1, 128, 128, 128, nullptr}; // the end marker: a ceiling nothing passes

    if (z < low) z = low;
    int floor = low, prevTop = -128, best = 1000000;
    newZ = -128;
    for (int e = 0; e < n; ++e) {
        const Obstacle& E = list[e];
        if (!(E.flags & 1)) continue;
        // A gap of at least 16 is needed between the highest top so far and the next blocker. On
        // flat land at 0 the marker at 128 provides it, and the land below becomes the candidate.
        if (E.bottom - floor >= 16) {
            for (int s = e - 1; s >= 0; --s) {
                // Surfaces covered by a higher top already passed are left out, as are those
                // without 16 units of room above them.
                const Obstacle& S = list[s];
                if (!(S.flags & 6) || S.top < prevTop || E.bottom - S.top < 16) continue;
                // A surface within reach of its top, a climbable entry of its bottom.
                const bool reachable = ((S.flags & 2) && S.top <= high) || ((S.flags & 4) && S.bottom <= high);
                if (!reachable) continue;
                const int distance = std::abs(z - S.top);
                // The surface nearest to the starting altitude wins; at equal distance the one
                // found first stays.
                if (distance < best) {
                    best = distance;
                    newZ = S.top;
                }
            }
        }
        // Raised only after the gap below E has been tested, so that E becomes the floor for the
        // next blocker.
        floor = std::max(floor, int(E.top));
        prevTop = std::max(prevTop, int(E.top));
    }
    // -128 stands for no landing place.
    return newZ != -128;
}

/*
 * Draws one land cell, either as a flat 44 by 44 picture or as two lit, textured triangles that
 * follow its corner heights. Init stores the land id, the location and, for a stretched cell, what
 * follows from the heights: the corner light, the split into triangles and the highest corner of
 * each. CalcScreenRect works from columnKey and diagonal and gives a rectangle in world pixels;
 * DrawClip subtracts the view offset to reach the screen. Corners run top, right, bottom, left,
 * and the light, split and vertex tables rely on that order.
 */
#include "render/CLandTile.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "render/DrawManager.h"
#include "render/LandBlit.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"
#include "world/PlayerWalkSteps.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace {
bool PlayerIsDead() { return pPlayerObject && pPlayerObject->IsDead(); }
} // namespace

// ------------------------------------------------------------------ flat tiles

void CLandTile::SetLocation(const LandLocation& l) {
    locX = l.x;
    locY = l.y;
    z = l.z;
}

void CLandTile::Init(int landId, const LandLocation& location) {
    graphic = uint16_t(landId);
    SetLocation(location);
}

// Each step of z lifts the picture 4 pixels: with diagonal 10 and z 5 the top is 220 - 20 = 200
// and the bottom 244.
void CLandTile::CalcScreenRect() {
    screenRect.top = diagonal * 22 - z * 4;
    screenRect.bottom = screenRect.top + 44;
    screenRect.left = columnKey * 22 - 22;
    screenRect.right = screenRect.left + 44;
}

void CLandTile::DrawClip(const ClipRect& rect) {
    if (graphic == 2) return; // the "no draw" land
    const int x = screenRect.left - viewScreenOffsetX, y = screenRect.top - viewScreenOffsetY;
    if (PlayerIsDead()) BlitLandTileGrey(graphic, x, y, rect);
    else BlitLandTile(graphic, x, y, rect);
}

// The tile must leave its draw list before it is pooled or deleted, or the list would keep a
// dangling pointer. The caller must not use it afterwards.
void CLandTile::Release() {
    if (inDrawList) RemoveFromDrawList();
    if (pooled) ReturnLandTile(this);
    else delete this;
}

// ------------------------------------------------------------------ stretched tiles

int CStretchedLandTile::GetTopZ() const { return GetZVal(cornerZ, LandSplit(cornerZ), 0, 0); }

int CStretchedLandTile::GetBottomZ() const {
    return std::min(std::min(cornerZ[0], cornerZ[1]), std::min(cornerZ[2], cornerZ[3]));
}

// Only the low three bits of the direction count, so 9 reads as 1.
int CStretchedLandTile::GetZToward(int direction) const {
    return GetZVal(cornerZ, LandSplit(cornerZ), 2, direction & 7);
}

void CStretchedLandTile::SetLocation(const LandLocation& l) {
    locX = l.x;
    locY = l.y;
    z = l.z;
}

void CStretchedLandTile::Init(int landId, const LandLocation& location, const int8_t corners[4]) {
    int8_t around[3][3][4];
    MapManager::GetCornerHeightsAround(location.x, location.y, around);
    Init(landId, location, corners, around);
}

void CStretchedLandTile::Init(int landId, const LandLocation& location, const int8_t corners[4],
                              const int8_t around[3][3][4]) {
    graphic = uint16_t(landId);
    SetLocation(location);
    for (int i = 0; i < 4; ++i) cornerZ[i] = corners[i];
    // A bottom corner 11 or more above the top one is raised at least 44 pixels, which cancels the
    // 44 rows between them; DrawClip then skips the cell.
    backFacing = cornerZ[2] >= cornerZ[0] + 11 ? 1 : 0;

    // Normals of the 3 x 3 cells around, from their corner heights (the third component is
    // always 968).
    int nx[3][3], ny[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int8_t* a = around[j][i];
            nx[j][i] = 88 * (a[3] - a[1]);
            ny[j][i] = 88 * (a[0] - a[2]);
        }
    // Each corner is lit by the mean of the normals of the 2 x 2 cells that share it; origin is
    // the first of them (column, row).
    static const int origin[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        const int i = origin[k][0], j = origin[k][1];
        const int vx = (nx[j][i] + nx[j][i + 1] + nx[j + 1][i] + nx[j + 1][i + 1]) >> 2;
        const int vy = (ny[j][i] + ny[j][i + 1] + ny[j + 1][i] + ny[j + 1][i + 1]) >> 2;
        const int vz = (4 * 968) >> 2;
        const double len = std::sqrt(double(vx) * vx + double(vy) * vy + double(vz) * vz);
        const int ux = int(double(vx) * 256.0 / len), uy = int(double(vy) * 256.0 / len),
                  uz = int(double(vz) * 256.0 / len);
        // Flat ground gives ux = uy = 0 and uz = 256, so the light is 23 * 256 / 1000 = 5. Slopes
        // move it from there, and the next line holds it to 0..15.
        const int light = (100 * ux - 30 * uy + 23 * uz) / 1000;
        cornerLight[k] = light < 0 ? 0 : light > 15 ? 15 : light;
    }

    static const int splitA[2][3] = {{0, 1, 2}, {2, 3, 0}};
    static const int splitB[2][3] = {{0, 1, 3}, {1, 2, 3}};
    // When the left-right pair is steeper, the shared edge runs between corners 0 and 2; otherwise
    // it runs between 1 and 3.
    const auto& t = IsLeftRightSteeper(cornerZ[0], cornerZ[1], cornerZ[2], cornerZ[3]) ? splitA : splitB;
    for (int i = 0; i < 2; ++i) {
        // This is a corner index, not a height; on a tie the earlier corner stays.
        int top = t[i][0];
        for (int c = 0; c < 3; ++c) {
            triangles[i][c] = t[i][c];
            if (cornerZ[t[i][c]] > cornerZ[top]) top = t[i][c];
        }
        triangleTop[i] = top;
    }
}

void CStretchedLandTile::CalcScreenRect() {
    screenRect.left = columnKey * 22 - 22;
    screenRect.right = screenRect.left + 44;
    const int base = diagonal * 22;
    // Corner heights 0, 0, 5, 0 give base, base + 22, base + 24 and base + 22, so that rectangle
    // is only 24 rows tall.
    const int rows[4] = {base - 4 * cornerZ[0], base - 4 * cornerZ[1] + 22, base - 4 * cornerZ[2] + 44,
                         base - 4 * cornerZ[3] + 22};
    int lo = rows[0], hi = rows[0];
    for (int r : rows) {
        if (r < lo) lo = r;
        if (r > hi) hi = r;
    }
    screenRect.top = lo;
    screenRect.bottom = hi;
}

void CStretchedLandTile::DrawClip(const ClipRect& rect) {
    if (backFacing || graphic == 2 || !backBufferBits) return;
    const int textureId = CObjectManager::LandTile(graphic).texture;
    if (textureId == 0 || textureId >= 4096) return;
    int sizeIndex = 0;
    const uint16_t* texture = GetTexture(textureId, &sizeIndex);
    if (!texture) return;

    const int cx = columnKey * 22 - 22 - viewScreenOffsetX;
    const int cy = diagonal * 22 - viewScreenOffsetY;
    // The vertices can reach past screenRect, by up to 2 pixels on the right and 1 at the top and
    // bottom.
    LandVertex p[4] = {{cx + 22, cy - 4 * cornerZ[0] - 1, 1},
                       {cx + 46, cy - 4 * cornerZ[1] + 22, 2},
                       {cx + 23, cy - 4 * cornerZ[2] + 45, 3},
                       {cx, cy - 4 * cornerZ[3] + 22, 4}};
    auto draw = PlayerIsDead() ? DrawTexturedTriangleGrey : DrawTexturedTriangle;
    auto triangle = [&](int i) {
        const int32_t* t = triangles[i];
        draw(backBufferBits, texture, sizeIndex, p[t[0]], p[t[1]], p[t[2]], cornerLight[t[0]], cornerLight[t[1]],
             cornerLight[t[2]], rect);
    };
    if (!DrawManager::clipRoofs) {
        triangle(0);
        // The lambda holds p by reference, so this shift of the top vertex affects the second
        // triangle only; the first is already drawn.
        if (cornerZ[0] == cornerZ[1] && cornerZ[1] == cornerZ[2] && cornerZ[3] - cornerZ[0] > 20) p[0].x += 1;
        triangle(1);
    } else {
        // Each triangle is judged by its own highest corner, so one half of a slope can stay while
        // the other is cut.
        for (int i = 0; i < 2; ++i)
            if (cornerZ[triangleTop[i]] <= DrawManager::roofClipZ) triangle(i);
    }
}

void CStretchedLandTile::Release() {
    if (inDrawList) RemoveFromDrawList();
    if (pooled) ReturnStretchedLandTile(this);
    else delete this;
}

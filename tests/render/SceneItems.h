/*
 * Projects map cells to world pixels and draws land and statics from there into the view. An
 * item's constructor fixes its cell and height, AddToDrawList lists it in that cell, and
 * CalcScreenRect derives its rectangle in world pixels. DrawClip subtracts the view offset, so
 * scrolling needs no new rectangles, but flat land and statics need CalcScreenRect to have run
 * before they are drawn. Pixels, textures and art are held as plain pointers and must outlive the
 * items.
 */
#pragma once
// Draw items of a synthetic scene (flat and textured land, run-length statics) drawn through the
// project's blitters; shared by the scene test and the view benchmark.
#include <algorithm>
#include <cstdint>

#include "core/BackBuffer.h"
#include "render/ArtBlit.h"
#include "render/CDrawItem.h"
#include "render/LandBlit.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/MapManager.h"

namespace scene {

// A step in x moves 22 pixels right and a step in y 22 left. Adding the map width keeps the result
// from going negative for cells on the map.
inline int WorldX(int x, int y) { return (x + MapManager::mapWidth - y) * 22; }
inline int WorldY(int x, int y) { return (x + y) * 22; }

class FlatLand : public CDrawItem {
public:
    FlatLand(int x, int y, int zz, const uint16_t* p) : pixels(p) {
        locX = int16_t(x), locY = int16_t(y), z = int16_t(zz);
    }
    bool IsLand() const override { return true; }
    // The key is z - 1 for land and z + 1 for statics, so at z 5 they are listed at 4 and 6 and
    // the ground stays below what stands on it.
    void AddToDrawList() override { ListInCell(z - 1); }
    void CalcScreenRect() override {
        const int X = WorldX(locX, locY), Y = WorldY(locX, locY) - 4 * z;
        screenRect = ClipRect{X - 22, Y, X + 22, Y + 44};
    }
    void DrawClip(const ClipRect& r) override {
        BlitLandPixels(pixels, screenRect.left - viewScreenOffsetX, screenRect.top - viewScreenOffsetY, r, false);
    }
    const uint16_t* pixels;
};

class StretchedLand : public CDrawItem {
public:
    StretchedLand(int x, int y, const int8_t corners[4], const uint16_t* t) : texture(t) {
        locX = int16_t(x), locY = int16_t(y);
        for (int i = 0; i < 4; ++i) h[i] = corners[i];
        // The corners run top, right, bottom, left. Their mean is rounded toward zero and serves
        // for listing; drawing uses the four heights.
        z = int16_t((h[0] + h[1] + h[2] + h[3]) / 4);
    }
    bool IsLand() const override { return true; }
    bool IsStretchedLand() const override { return true; }
    void AddToDrawList() override { ListInCell(z - 1); }
    // The corner points the land item uses: the spans leave out their right end column, so the
    // right corner sits two pixels out, the bottom one right and one down, the top one up.
    void Corners(LandVertex v[4]) const {
        const int X = WorldX(locX, locY) - viewScreenOffsetX, Y = WorldY(locX, locY) - viewScreenOffsetY;
        v[0] = {X, Y - 4 * h[0] - 1, 1};
        v[1] = {X + 24, Y + 22 - 4 * h[1], 2};
        v[2] = {X + 1, Y + 45 - 4 * h[2], 3};
        v[3] = {X - 22, Y + 22 - 4 * h[3], 4};
    }
    void CalcScreenRect() override {
        const int X = WorldX(locX, locY), Y = WorldY(locX, locY);
        int top = Y - 4 * h[0], bottom = Y + 44 - 4 * h[2];
        for (int i = 0; i < 4; ++i) {
            // A side corner can pass the top or bottom one: with heights 0, 10, 0, 0 the right
            // corner lies at Y + 22 - 40 = Y - 18, above the top corner at Y.
            const int cy = Y + (i == 0 ? 0 : i == 2 ? 44 : 22) - 4 * h[i];
            top = std::min(top, cy);
            bottom = std::max(bottom, cy);
        }
        screenRect = ClipRect{X - 22, top, X + 22, bottom};
    }
    void DrawClip(const ClipRect& r) override {
        LandVertex v[4];
        Corners(v);
        const int light[4] = {0, 6, 12, 4};
        // The tile is split along its top-bottom diagonal or its left-right one. Each light value
        // must stay with its vertex in both triangles, or the shading would break along the shared
        // edge.
        if (IsLeftRightSteeper(h[0], h[1], h[2], h[3])) {
            DrawTexturedTriangle(backBufferBits, texture, 0, v[0], v[1], v[2], light[0], light[1], light[2], r);
            DrawTexturedTriangle(backBufferBits, texture, 0, v[0], v[2], v[3], light[0], light[2], light[3], r);
        } else {
            DrawTexturedTriangle(backBufferBits, texture, 0, v[0], v[1], v[3], light[0], light[1], light[3], r);
            DrawTexturedTriangle(backBufferBits, texture, 0, v[1], v[2], v[3], light[1], light[2], light[3], r);
        }
    }
    int8_t h[4];
    const uint16_t* texture;
};

class Static : public CDrawItem {
public:
    Static(int x, int y, int zz, const ArtEntry* a, SpanOp o) : art(a), op(o) {
        locX = int16_t(x), locY = int16_t(y), z = int16_t(zz);
    }
    bool IsDynamic() const override { return false; }
    void AddToDrawList() override { ListInCell(z + 1); }
    void CalcScreenRect() override {
        const int X = WorldX(locX, locY), Y = WorldY(locX, locY) + 44 - 4 * z;
        // The art is centred on the cell and stands on its bottom point. Adding the full width to
        // the left edge keeps odd widths whole: 5 gives X - 2 to X + 3.
        screenRect = ClipRect{X - art->width / 2, Y - art->height, X - art->width / 2 + art->width, Y};
    }
    void DrawClip(const ClipRect& r) override {
        BlitArtClipped(op, art, r, screenRect.left - viewScreenOffsetX, screenRect.top - viewScreenOffsetY);
    }
    const ArtEntry* art;
    SpanOp op;
};

} // namespace scene

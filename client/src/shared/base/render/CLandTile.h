#pragma once
#include <cstdint>

#include "render/CDrawItem.h"

// A land cell's location as the map code hands it over.
struct LandLocation {
    int16_t x = 0, y = 0, z = 0;
};

// A flat land cell, drawn as the land art's diamond.
class CLandTile : public CDrawItem {
public:
    void Init(int landId, const LandLocation& location);
    void SetLocation(const LandLocation& location);

    bool IsLand() const override { return true; }
    bool IsDynamic() const override { return true; }
    // Cut by the level clip only when above it (render/RoofClip.cpp).
    bool IsHidden() const override;
    void CalcScreenRect() override;
    void DrawClip(const ClipRect& rect) override;
    void AddToDrawList() override { ListInCell(z - 1); }
    void Release() override;

    uint16_t graphic = 0;
    uint8_t pooled = 0;
};

// A land cell whose corners differ (or whose neighbours do): two lit, textured triangles.
class CStretchedLandTile : public CDrawItem {
public:
    // The light comes from the corner heights of the 3 x 3 cells around the location, as
    // MapManager::GetCornerHeightsAround gives them; the first form reads them itself.
    void Init(int landId, const LandLocation& location, const int8_t corners[4]);
    void Init(int landId, const LandLocation& location, const int8_t corners[4], const int8_t around[3][3][4]);
    void SetLocation(const LandLocation& location);

    bool IsLand() const override { return true; }
    bool IsStretchedLand() const override { return true; }
    bool IsDynamic() const override { return true; }
    // Hidden by the level clip only when both triangles rise above it (render/RoofClip.cpp).
    bool IsHidden() const override;
    void CalcScreenRect() override;
    void DrawClip(const ClipRect& rect) override;
    // Keyed by the altitude of the cell centre, not by the corners' average z.
    void AddToDrawList() override { ListInCell(GetTopZ() - 1); }
    void Release() override;
    // The cell centre, the lowest corner, and the edge point toward a direction.
    int GetTopZ() const override;
    int GetBottomZ() const override;
    int GetZToward(int direction) const override;

    uint16_t graphic = 0;
    uint8_t pooled = 0;
    int8_t cornerZ[4] = {};
    int32_t backFacing = 0;
    int32_t cornerLight[4] = {};
    int32_t triangles[2][3] = {};
    int32_t triangleTop[2] = {};
};

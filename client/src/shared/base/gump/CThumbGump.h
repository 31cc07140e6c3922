#pragma once
#include "gump/CGump.h"

// The draggable thumb of a scroll bar: it moves along its track (in the owner's coordinates)
// and reports its position to the owner's OnThumbMove and OnThumbRelease.
class CThumbGump : public CGump {
public:
    // A vertical thumb's track runs from y to trackEnd - its height at x; a horizontal one from
    // x to trackEnd - its width at y. The art's size is the thumb's size.
    CThumbGump(int x, int y, int vertical, int trackEnd, int art);
    CThumbGump(int x, int y, int vertical, int trackEnd, CGump* ignored, int art)
        : CThumbGump(x, y, vertical, trackEnd, art) {}

    // Places the thumb at min + index x (max - min + 1) / count along its axis, at most max.
    void SetPosition(int index, int count);
    static void SetPosition(CThumbGump* thumb, int index, int count) {
        if (thumb) thumb->SetPosition(index, count);
    }
    int Range() const { return vertical ? maxY - minY : maxX - minX; }
    int Position() const { return vertical ? y - minY : x - minX; }

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override { hovered = 0; }
    void OnDrag(int x, int y) override;
    bool IsThumbGump() const override { return true; }

    int32_t vertical = 0;
    int32_t hovered = 0;
    int32_t minX = 0, maxX = 0;
    int32_t minY = 0, maxY = 0;
    uint16_t hoverArt = 0;
    int32_t dragging = 0;
};

#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CDumbGump;

// The resize handle: a white two-pixel outline that follows the pointer (it holds the mouse
// capture) while the player picks a new size for another window, kept within the window's
// limits; the left-button release hands the size to the window's Resize and ends the handle.
// Widths are even; heights are not rounded.
class CResizeGump : public CGump {
public:
    CResizeGump(int x, int y, int startWidth, int startHeight, int smallestWidth, int smallestHeight,
                int largestWidth, int largestHeight, CGump* target, int resizeFlag);

    void SaveUnder(const ClipRect& dirty) override;
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int, int) override { return false; }
    void OnLButtonDown(int, int) override {}
    void OnLButtonUp(int, int) override { Finish(); }
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int, int) override {}
    void OnMouseOver(int, int) override {}
    void OnDrag(int x, int y) override { SetSize(x, y); }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    // Clamps the size to the limits, keeps the last one and redraws the outline.
    void SetSize(int w, int h);
    // Releases the capture, hands the chosen size to the target (when it still lives) and
    // deletes the handle.
    void Finish();

    int32_t chosenWidth = 0, chosenHeight = 0;
    int32_t previousWidth = 0, previousHeight = 0;
    int32_t smallestWidth = 0, smallestHeight = 0;
    int32_t largestWidth = 0, largestHeight = 0;
    CGump* target = nullptr;
    int32_t resizeFlag = 0;

private:
    void PaintEdge(CDumbGump* edge);
};

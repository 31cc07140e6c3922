#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CThumbGump;

// Flags shared by the hue gump (one such window at a time).
extern int hueGumpCancelled;
extern int hueGumpPressInGrid;

// A grid of hue swatches inside another window; a pick notifies the owner through its
// OnChildChanged. Swatches show entry H of the hue table for hue number H.
class CHueControlGump : public CGump {
public:
    static constexpr int kMaxRows = 50;
    static constexpr int kMaxColumns = 20;

    CHueControlGump(int x, int y, int width, int height, int layout, CGump* owner, int backgroundArt, int randomPick);
    ~CHueControlGump() override;

    bool IsHueGump() const override { return true; }
    void RenderSwatches();
    bool HitTest(int px, int py) override;
    void OnMouseOver(int px, int py) override;
    void OnLButtonDown(int px, int py) override;
    void OnLButtonUp(int px, int py) override;
    // The grid cell under a point of the control, clamped to the grid.
    void CellAt(int px, int py, int* row, int* column) const;
    int HueAt(int row, int column) const { return grid[row][column]; }

    int layout = 0;
    int rows = 0;
    int columns = 0;
    int firstHue = 0;
    int lastHue = 0;
    CGump* owner = nullptr;
    int backgroundArt = -1;
    int selectedRow = 0;
    int selectedColumn = 0;
    int selectedHue = 0;
    int cellWidth = 1;
    int cellHeight = 1;
    int usedWidth = 0;
    int usedHeight = 0;
    int marginX = 0;
    int marginY = 0;
    uint16_t grid[kMaxRows][kMaxColumns] = {};

private:
    void select(int row, int column);
};

// The hue picker window: a grid of every fifth hue, a shade slider that picks which, a
// preview, and a close button. Opened by a colour option (the options window) or by the
// server's hue request, which it always answers on close.
class CHueGump : public CGump {
public:
    static constexpr int kBackgroundArt = 2310;
    static constexpr int kGridLeft = 34, kGridTop = 34, kGridRight = 193, kGridBottom = 113; // inclusive

    // For the options window: position, preview gump art, text preview flag, title, hue.
    CHueGump(int x, int y, int previewArt, int textPreview, const char* title, int initialHue);
    // For the server's request: the object, the request word and the item graphic.
    CHueGump(int serial, short requestWord, short itemGraphic);
    ~CHueGump() override;

    bool IsHueGump() const override { return true; }
    void RenderPreview();
    void OnLButtonDown(int px, int py) override;
    void OnDrag(int px, int py) override;
    void OnLButtonUp(int px, int py) override;
    void OnRButtonUp(int px, int py) override;
    void OnThumbMove(int position, int range, CGump* slider) override;
    void PrevShade();
    void NextShade();
    static bool InGrid(int px, int py);
    // The hue a press in the grid picks with the current shade.
    int HueAtGridPoint(int px, int py) const;

    CThumbGump* shadeSlider = nullptr;
    CGump* prevShadeButton = nullptr;
    CGump* nextShadeButton = nullptr;
    int artPreview = 0;
    int textPreview = 0;
    int itemPreview = 0;
    int sendReply = 0;
    // Where a picked hue goes on close.
    int toOptionsHue1 = 0;
    int toOptionsHue2 = 0;
    int toColorOption = 0;
    uint32_t serial = 0;
    uint16_t requestWord = 0;
    uint16_t itemGraphic = 0;
    int previewArt = -1;
    char* title = nullptr;
    uint16_t hue = 0;
    uint16_t shade = 0;
    bool dragging = false;
    int pressX = 0, pressY = 0;

private:
    void build();
};

#pragma once
#include <cstdint>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CButtonGump;
class CCourseMapObj;

// A map item shown as a window: a picture from the gump art, or for art 5021 the shaded land
// outline of a world rectangle, with the item's course over it (numbered pins joined by white
// lines). In edit mode a click adds a pin (on a segment it is inserted at the segment's middle),
// a pin can be dragged to a new place or out of the window to remove it, and the course can be
// cleared; each change goes to the server and is applied here at once.
class CCourseGump : public CGump {
public:
    static constexpr int kMaxPins = 50;
    static constexpr int kPinDX = 24, kPinDY = 31;  // the map image's place in the window
    // The largest map image a server may ask for.
    static constexpr int kMaxImage = 2048;

    CCourseGump(int x, int y, int art, CDrawItem* map, int x1, int y1, int x2, int y2, int width, int height);
    ~CCourseGump() override;

    // Paints frame 0: background, land, course, highlight, corner art.
    void Redraw();
    // The server's answer to an edit request: on or off.
    void SetEditMode(int on);
    void AddPin(int px, int py);
    void StartPinDrag(int px, int py);
    // Button callbacks.
    void OnToggleEdit();
    void OnClearCourse();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnMouseOver(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsCourseGump() const override { return true; }

    // The segment (0-based index of its first pin) whose line passes nearest the point, within
    // 10 pixels and between its pins; -1 when none.
    int BestSegment(int px, int py) const;
    // The last pin (0-based, list order) whose art box holds the point; -1 when none.
    int PinAt(int px, int py) const;

    CCourseMapObj* Map() const;

    ClickSequence click;
    // The pin under the press (0-based) and, while it is dragged, its old place and neighbours.
    int pressPin = -1;
    bool dragging = false;
    int dragIndex = -1;
    int rubberBand = 0, hideSegment = 0, neighbourCount = 0;
    int editMode = 0;
    int16_t highlightX = 0, highlightY = 0;
    int highlightShown = 0;
    int lastDragX = 0, lastDragY = 0;
    struct Neighbour {
        int16_t x = 0, y = 0;
        int number = 0;
    } neighbours[2];
    BMP* backupFrame = nullptr;
    CButtonGump* plotButton = nullptr;
    CButtonGump* editButton = nullptr;
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, mapWidth = 0, mapHeight = 0;

private:
    void Send(int command, int index, int x, int y);
    void DrawRubberBand(int px, int py);
    void EraseRubberBand();
    bool Inside(int px, int py) const { return px >= 0 && py >= 0 && px < width && py < height; }
    // The land outline, shaded once: a colour per map-image pixel, 0 where there is no land;
    // empty when nothing was shaded (no outline file, or one that is not a map).
    void ShadeLand();
    std::vector<uint16_t> land_;
    // The frame with the shaded land (or the map's art) as first drawn: a pin, a drag or the
    // pointer redraws the course over it, not the frame.
    std::vector<uint16_t> background_;
    GumpFrame frameTable[2];
};

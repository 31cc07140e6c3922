#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CButtonGump;
class CThumbGump;

// What the options window offers its scroll bar: a line up or down, and the thumb's place.
class OptScrollBarOwner {
public:
    virtual ~OptScrollBarOwner() = default;
    virtual void ScrollByLine(int down) = 0;
    virtual void ScrollToThumb(int position, int range) = 0;
};

// The options window's scroll bar: up and down arrows that repeat while held (arts 250/251,
// 252/253) and a vertical thumb (art 254) over a track of head, middle and foot (arts 257, 256,
// 255). A press on the track goes to the arrow on the thumb's side and repeats like it.
class OptScrollBar : public CGump {
public:
    explicit OptScrollBar(CGump* owner);

    // Moves the bar, rebuilds its track for the height, puts the down arrow at the bottom and
    // makes a new thumb whose track runs between the arrows.
    void SetBounds(int x, int y, int height);
    // Places the thumb at index of count (a count of 0 is taken as 1).
    void SetPosition(int index, int count);
    // The same for any scroll bar that keeps its thumb this way.
    static void SetPosition(CThumbGump* thumb, int index, int count);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseTick() override;
    void HandleButtonPress(int id) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;

    CGump* owner = nullptr;
    CButtonGump* upButton = nullptr;
    CButtonGump* downButton = nullptr;
    CButtonGump* activeButton = nullptr;
    CThumbGump* thumb = nullptr;
    uint8_t repeating = 0;
};

// The shared part of the vertical scroll bars: the press on the track handed to the arrow on
// the thumb's side (in the arrow's coordinates), which is returned; null when there is none.
CButtonGump* PressArrowForTrack(CButtonGump* up, CButtonGump* down, const CThumbGump* thumb, int x, int y);
// An auto-repeat arrow that reports its id to the bar's HandleButtonPress.
CButtonGump* AddScrollArrow(CGump* bar, int id, int art, int pressedArt);

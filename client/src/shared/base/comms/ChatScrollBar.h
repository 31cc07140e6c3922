#pragma once
#include <cstdint>

#include "comms/ChatControl.h"

class CButtonGump;
class CThumbGump;

// The chat family's vertical scroll bar: an up arrow (arts 250/251, id 0) and a down arrow
// (252/253, id 1) that repeat while held, and a thumb (254) over a track of art 256 repeated
// downwards. It reports to its parent: an arrow step with OnScrollStep, the thumb's place with
// OnScrollTrack. The parent places the thumb with SetPosition.
class ChatScrollBar : public ChatControl {
public:
    explicit ChatScrollBar(CGump* parent);

    // Position and height: the track is rebuilt, the down arrow moves to the bottom and the
    // thumb is made again with its track between the arrows.
    virtual void Place(int x, int y, int height);
    // The thumb at position of range (a range of 0 is taken as 1).
    void SetPosition(int position, int range);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseTick() override;
    void HandleButtonPress(int id) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;

    CButtonGump* upArrow = nullptr;
    CButtonGump* downArrow = nullptr;
    CButtonGump* pressedArrow = nullptr;
    CThumbGump* thumb = nullptr;
    int32_t pressed = 0;
};

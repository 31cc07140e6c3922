#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/CSliderListener.h"

// A button with normal, hover and pressed art that reports its release to a listener.
class CSimpleButtonGump : public CGump {
public:
    CSimpleButtonGump();
    CSimpleButtonGump(int normalArt, int hoverArt, int pressedArt, CSliderListener* listener, int buttonId);

    // Takes the size of the normal art again after the arts changed.
    void Redraw();
    // The art of the current state: pressed, else hovered, else normal.
    int StateArt() const;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsClosedByCloseAll() const override { return false; }

    CSliderListener* listener = nullptr;
    int32_t buttonId = 0;
    uint8_t pressed = 0;
    uint8_t hovered = 0;
    int32_t pressedArt = 0;
    int32_t hoverArt = 0;
    int32_t normalArt = 0;
};

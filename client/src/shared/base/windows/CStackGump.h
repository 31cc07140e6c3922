#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CThumbGump;

// The amount chooser: how many items to take from a pile before the pick-up, chosen with a
// slider or typed; OK picks that many up.
class CStackGump : public CGump {
public:
    static constexpr int kArt = 2140;
    static constexpr int kMaxText = 7;

    CStackGump(int x, int y, CDrawItem* pile);
    ~CStackGump() override;

    // Paints the art, the amount and, while the gump has the keyboard focus, the caret.
    void Redraw(int unused);
    // The OK button and Enter: closes the gump, then picks up the chosen amount.
    void OnOk();

    void OnThumbMove(int position, int range, CGump* thumb) override;
    void OnChar(int code) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    bool IsStackGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    int32_t moving = 0;
    int32_t typed = 0;
    int32_t amount = 0;
    int32_t maxAmount = 0;
    char text[kMaxText + 1] = {};
    CThumbGump* slider = nullptr;

private:
    void PlaceSlider();
};

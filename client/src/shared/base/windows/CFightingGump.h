#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CButtonGump;
class CThumbGump;

// The fighting-style window: two radio buttons choose the style, the first of which offers two
// sliders (0 to 100); Apply and OK send the choice in the war-mode request. One at a time.
class CFightingGump : public CGump {
public:
    CFightingGump(int x, int y);
    ~CFightingGump() override;

    // The slider's value: its thumb's place along the track, 0 to 100.
    static int SliderValue(const CThumbGump* slider);
    void Apply();
    void Ok();
    void Default();
    void Slider1Left() { Nudge(slider1, -1); }
    void Slider1Right() { Nudge(slider1, 1); }
    void Slider2Left() { Nudge(slider2, -1); }
    void Slider2Right() { Nudge(slider2, 1); }

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsFightingGump() const override { return true; }

    CThumbGump* slider1 = nullptr;
    CThumbGump* slider2 = nullptr;
    CButtonGump* styleOneRadio = nullptr;
    CButtonGump* otherStyleRadio = nullptr;
    ClickSequence click;
    int32_t moving = 0;

private:
    void Nudge(CThumbGump* slider, int dx);
    void ShowSliders();
};

// Builds and sends the war-mode request 0x72 with the player's war-mode byte and the choice.
void SendWarModeRequest(int style, int value1, int value2);

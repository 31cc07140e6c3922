#pragma once
#include "gump/CGump.h"
#include "gump/GumpArt.h"

// A check box with its label drawn into its own bitmap; a release flips it and tells the owner.
class CToggleControlGump : public CGump {
public:
    // An empty control without art or label (its state is set from outside).
    CToggleControlGump();
    CToggleControlGump(int x, int y, CGump* ignored, int offArt, int onArt, int font, int hue, const char* label,
                       int isChecked, int disabledOffArt, int disabledOnArt);
    ~CToggleControlGump() override;

    // Paints the box for the state, hover and disabled looks (the label stays).
    void Redraw();

    void Draw(const ClipRect& dirty) override { DrawBitmap(*this, dirty); }
    bool HitTest(int x, int y) override { return HitTestBounds(*this, x, y); }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsToggleControlGump() const override { return true; }

    // Blits frame 0's bitmap (whatever curFrame is; another frame when given), transparent (or
    // through the row operator given), cut to dirty and the screen.
    static void DrawBitmap(CGump& gump, const ClipRect& dirty, int frame = 0, GumpRowOp rowOp = nullptr);
    // Inside frame 0's bitmap.
    static bool HitTestBounds(const CGump& gump, int x, int y);

    int32_t onArt = 0;
    int32_t disabledOffArt = 0, disabledOnArt = 0;
    int32_t hoverOffArt = 0, hoverOnArt = 0;
    int32_t buttonDown = 0;
    int32_t hovered = 0;
    uint8_t isChecked = 0;
    int32_t disabled = 0;
    int redraws = 0;  // how often Redraw ran (diagnostics)

private:
    int boxWidth = 0;
    GumpFrame frame;
};

#pragma once
#include <cstdint>

#include "gump/InputControlBase.h"

class CDrawItem;

// The 8-bit input field of a window: one line or word-wrapped, optionally masked, or a whole
// number; it keeps its own bitmap, repaints it after every change, shows a cursor only while
// it has the keyboard focus and reports to its owner (its parent gump). A field that picks a
// mobile asks for a target on a double click.
class CInputControlGump : public InputControlBase<char> {
public:
    // A small plain text field (tests and placeholders).
    CInputControlGump();
    // Sized from the art (height + 1); a non-zero width replaces the art's and stretches it. The
    // tag tells it from the explicit-size form, whose arguments have the same types.
    struct SizedByArt {};
    CInputControlGump(SizedByArt, int x, int y, CGump* owner, int artId, int disabledArt, int mode, int maxLength, int font,
                      int hue, int editable, int centred, int width);
    // An explicit size without art.
    CInputControlGump(int x, int y, CGump* owner, int width, int height, int mode, int maxLength, int font, int hue,
                      int editable, int centred, int stretchArt);
    ~CInputControlGump() override;

    // Other code calls the repaint by this name.
    void Repaint() { Redraw(); }
    bool IsInputControlGump() const override { return true; }

    // The mobile pick's answer (the target callback).
    static void OnMobilePicked(CDrawItem* object);

    // The control waiting for the player to pick a mobile.
    static inline CGump* targetRequester = nullptr;

    int32_t nameCharsOnly = 0;
    int32_t pickMobile = 0;

protected:
    bool Takes(int code) const override;
    void OnDoubleClicked() override;

private:
    void startMobilePick();
};

// The same field painted on a nine-piece frame (arts 3000..3008), with hover and selection
// hues and an optional icon at its right end.
class CFramedInputControlGump : public CInputControlGump {
public:
    CFramedInputControlGump(int x, int y, CGump* owner, int width, int height, int mode, int maxLength, int font,
                            int hue, int editable, int centred, int stretchArt);
    void Redraw() override;

    int32_t iconArt = -1;
    uint16_t hoverHue = 0;
    uint16_t selectedHue = 0;

protected:
    bool hoverRedraws() const override { return hoverArt != 0 || hoverHue != 0; }
};

#pragma once
#include <cstdint>

#include "gump/InputControlBase.h"

// The UTF-16 twin of the 8-bit input field: one line (or word-wrapped) text in the current
// Unicode font, or a whole number, drawn into its own bitmap over its background art, with a
// cursor while it holds the keyboard focus; it reports clicks, double clicks, changes, Tab,
// Enter, Escape and (a choice field that takes no typing) a request for a list to its owner.
class CUnicodeInputControlGump : public InputControlBase<uint16_t> {
public:
    CUnicodeInputControlGump(int x, int y, CGump* owner, int width, int height, int mode, int maxLength, int font,
                             int hue, int editable, int centred, int stretchArt);

    // Widened byte by byte.
    void SetTextAscii(const char* text);
    bool IsUnicodeInputControlGump() const override { return true; }

    // Colour `index` of the 32-colour ramp of a hue (hue numbers count from 1), in the display's
    // pixel format; white when the hue is out of range or its colour is empty.
    static uint16_t HueColor(int hue, int index);

protected:
    bool Takes(int code) const override;
};

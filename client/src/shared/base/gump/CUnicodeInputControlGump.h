#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

// The UTF-16 twin of the 8-bit input field: one line (or word-wrapped) text in the current
// Unicode font, or a whole number, drawn into its own bitmap over its background art, with a
// cursor while it holds the keyboard focus; it reports clicks, double clicks, changes, Tab,
// Enter, Escape and (a choice field that takes no typing) a request for a list to its owner.
class CUnicodeInputControlGump : public CGump {
public:
    static constexpr int kMaxText = 183;

    CUnicodeInputControlGump(int x, int y, CGump* owner, int width, int height, int mode, int maxLength, int font,
                             int hue, int editable, int centred, int stretchArt);
    ~CUnicodeInputControlGump() override;

    void Redraw();
    // Replaces the text (cut to the limit); the cursor stays inside it.
    void SetText(const uint16_t* text);
    // Widened byte by byte.
    void SetTextAscii(const char* text);
    int TextLength() const;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseTick() override;
    void OnChar(int code) override;
    bool IsUnicodeInputControlGump() const override { return true; }

    // Colour `index` of the 32-colour ramp of a hue (hue numbers count from 1), in the display's
    // pixel format; white when the hue is out of range or its colour is empty.
    static uint16_t HueColor(int hue, int index);

    ClickSequence click;
    int32_t editable = 0;
    int32_t masked = 0;
    int32_t disabled = 0;
    int32_t centred = 0;
    int32_t alphanumericOnly = 0;
    int32_t stretchArt = 0;
    int32_t noArt = 1;
    int32_t wrap = 0;
    int32_t fitToBox = 0;
    int32_t hovered = 0;
    int32_t selected = 0;
    uint16_t emptyArt = 0;
    uint16_t hoverArt = 0;
    uint16_t selectedArt = 0;
    uint8_t marginX = 3;
    uint8_t marginY = 2;
    uint8_t mode = 0;
    int32_t value = 0;
    uint16_t text[kMaxText + 1] = {};
    int32_t disabledArt = 0;
    int32_t maxLength = kMaxText;
    int32_t cursor = 0;
    int32_t firstShown = 0;
    uint16_t font = 0;
    uint16_t hue = 0;
    void* listNode = nullptr;
    int repaints = 0;  // how often Redraw ran (diagnostics)

private:
    void insert(int code);
    void keepCursorVisible();
    void scrollLeftIfNeeded();
    void removeBeforeCursor(bool forward);
    bool overflows() const;
    // The text as shown: the number in decimal, asterisks when masked, else the text.
    const uint16_t* shownText();
    uint16_t shown_[kMaxText + 16] = {};
};

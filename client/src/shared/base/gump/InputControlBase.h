#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

// The mode byte of input fields.
enum InputControlMode : uint8_t { kInputText = 0, kInputNumber = 1, kInputChoice = 2 };

// What the 8-bit and the UTF-16 input fields share, over the unit of their text (char or
// uint16_t): the state, the editing keys, the cursor and its scrolling, the number mode, the
// mouse, and the painting of the text (each in its own font). Each field says which characters
// it takes.
template <class Char>
class InputControlBase : public CGump {
public:
    static constexpr int kMaxText = 183;

    ~InputControlBase() override;

    virtual void Redraw() { paint(hue, false); }
    // Replaces the text (cut to the limit); the cursor stays inside it.
    void SetText(const Char* text);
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

    ClickSequence click;
    int32_t editable = 0;
    int32_t masked = 0;
    int32_t disabled = 0;
    int32_t centred = 0;
    int32_t alphanumericOnly = 0;
    int32_t stretchArt = 0;
    int32_t noArt = 0;
    int32_t wrap = 0;
    int32_t fitToBox = 0;
    int32_t hovered = 0;
    int32_t selected = 0;
    uint16_t emptyArt = 0;
    uint16_t hoverArt = 0;
    uint16_t selectedArt = 0;
    uint8_t marginX = 3;
    uint8_t marginY = 2;
    uint8_t mode = kInputText;
    int32_t value = 0;
    Char text[kMaxText + 1] = {};
    int32_t disabledArt = 0;
    int32_t maxLength = kMaxText;
    int32_t cursor = 0;
    int32_t firstShown = 0;
    uint16_t font = 0;
    uint16_t hue = 0;
    void* listNode = nullptr;
    int repaints = 0;  // how often the field was painted (diagnostics)

protected:
    InputControlBase(int x, int y, int width, int height);
    // Sets the mode and its limit (in number mode the largest value), the font and the flags,
    // and makes the bitmap of w x h when there is none yet.
    void init(int w, int h, int mode, int maxLength, int font, int hue, int editable, int centred);
    // The text as shown: the number in decimal, asterisks when masked, else the text.
    const Char* shownText();
    // Draws the background art (or the nine-piece frame 3000) and the text and cursor into the
    // bitmap with textHue.
    void paint(int textHue, bool frame);
    virtual bool hoverRedraws() const { return hoverArt != 0; }
    // Whether a typed character (not a key) may go into the text, before the alphanumeric test.
    virtual bool Takes(int code) const = 0;
    // A double click, before the owner hears of it.
    virtual void OnDoubleClicked() {}

private:
    void keepCursorVisible();
    void scrollLeftIfNeeded();
    void removeBeforeCursor(bool forward);
    void insert(int code);
    bool overflows() const;
    Char shown_[kMaxText + 16] = {};
};

extern template class InputControlBase<char>;
extern template class InputControlBase<uint16_t>;

#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CDrawItem;

// The mode byte of input fields.
enum InputControlMode : uint8_t { kInputText = 0, kInputNumber = 1, kInputChoice = 2 };

// The 8-bit input field of a window: one line or word-wrapped, optionally masked, or a whole
// number; it keeps its own bitmap, repaints it after every change, shows a cursor only while
// it has the keyboard focus and reports to its owner (its parent gump).
class CInputControlGump : public CGump {
public:
    static constexpr int kMaxText = 183;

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

    virtual void Redraw();
    // Other code calls the repaint by this name.
    void Repaint() { Redraw(); }
    // Replaces the text (cut to the limit); the cursor stays inside it.
    void SetText(const char* text);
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
    bool IsInputControlGump() const override { return true; }

    // The mobile pick's answer (the target callback).
    static void OnMobilePicked(CDrawItem* object);

    // The control waiting for the player to pick a mobile.
    static inline CGump* targetRequester = nullptr;

    ClickSequence click;
    int32_t editable = 0;
    int32_t masked = 0;
    int32_t disabled = 0;
    int32_t centred = 0;
    int32_t alphanumericOnly = 0;
    int32_t nameCharsOnly = 0;
    int32_t stretchArt = 0;
    int32_t noArt = 0;
    int32_t wrap = 0;
    int32_t fitToBox = 0;
    int32_t pickMobile = 0;
    int32_t hovered = 0;
    int32_t selected = 0;
    uint16_t emptyArt = 0;
    uint16_t hoverArt = 0;
    uint16_t selectedArt = 0;
    uint8_t marginX = 3;
    uint8_t marginY = 2;
    uint8_t mode = kInputText;
    int32_t value = 0;
    char text[kMaxText + 1] = {};
    int32_t disabledArt = 0;
    int32_t maxLength = kMaxText;
    int32_t cursor = 0;
    int32_t firstShown = 0;
    uint16_t font = 0;
    uint16_t hue = 0;
    void* listNode = nullptr;
    int repaints = 0;  // how often Redraw ran (diagnostics)

protected:
    // The text as shown: the number in decimal, asterisks when masked, else the text.
    const char* shownText();
    // Draws the background art (or clears) and the text and cursor into the bitmap with hue.
    void paint(int textHue, bool frame);
    virtual bool hoverRedraws() const { return hoverArt != 0; }

private:
    void init(int w, int h, int mode, int maxLength, int font, int hue, int editable, int centred);
    void keepCursorVisible();
    void scrollLeftIfNeeded();
    void removeBeforeCursor(bool forward);
    void insert(int code);
    bool overflows();
    void startMobilePick();
    char shown_[kMaxText + 16] = {};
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

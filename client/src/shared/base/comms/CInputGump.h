#pragma once
#include <cstdint>

#include "gump/CGump.h"

// The one-line window at the foot of the game view that shows the speech being typed. Every
// input gump draws into one shared pixel buffer that only grows, so typing does not allocate
// once the line has been at its widest.
class CInputGump : public CGump {
public:
    CInputGump(const char* text, int hue, int font, int isUnicode);
    CInputGump(const char16_t* text, int hue);
    ~CInputGump() override;

    // Re-render the line (8-bit in a font; UTF-16 in the bark font with an outline).
    void Redraw(const char* text, int hue, int font);
    void RedrawUnicode(const char16_t* text, int hue);

    void OnLButtonDown(int, int) override;
    void OnLButtonUp(int, int) override;
    void OnRButtonDown(int, int) override;
    void OnRButtonUp(int, int) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsInputGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    static inline uint8_t* pixelFrameMemory = nullptr;
    static inline long pixelFrameMemorySize = 0;

private:
    // Points the frame at the shared buffer sized for width x height, cleared; null on failure.
    BMP* Prepare(const char* who);
};

#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "windows/ScrollWindow.h"

class CThumbGump;

// A character's profile on a parchment scroll: a title line, the character's own profile text
// and a static text from the server. The player's own profile text is edited in place (UTF-16,
// at most 511 characters); a changed profile goes back to the server when the window closes.
class CProfileGump : public CGump {
public:
    static constexpr int kTextUnits = 1024;  // each text with its terminator
    static constexpr int kMaxProfileChars = 511;

    CProfileGump(const char* title, const uint16_t* staticText, const uint16_t* profileText, int isOwn,
                 uint32_t serial);
    ~CProfileGump() override;

    void Render();
    void StopEditing();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void Resize(int width, int height, int mode) override;
    void OnChar(int code) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsProfileGump() const override { return true; }

    int TextLength(const uint16_t* text) const;

    int32_t isOwn = 0;
    uint32_t serial = 0;
    CThumbGump* thumb = nullptr;
    int32_t buttonDown = 0;
    int32_t clickState = 0;
    uint32_t firstClickTick = 0;
    int32_t scrollOffset = 0;
    int32_t maxScroll = 0;
    int32_t editing = 0;
    uint16_t title[kTextUnits] = {};
    uint16_t staticText[kTextUnits] = {};
    uint16_t staticAsReceived[kTextUnits] = {};
    uint16_t profileText[kTextUnits] = {};
    uint16_t profileAsReceived[kTextUnits] = {};
    uint16_t* editText = nullptr;
    int32_t cursor = 0;
    int renders = 0;

private:
    void RenderOnce(bool& again);

    scrollwindow::ScrollLayer scroll;
};

// The left piece (base art), the middle (base + 1) repeated at the middle offset below y, and
// the right piece (base + 2) flush at x + length, all cut to the clip, 0 transparent.
void DrawHorizontalBar(int baseArt, const ClipRect& clip, int x, int y, int length, int middleOffset, BMP* bitmap);

// The request: mode 0 and the serial.
void BuildProfileRequest(uint8_t* packet, uint32_t serial);

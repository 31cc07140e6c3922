#pragma once
#include <cstdint>
#include <vector>

#include "gump/CGump.h"
#include "render/UnicodeFont.h"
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
    // Draws the whole window again, as after a change of size.
    void RenderWhole();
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
    int partialRenders = 0;  // renders that drew only what changed

private:
    // A text broken into its lines at a width in the font as it was set, kept until one of them
    // changes; serial counts the breaks.
    struct Layout {
        std::vector<uint16_t> text;
        int width = -1, font = -1, style = 0, spaceWidth = 0, antiAlias = 0;
        uint32_t fontGeneration = 0;
        std::vector<UnicodeWrapLine> lines;
        // Per line, the rows its glyphs reach below its top.
        std::vector<int> reachTop, reachBottom;
        int height = 0;
        uint32_t serial = 0;
    };
    static void Lay(Layout& layout, const uint16_t* text, int width);
    // Where the texts, bars and caret lie in one render.
    struct Placement {
        int barY = 0, textY = 0, textHeight = 0, caretX = 0, caretY = 0;
        bool operator==(const Placement&) const = default;
    };
    // What a key may change of the picture, as it was last drawn: a render in which all else is
    // the same draws again only the rows of the lines whose text changed and of the caret's old
    // and new places.
    struct Drawn {
        bool valid = false;
        int width = 0, height = 0, topY = 0, use565 = 0, scrollOffset = 0, editing = 0;
        uint32_t titleSerial = 0, staticSerial = 0, fontGeneration = 0;
        int font = 0, style = 0, spaceWidth = 0, antiAlias = 0;
        uint16_t titleColour = 0, profileColour = 0, staticColour = 0;
        Placement at;
        bool operator==(const Drawn&) const = default;
    };
    void RenderOnce(bool& again, bool last);
    // Everything over the scroll, cut to the rows top to bottom (exclusive).
    void Paint(const Placement& at, int top, int bottom);
    void PaintLines(const Layout& layout, int x, int y, uint16_t colour, const ClipRect& clip);

    scrollwindow::ScrollLayer scroll;
    Layout titleLayout, profileLayout, staticLayout;
    Layout drawnProfile;
    Drawn drawn;
};

// The left piece (base art), the middle (base + 1) repeated at the middle offset below y, and
// the right piece (base + 2) flush at x + length, all cut to the clip, 0 transparent.
void DrawHorizontalBar(int baseArt, const ClipRect& clip, int x, int y, int length, int middleOffset, BMP* bitmap);

// The request: mode 0 and the serial.
void BuildProfileRequest(uint8_t* packet, uint32_t serial);

#pragma once
#include <cstdint>

#include "gump/CGump.h"

// The tooltip box: a nine-piece frame (gump art 3000 to 3008) around an outlined UTF-16 text,
// about twice as wide as tall. The gump manager makes one inside a single DrawAllGumps and
// deletes it at the end of that call, so mouse events never reach it.
class ToolTipGump : public CGump {
public:
    // Builds the box at (x, y) and links it in front of every top-level gump. The text must not
    // be empty. Frame art of the wrong size is fatal ("Gump Tooltip art is wrong size!").
    ToolTipGump(int x, int y, const uint16_t* text);
    ~ToolTipGump() override;

    // The nine frame arts have the sizes the frame is built for.
    static bool CheckArt();
    // The Unicode font of tooltip texts (ToolTipFont, held to 0..2).
    static int FontNumber();

    void Measure(const uint16_t* text);
    void BuildFrame();
    void DrawText(const uint16_t* text, int tx, int ty, int tw, int th, uint16_t colour);

    void OnLButtonDown(int, int) override { BringToFront(1); }
    void OnRButtonUp(int, int) override { delete this; }
    void OnMouseLeave() override { delete this; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsTooltipGump() const override { return true; }

    BMP* Bitmap() const { return frames ? frames[0].pBMP : nullptr; }

    int32_t frameLeft = 4, frameTop = 4;
    int32_t textWidth = 0, textHeight = 0;
    int32_t textX = 4, textY = 4;
};

// Drops the tooltip sections the manager looked up (they are loaded again on the next lookup).
void ForgetTooltipSections();

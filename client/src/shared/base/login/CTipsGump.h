#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CThumbGump;
class CToggleControlGump;

// The tip of the day or a notice from the server, on a scroll with a scroll bar: up to 100 lines
// of at most 79 characters. A tip can ask for the previous or next tip and offers "Don't show
// again"; the window moves with the mouse, minimises and closes on a right click.
class CTipsGump : public CGump {
public:
    static constexpr int kMaxLines = 100;
    static constexpr size_t kMaxLineChars = 79;
    static constexpr int kLineStep = 14;

    // lines: lineCount lines of 80 bytes each (each ends within its 80 bytes or is cut).
    CTipsGump(int lineCount, const char* lines, int tipFlag);
    ~CTipsGump() override;

    void Redraw();
    void NextTip();
    void PreviousTip();
    // The window's place for a tip and for a notice.
    static void Place(int tipFlag, int* x, int* y);

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void Resize(int width, int height, int mode) override;

    std::vector<std::string> lines;
    int firstLine = 0;
    int lineCount = 0;
    int isTip = 0;
    ClipRect textRect{};
    CThumbGump* scrollThumb = nullptr;
    CToggleControlGump* dontShowBox = nullptr;
    ClickSequence click;
    int pressTicks = 0;
    int dragX = 0, dragY = 0;

private:
    void Build();
    void PlaceThumb();
    void Arrange();
};

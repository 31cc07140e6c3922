#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"
#include "windows/ScrollWindow.h"

class CButtonGump;
class CThumbGump;

// The journal window: a parchment scroll listing the journal's lines, oldest at the top, that
// follows new lines until the player scrolls away from the end. It scrolls by its arrows, by
// clicks on the scroll track and by its thumb; it can be minimised and moved. Lines are
// counted from the oldest (index 0) to the newest; `firstLine` is -1 while the journal is empty.
class CTextGump : public CGump {
public:
    static constexpr int kFont = 9;
    static constexpr int kDefaultHeight = 300;

    CTextGump(int x, int y);
    ~CTextGump() override;

    void ScrollToEnd();
    void Redraw();
    // A line was added to the journal: every open journal window follows it.
    static void RefreshAll();
    // The track click at a point of the window.
    void PageOnTrack(int x, int y);

    // Button callbacks.
    void ScrollUp();
    void ScrollDown();
    void OnEndButton();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void OnThumbRelease(int, int, CGump*) override {}
    void OnChildChanged(CGump* child) override;
    void Resize(int width, int height, int mode) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsTextGump() const override { return true; }

    // The wrapped height of a journal line at the text width (at least 1).
    int LineHeight(int line) const;
    int LineCount() const;

    ClickSequence click;
    int32_t textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    CThumbGump* thumb = nullptr;
    CButtonGump* endButton = nullptr;
    CButtonGump* upArrow = nullptr;
    CButtonGump* downArrow = nullptr;
    int32_t firstLine = -1;
    int32_t hiddenRows = 0;
    int32_t repeatCounter = 0;
    int redraws = 0;

private:
    void Layout();
    void SetTextArea();
    bool EndPressed() const;
    void PressEnd();
    // Places the thumb in proportion to the wrapped text above the first line.
    void SetJournalPosition();
    int lastCount = 0;
    scrollwindow::ScrollLayer scroll;
};

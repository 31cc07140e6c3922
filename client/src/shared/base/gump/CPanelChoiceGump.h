#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

// A small list panel without frame, track or arrows (the colour panels of character creation):
// the whole panel lights up while the pointer is over it, and a press chooses the entry under
// it into the target field, if any, and tells the owner. The panel stays open.
class CPanelChoiceGump : public CGump {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr int kMaxEntryText = 79;
    static constexpr int kFont = 9, kMeasureFont = 5, kHoverHue = 33, kDefaultHue = 902;

    CPanelChoiceGump(int x, int y, int width, int height, CGump* owner, CGump* target, int artId, int wideEntries);
    ~CPanelChoiceGump() override;

    // Appends an entry (text cut to 79 characters); past the 100th it is dropped.
    void AddEntry(int id, const char* text, int hue);
    // Paints the caption, the sort markers and the rows over what the bitmap holds.
    void DrawRows();
    // The entry at a point (rows measured in the measuring font), -1 off the list.
    int IndexAt(int x, int y) const;

    bool HitTest(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    int32_t hoverIndex = -1;
    ClickSequence click;
    int32_t buttonDown = 0;
    ClipRect listRect{};
    int32_t firstShown = 0;
    int32_t entryCount = 0;
    int32_t pressTicks = 0;
    int32_t sortMarkIds[3] = {-1, -1, -1};
    int32_t entryIds[kMaxEntries] = {};
    uint16_t entryHues[kMaxEntries] = {};
    char entryTexts[kMaxEntries][kMaxEntryText + 1] = {};
    uint16_t entryWideTexts[kMaxEntries][kMaxEntryText + 1] = {};
    char caption[80] = {};
    CGump* owner = nullptr;
    CGump* target = nullptr;
    int32_t cancelled = 1;
    int32_t panelHovered = 0;
    int32_t wideEntries = 0;
    int redraws = 0;

private:
    void choose(int x, int y);
};

#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CInputControlGump;

// A pop-up list of up to 100 items that fills a field: the items are added before it opens,
// the box grows 14 pixels for each and stays on a 480-pixel-high screen.
class CListBoxControlGump : public CGump {
public:
    static constexpr int kMaxItems = 100;
    static constexpr int kMaxItemText = 40;
    static constexpr int kRowHeight = 14;

    ~CListBoxControlGump() override;
    // Refused past 100 items; the text is kept to 40 characters.
    void AddItem(int32_t value, const char* text);
    // Repaints one item (-1: the whole box).
    virtual void RedrawItem(int index) = 0;
    // Shows the box and lets it follow the pointer from the press that opened it.
    void Open();
    // Anywhere in the bitmap's rectangle.
    bool HitTest(int x, int y) override;

    CInputControlGump* target = nullptr;
    int32_t scrolling = 0;
    int32_t itemCount = 0;
    int32_t hoverIndex = -1;
    int32_t maxVisible = 0;
    int32_t firstShown = 0;
    int32_t itemValues[kMaxItems] = {};
    char itemTexts[kMaxItems][kMaxItemText + 1] = {};
    uint16_t font = 0;
    uint16_t hue = 0;

protected:
    CListBoxControlGump(int x, int y, int width, int height, int font, int hue, int maxVisible);
    // The bitmap at the box's current size, made (again) when the size changed.
    BMP* Bitmap();
    // The field takes the item's value and text and its owner hears of it.
    void Give(int index);

private:
    GumpFrame frame;
};

// The list on a nine-piece frame; a click chooses the item under the pointer.
class CDropDownListGump : public CListBoxControlGump {
public:
    CDropDownListGump(int x, int y, int frameArt, int width, int height, int ignored, int font, int hue,
                      int maxVisible);
    void RedrawItem(int index) override;
    void OnDrag(int x, int y) override;
    void OnLButtonDown(int x, int y) override;

    int32_t frameArt = 0;

private:
    void PaintRow(BMP* bmp, int index);
};

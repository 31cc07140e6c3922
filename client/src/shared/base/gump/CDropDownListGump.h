#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CInputControlGump;

// A pop-up list of up to 100 items that fills a field: the items are added before it opens,
// the box grows 14 pixels for each and stays on a 480-pixel-high screen. This one is drawn on a
// paper scroll (art, art + 1 .. art + 3 in the middle, art + 4 at the foot), follows the pointer
// while the button is held and chooses the item under the pointer at the release; held above or
// below a scrolling box, the rows scroll by one a tick.
class CListBoxControlGump : public CGump {
public:
    static constexpr int kMaxItems = 100;
    static constexpr int kMaxItemText = 40;
    static constexpr int kRowHeight = 14;
    static constexpr int kHighlightArt = 5109, kUpArrowArt = 2435, kDownArrowArt = 2437;

    // The two unnamed arguments are not used.
    CListBoxControlGump(int x, int y, int art, int, int, int font, int hue, int maxVisible);
    ~CListBoxControlGump() override;
    // Refused past 100 items; the text is kept to 40 characters.
    void AddItem(int32_t value, const char* text);
    // Repaints one item (-1: the whole box). The paper-scroll box paints itself whole either
    // way: a row's letters may reach into its neighbours' bands, which a band alone would cut.
    virtual void RedrawItem(int index);
    // Shows the box and lets it follow the pointer from the press that opened it.
    void Open();
    // Anywhere in the bitmap's rectangle.
    bool HitTest(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnLButtonUp(int x, int y) override;
    // The item index of a point of the box (-1 off the rows or past the items).
    virtual int ItemAt(int x, int y) const;

    CInputControlGump* target = nullptr;
    int32_t artId = 0;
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
    // hoverIndex becomes want, repainting the rows that changed.
    void Hover(int want);
    // The paper scroll's piece heights and the middle pieces' x.
    int TopHeight() const;
    int BottomHeight() const;
    int MiddleX() const;

private:
    void paintRow(BMP* bmp, int index);
    void paintArrows(BMP* bmp);
    GumpFrame frame;
};

// The list on a nine-piece frame; a click chooses the item under the pointer.
class CDropDownListGump : public CListBoxControlGump {
public:
    CDropDownListGump(int x, int y, int frameArt, int width, int height, int ignored, int font, int hue,
                      int maxVisible);
    void RedrawItem(int index) override;
    int ItemAt(int x, int y) const override;
    void OnDrag(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    // The release of the press that opened the list comes here: the choice is a press.
    void OnLButtonUp(int, int) override {}

    int32_t frameArt = 0;

private:
    void PaintRow(BMP* bmp, int index);
};

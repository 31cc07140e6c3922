#pragma once
#include <cstdint>
#include <vector>

#include "windows/CBookGump.h"

// The spellbook window of a spellbook object: eight index spreads (one page per circle) listing
// the spells the book holds, then one page per spell with its icon, name, words of power and
// reagents. A double click on a spell casts it and minimises the book; a spell's icon dragged
// off its page becomes a spell icon window. The spells are the book's contents: each item's
// amount is its spell number 1 to 64.
class CSpellbookGump : public CBookGump {
public:
    static constexpr int kBookArt = 2220, kMinimizedArt = 2234;
    static constexpr int kLeftRibbonTop = 2221, kRightRibbonTop = 2222, kLeftRibbon = 2223, kRightRibbon = 2224;
    static constexpr int kFirstTabArt = 2225, kPreviousArt = 2235, kNextArt = 2236, kRuleArt = 2101;
    static constexpr int kFirstIconArt = 2240;
    static constexpr int kIndexPages = 8;
    static constexpr int kLeftX = 62, kLeftRight = 182, kRightX = 225, kRightRight = 348;
    static constexpr int kTextTop = 10, kTextBottom = 194, kTabY = 175;
    static constexpr int kTabX[8] = {58, 93, 130, 164, 227, 260, 297, 332};
    static constexpr int kCastCommand = 0x27;

    CSpellbookGump(int x, int y, CDrawItem* book);

    void Redraw() override;
    void NextPage() override;
    void PreviousPage() override;
    void OnClick(int x, int y) override;
    void OnDoubleClick(int x, int y) override;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    bool IsDropTarget() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsBookGump() const override { return true; }
    bool IsSpellbookGump() const override { return true; }

    // The server changed the book's contents (or opened it again).
    void RedrawSpellbook() { Redraw(); }
    // Shows the spread of a page (the desktop's saved page); the left page of a spread is odd
    // except for an index page taken as it is.
    void ShowPage(int page);
    // The spell indexes (0 to 63) of the book's contents, in contents order; items whose amount
    // is no spell number are left out (and reported).
    const std::vector<int>& Spells() const { return spells; }
    // The index of the n-th spell of a circle (0 to 7) in contents order, -1 when there is none.
    int SpellOfCircle(int circle, int n) const;
    // The spell under a point of an index spread, -1 for none.
    int IndexHit(int x, int y) const;
    // Sends the cast request of a spell index, minimises the book and remembers the spell.
    void Cast(int spell);

    int iconUnderPress = -1;

private:
    void CollectSpells();
    void PaintIndexPage(uint16_t* px, int circle, int left, int right, int ribbonX, int ribbonTopArt, int ribbonArt);
    void PaintSpellPage(uint16_t* px, int position, bool leftSide);
    int SpellOfPage(int page) const;
    int IconAt(int x, int y) const;
    void StartIconDrag(int spell);

    std::vector<int> spells;
};

#pragma once
#include "gump/CGump.h"
#include "gump/ClickSequence.h"

// A spell's icon dragged out of a spellbook: a small window that stays on screen (closing all
// windows leaves it), moves with the mouse, casts its spell on a double click and goes on a
// right click.
class CSpellIconGump : public CGump {
public:
    static constexpr int kFirstIconArt = 2240;
    static constexpr int kCastCommand = 0x56;

    CSpellIconGump(int x, int y, int spellIndex);

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsSpellIconGump() const override { return true; }

    // Carried by the mouse from now on (dragged out of the book): the press point is its centre.
    void FollowMouse();
    // Sends the cast request of its spell and remembers the spell.
    void Cast();
    // The open icon window of a spell, null when there is none.
    static CSpellIconGump* Find(int spellIndex);

    int spell = 0;
    ClickSequence click;
};

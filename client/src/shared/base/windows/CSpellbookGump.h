#pragma once
#include "gump/CGump.h"

// The spellbook window of a spellbook object (least form: its page rebuild count).
class CSpellbookGump : public CGump {
public:
    CSpellbookGump(int gx, int gy, CDrawItem* book) { x = gx; y = gy; object = book; name = "spellbook gump"; }
    bool IsSpellbookGump() const override { return true; }
    void RedrawSpellbook() { ++redraws; }
    int redraws = 0;
};

#pragma once
#include "gump/CGump.h"

// The window of a container (least form: its repaints).
class CContainerGump : public CGump {
public:
    CContainerGump(CDrawItem* container, int art) { object = container; artId = art; name = "container gump"; }
    bool IsContainerGump() const override { return true; }
    void Redraw(int, int, int, int) { ++redraws; }
    // The item that just arrived is painted at its place.
    void RedrawItem(const CDrawItem*) { ++itemRedraws; }
    int redraws = 0;
    int itemRedraws = 0;
};

#pragma once
#include "gump/CGump.h"

// A check box or two-state button (least form: its state and repaints).
class CToggleControlGump : public CGump {
public:
    CToggleControlGump() { name = "toggle control gump"; }
    void Redraw() { ++redraws; }
    int state = 0;
    int redraws = 0;
};

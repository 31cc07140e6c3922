#pragma once
#include "gump/CGump.h"
#include "windows/StatusInfo.h"

// The status window of a mobile (least form: its copy of the status block and the repaints
// asked of it; drawing comes with the window's own work).
class CStatusGump : public CGump {
public:
    explicit CStatusGump(CDrawItem* mobile) { object = mobile; name = "status gump"; }
    bool IsStatusGump() const override { return true; }
    void Redraw(int, int, int, int) { ++redraws; }
    void CreateNameField() { nameField = 1; }
    StatusInfo info;
    int redraws = 0;
    int nameField = 0;
};

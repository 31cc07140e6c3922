#pragma once
#include "gump/CGump.h"

// The 8-bit input control (least form: the field waiting for the player to pick a mobile;
// the control itself comes with the gump framework).
class CInputControlGump : public CGump {
public:
    bool IsInputControlGump() const override { return true; }
    // The control waiting for a name after a target pick; null when none.
    static inline CGump* targetRequester = nullptr;
};

#pragma once
#include <cstddef>
#include <string>

#include "gump/CGump.h"

// The 8-bit input control (least form: the field waiting for the player to pick a mobile;
// the control itself comes with the gump framework).
class CInputControlGump : public CGump {
public:
    bool IsInputControlGump() const override { return true; }
    // The control waiting for a name after a target pick; null when none.
    static inline CGump* targetRequester = nullptr;
    // The field's text, never longer than maxLength characters.
    std::string text;
    size_t maxLength = 255;
    int repaints = 0;
    void SetText(const char* t) { text = t ? std::string(t).substr(0, maxLength) : std::string(); }
    void Repaint() { ++repaints; }
};

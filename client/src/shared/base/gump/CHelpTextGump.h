#pragma once
#include <string>

#include "gump/CGump.h"

// The popup help window (least form: place, size and text). It adds itself as a top-level gump;
// the caller stores it in CGumpManager::helpTextGump, which it clears when it goes.
class CHelpTextGump : public CGump {
public:
    CHelpTextGump(int gx, int gy, int w, int h, const char16_t* text);
    ~CHelpTextGump() override;
    std::u16string text;
};

// Settles the default of CApp::popupHelpEnabled on its first call: off for English, on for any
// other language, unless the configuration named PopupHelpEnabled itself.
void InitPopupHelpDefault();
// Tests: the next call settles again.
void ResetPopupHelpDefaultForTests();

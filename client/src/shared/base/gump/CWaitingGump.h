#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// The waiting box of the login steps: a text centred on the screen and the window that is shown
// again when it is dismissed. The least form holds both and draws nothing.
class CWaitingGump : public CGump {
public:
    CWaitingGump(const char* text, CGump* owner);
    // The full form: x and y of -1 centre it; the OK button (or Enter) gives the owner its input
    // back and then logs out to the main menu (logOutOnOk) or closes the box. A UTF-16 text comes
    // as code units in host order, NUL-terminated.
    CWaitingGump(int x, int y, const char* text, CGump* owner, int ownerFlag, int okButton, int logOutOnOk,
                 int utf16, const uint16_t* unicodeText = nullptr);
    ~CWaitingGump() override;
    // What the OK button does (a box without one ignores it).
    void PressOk();
    std::string text;
    CGump* owner = nullptr;
    int ownerFlag = 0;
    int okButton = 0;
    int logOutOnOk = 0;
    int utf16 = 0;
    std::u16string unicodeText;
};

// The modal message box of the login steps (a CWaitingGump with its buttons' flags).
#include "gump/ShowWaitingGump.h"

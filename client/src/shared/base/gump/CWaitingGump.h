#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CButtonGump;

// The waiting box of the login steps and of server messages: a framed text centred on the game
// view, an OK button (hidden when the box has none) and the window shown again on OK. It takes
// the keyboard focus while it lives and gives it back when it goes.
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

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    // Enter acts as the button.
    void OnChar(int code) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsWaitingGump() const override { return true; }

    int32_t moving = 0;
    CGump* previousFocus = nullptr;
    CButtonGump* button = nullptr;
    std::string text;
    CGump* owner = nullptr;
    int ownerFlag = 0;
    int okButton = 0;
    int logOutOnOk = 0;
    int utf16 = 0;
    std::u16string unicodeText;

private:
    // Makes the two frames (the frame, and the frame with the text) and places the button.
    void Build();
    GumpFrame frameTable[2];
};

// The modal message box of the login steps (a CWaitingGump with its buttons' flags).
#include "gump/ShowWaitingGump.h"

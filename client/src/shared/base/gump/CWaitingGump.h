#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CButtonGump;

// The waiting box of the login steps and of server messages: a framed text centred on the game
// view and one button. A busy box (a step waiting for the server) has the cancel button and, when
// large, the busy cursor while it lives; a message box has the OK button. The button (or Enter,
// also while a creator has hidden the button) shows the owner again, then logs out to the main
// menu (logOutOnOk) or closes the box. It takes the keyboard focus while it lives and gives it
// back when it goes.
class CWaitingGump : public CGump {
public:
    // x and y of -1 centre it. A UTF-16 text comes as code units in host order, NUL-terminated.
    CWaitingGump(int x, int y, const char* text, CGump* owner, int busy, int large, int logOutOnOk, int utf16,
                 const uint16_t* unicodeText = nullptr);
    ~CWaitingGump() override;
    // What the button does.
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
    // A box is up before the world is entered: the login completes behind it and waits for its
    // OK, so what the shard says in that world (speech, names, its greeting) is not shown yet,
    // over the login screens and the message.
    static bool HoldsBackTheWorld();

    int32_t moving = 0;
    CGump* previousFocus = nullptr;
    CButtonGump* button = nullptr;
    std::string text;
    CGump* owner = nullptr;  // shown again by the button
    int busy = 0;
    int large = 0;
    int busyCursor = 0;
    int logOutOnOk = 0;
    int utf16 = 0;
    std::u16string unicodeText;
    // Run after the box has closed, unless it logs out (the login-complete handler holds the
    // world back on it).
    void (*onOk)() = nullptr;

private:
    // Makes the two frames (the frame, and the frame with the text) and places the button.
    void Build();
    GumpFrame frameTable[2];
};

// The modal message box of the login steps (a CWaitingGump with its buttons' flags).
#include "gump/ShowWaitingGump.h"

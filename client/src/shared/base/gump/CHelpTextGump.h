#pragma once
#include <cstdint>
#include <string>

#include "comms/ChatBorder.h"
#include "comms/ChatControl.h"

class ChatScrollBar;
class ChatTextBox;

// The popup help window: the help text the server sends about a world object, in a chat text
// box with a scroll bar at its left, inside four border strips (art 2700 across, 2701 down).
// It draws only its children and is dragged by any of them. It adds itself as a top-level
// gump; the caller stores it in CGumpManager::helpTextGump, which it clears when it goes.
class CHelpTextGump : public ChatControl {
public:
    CHelpTextGump(int x, int y, int width, int height, const char16_t* text);
    ~CHelpTextGump() override;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int, int) override {}
    void OnDrag(int x, int y) override;
    void OnMouseTick() override { PassMouseTick(); }
    void OnScrollChanged(int position, int range, int senderId) override;
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;
    bool IsClosedByCloseAll() const override { return true; }

    ChatTextBox* textBox = nullptr;
    ChatScrollBar* scrollBar = nullptr;
    // The four border strips (top, bottom, left, right).
    ChatBorder* topBorder = nullptr;
    ChatBorder* bottomBorder = nullptr;
    ChatBorder* leftBorder = nullptr;
    ChatBorder* rightBorder = nullptr;
    uint8_t moving = 0;
    int32_t grabX = 0, grabY = 0;
    std::u16string text;
};

// Settles the default of CApp::popupHelpEnabled on its first call: off for English, on for any
// other language, unless the configuration named PopupHelpEnabled itself.
void InitPopupHelpDefault();
// Tests: the next call settles again.
void ResetPopupHelpDefaultForTests();

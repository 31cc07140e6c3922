#pragma once
#include <cstdint>
#include <vector>

#include "comms/ChatBorder.h"
#include "comms/ChatControl.h"
#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"

class CButtonGump;

// The parts of the GM chat window: the chat family's text box, border and scroll bar that answer
// IsGMChatPart instead of IsChatFamilyGump. The text box draws in the chat font with a blank of
// 6 pixels and no anti-aliasing; the scroll bar is 2 pixels wider than its track art.
class GMChatTextBox : public ChatTextBox {
public:
    using ChatTextBox::ChatTextBox;
    bool IsChatFamilyGump() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};
class GMChatBorder : public ChatBorder {
public:
    using ChatBorder::ChatBorder;
    bool IsChatFamilyGump() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};
class GMChatScrollBar : public ChatScrollBar {
public:
    using ChatScrollBar::ChatScrollBar;
    void Place(int x, int y, int height);
    bool IsChatFamilyGump() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};

// The GM chat window (one at a time, CGumpManager::gmChatGump): a title line, the conversation
// with its scroll bar and an input line. Lines go to the messenger as command 12; the GM's come
// through the messenger link. Minimised it is art 2642.
class GMChatGump : public ChatControl {
public:
    static constexpr int kInputHeight = 120;
    static constexpr int kNameUnits = 256;
    enum { kTitle = 0, kConversation = 1, kInput = 2 };

    GMChatGump(int x, int y, int width, int height, int conversationId, const uint16_t* gmName);
    ~GMChatGump() override;

    // A conversation line in the colour pair of the type (as the chat window's).
    void AddText(const uint16_t* text, int type, int markStart, int markEnd, const char* language);
    void Resize(int width, int height, int mode) override;
    void Layout();

    void OpenResizeGump();
    void OnMinimizeButton();
    void OnCloseButton();

    void OnLineClicked(const uint16_t* text, ChatControl* sender) override;
    bool OnLineEntered(const uint16_t* text, ChatControl* sender) override;
    void OnScrollChanged(int position, int range, int senderId) override;
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;
    void OnFocusLost() override;

    CGump* GetGumpAt(int x, int y, CGump* exclude) override;
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int, int) override {}
    void OnDrag(int x, int y) override;
    void OnChar(int code) override;
    bool IsGMChatGump() const override { return true; }
    bool IsGMChatPart() const override { return true; }

    void FocusInput();

    CButtonGump* minimizeButton = nullptr;
    CButtonGump* resizeButton = nullptr;
    CButtonGump* closeButton = nullptr;
    GMChatTextBox* titleBox = nullptr;
    GMChatTextBox* input = nullptr;
    GMChatTextBox* conversation = nullptr;
    GMChatScrollBar* scrollBar = nullptr;
    GMChatBorder* borders[7] = {};
    int32_t inputHeight = kInputHeight;
    int32_t conversationId = 0;
    uint16_t gmName[kNameUnits] = {};
    int32_t buttonDown = 0;
    int32_t clickState = 0;
    uint32_t firstClickTick = 0;
    int32_t dragging = 0;

private:
    // Command 10, 11 or 12: the conversation id, a blank, the GM's name, then " " and the line.
    void Send(int code, const uint16_t* line);
};

// Keeps the GM chat window's placement for the desktop file and the next opening.
void KeepGMChatPlacement(const GMChatGump* chat);

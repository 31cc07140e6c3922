#pragma once
#include <cstdint>
#include <vector>

#include "comms/ChatBorder.h"
#include "comms/ChatWindow.h"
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
    void Place(int x, int y, int height) override;
    bool IsChatFamilyGump() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};

// The GM chat window (one at a time, CGumpManager::gmChatGump): a title line, the conversation
// with its scroll bar and an input line. Lines go to the messenger as command 12; the GM's come
// through the messenger link. Minimised it is art 2642.
class GMChatGump : public ChatWindow {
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

    void OnMinimizeButton();

    void OnLineClicked(const uint16_t* text, ChatControl* sender) override;
    bool OnLineEntered(const uint16_t* text, ChatControl* sender) override;

    void OnLButtonUp(int x, int y) override;
    bool IsGMChatGump() const override { return true; }
    bool IsGMChatPart() const override { return true; }

    GMChatTextBox* titleBox = nullptr;
    GMChatBorder* borders[7] = {};
    int32_t inputHeight = kInputHeight;
    int32_t conversationId = 0;
    uint16_t gmName[kNameUnits] = {};

protected:
    // Its boxes measure and draw in the GM chat's font.
    void BeginTextWork() override { ChatTextBox::gmChatFontActive = 1; }
    void EndTextWork() override { ChatTextBox::gmChatFontActive = 0; }

private:
    // Command 10, 11 or 12: the conversation id, a blank, the GM's name, then " " and the line.
    void Send(int code, const uint16_t* line);
};

// Keeps the GM chat window's placement for the desktop file and the next opening.
void KeepGMChatPlacement(const GMChatGump* chat);

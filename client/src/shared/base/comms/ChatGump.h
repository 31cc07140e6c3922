#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "comms/ChatWindow.h"

class CButtonGump;
class ChatBorder;
class ChatDialog;
class ChatListPanel;
class ChatScrollBar;
class ChatTextBox;

// The chat window (one at a time, CGumpManager::chatGump): a conference header and menu, a
// command header and menu, the conversation, the input line and the users of the conference.
// The server drives it with numbered messages (0xB2) and texts (0xB3); typed lines go out as
// chat commands (0xB3). Frame 0 is not drawn (the window is its children); minimised it is art
// 2642, with 2643 over it while a private message waits.
class ChatGump : public ChatWindow {
public:
    static constexpr int kDefaultInputHeight = 120;
    static constexpr int kDefaultUserListWidth = 200;
    static constexpr int kCommandCount = 10;
    static constexpr int kAlertArt = 2643;
    // Ids of the text boxes.
    enum { kConferenceHeader = 0, kCommandHeader = 1, kConversation = 2, kInput = 3, kUserList = 4 };

    ChatGump(int x, int y, int width, int height, const uint16_t* chatName);
    ~ChatGump() override;

    // A conversation line in the colours of its kind (1 and 3 operators, 2 muted, 4 self,
    // 5 system, else normal), the mark in the name colour.
    void AddChatLine(const uint16_t* text, int kind, int markStart, int markEnd, const char* language);
    // A line in the system message colour (text and mark).
    void AddSystemLine(const uint16_t* text, int markStart, int markEnd);
    void SetConferenceHeader(const uint16_t* text);
    // Adds a conference or changes whether it needs a password (its command's last character:
    // a blank to wait for the password, '$' to join at once).
    void UpdateConference(const uint16_t* name, bool needsPassword);
    void RemoveConference(const uint16_t* name);
    // The status character, then the name.
    void UpdateUser(const uint16_t* statusAndName);
    void RemoveUser(const uint16_t* name);
    void ClearUsers();
    // A private message arrived: shown over the minimised form until restored.
    void Alert();

    // With mode 1 the conversation pane takes the size (the window keeps its own).
    void Resize(int width, int height, int mode) override;
    void Layout();
    int GetConversationWidth() const;
    int GetConversationHeight() const;
    const uint16_t* ChatName() const { return chatName_.data(); }

    // Button callbacks.
    void OpenConversationResizeGump();
    void OnMinimizeButton();

    void OnLineClicked(const uint16_t* text, ChatControl* sender) override;
    bool OnLineEntered(const uint16_t* text, ChatControl* sender) override;
    void OnScrollChanged(int position, int range, int senderId) override;
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;
    void OnChatDialogAnswer(ChatDialog* dialog, const uint16_t* first, const uint16_t* second) override;
    void HandleButtonPress(int id) override;
    void OnChoiceClosed(CGump* list) override;

    void OnLButtonUp(int x, int y) override;
    bool IsChatGump() const override { return true; }

    CButtonGump* paneResizeButton = nullptr;
    CButtonGump* conferenceButton = nullptr;
    CButtonGump* commandButton = nullptr;
    ChatTextBox* conferenceHeader = nullptr;
    ChatTextBox* commandHeader = nullptr;
    ChatTextBox* userList = nullptr;
    ChatScrollBar* userListBar = nullptr;
    ChatBorder* borders[9] = {};
    ChatListPanel* conferenceMenu = nullptr;
    ChatListPanel* commandMenu = nullptr;
    int32_t inputHeight = kDefaultInputHeight;
    int32_t userListWidth = kDefaultUserListWidth;
    int32_t alert = 0;

    // (name, command) pairs; entry 0 is the new-conference item.
    struct Entry {
        std::vector<uint16_t> label;
        std::vector<uint16_t> command;
    };
    std::vector<Entry> conferences;
    std::vector<Entry> commands;

protected:
    void OnRestoredByDoubleClick() override { alert = 0; }
    void DrawOverMinimizedForm(const ClipRect& dirty, int sx, int sy, uint16_t* back) override;

private:
    void OpenMenu(int which);
    std::vector<uint16_t> chatName_;
};

// The window's opener for message 1005: raised when open, else made at the kept placement (or
// 0, 0, 640 x 480) with this chat name.
ChatGump* OpenChatGump(const uint16_t* chatName);
// Keeps the window's placement for the desktop file and the next opening.
void KeepChatPlacement(const ChatGump* chat);

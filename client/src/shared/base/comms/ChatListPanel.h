#pragma once
#include <cstdint>
#include <vector>

#include "comms/ChatControl.h"

class ChatBorder;
class ChatScrollBar;
class ChatTextBox;

// One choice of a pop-up menu: the label shown and the value it stands for.
struct ChatListItem {
    const uint16_t* label;
    int32_t value;
};

// A pop-up menu of a chat window: bordered, its labels as the lines of a selectable text box
// with a scroll bar. A click on a line reaches the window's OnLineClicked with the panel as the
// sender; a right-button release closes it; its window hears of its end with OnChoiceClosed.
class ChatListPanel : public ChatControl {
public:
    static constexpr int kMaxItems = 2048;
    static constexpr int kMaxRows = 11;

    ChatListPanel(CGump* chatWindow, const ChatListItem* items, int count, int background);
    ~ChatListPanel() override;

    // The size the items ask for, before the window's limits.
    static void MeasureItems(const ChatListItem* items, int count, int* width, int* height);
    // Shrinks the panel to fit its window (as after the window changed size) and lays it out.
    void FitToParent();
    void Layout();
    // The value of the item with this label, or -1.
    int ValueOf(const uint16_t* label) const;

    void OnRButtonUp(int x, int y) override;
    void OnScrollChanged(int position, int range, int senderId) override;
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;

    ChatBorder* top = nullptr;
    ChatBorder* bottom = nullptr;
    ChatBorder* left = nullptr;
    ChatBorder* right = nullptr;
    ChatTextBox* textBox = nullptr;
    ChatScrollBar* scrollBar = nullptr;

private:
    std::vector<std::vector<uint16_t>> labels_;
    std::vector<int32_t> values_;
    int wantWidth_ = 1, wantHeight_ = 1;
};

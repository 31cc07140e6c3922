#pragma once
// A chat-family window for the tests of the family's parts: it keeps what its parts told it, a
// line clicked and by whom, a choice list that closed, a dialog cancelled or answered with its
// texts.
#include <cstdint>
#include <string>
#include <vector>

#include "comms/ChatControl.h"
#include "support/Utf16Text.h"

class ChatDialog;

namespace nvtest {

struct ChatRecorder : ChatControl {
    ChatRecorder(int x, int y, int w, int h) : ChatControl(x, y, nullptr, nullptr, 0, w, h) {}
    void OnLineClicked(const uint16_t* text, ChatControl* sender) override {
        clicked.push_back(FromU16(text));
        clickSender = sender;
    }
    void OnChoiceClosed(CGump* list) override { closed = list; }
    void OnChatDialogCancelled(ChatDialog* d) override { cancelled = d; }
    void OnChatDialogAnswer(ChatDialog* d, const uint16_t* a, const uint16_t* b) override {
        answered = d;
        first = FromU16(a);
        secondGiven = b != nullptr;
        second = FromU16(b);
    }
    std::vector<std::u16string> clicked;
    ChatControl* clickSender = nullptr;
    CGump* closed = nullptr;
    ChatDialog* cancelled = nullptr;
    ChatDialog* answered = nullptr;
    std::u16string first, second;
    bool secondGiven = false;
};

} // namespace nvtest

#pragma once
#include <cstdint>

#include "comms/ChatControl.h"

class CButtonGump;
class ChatBorder;
class ChatTextBox;

// A small question window of the chat family, 200 pixels wide: a prompt and one or two
// labelled input fields, cancel and OK. Enter in a field or OK answers it; cancel closes it
// unanswered. Its parent hears the outcome when it closes; a dialog without a parent and id -1
// asks for the chat name and sends the open-chat request with the answer.
class ChatDialog : public ChatControl {
public:
    static constexpr int kWidth = 200;
    static constexpr int kRowHeight = 18;
    static constexpr int kPromptColour = 0x7C1F, kLabelColour = 0x7FE0, kInputColour = 0x7FFF;

    // Texts are NUL-terminated UTF-16; secondLabel null: one field.
    ChatDialog(CGump* parent, int id, const uint16_t* prompt, const uint16_t* firstLabel,
               const uint16_t* secondLabel);
    ~ChatDialog() override;

    // The dialog's height for a prompt this high.
    static int HeightFor(int promptHeight, int buttonsHeight, bool secondField);

    void Answer();
    void Cancel();
    // The keyboard goes to this field, which shows its caret (the other hides its own).
    void FocusInput(ChatTextBox* input);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnChar(int code) override;
    bool OnLineEntered(const uint16_t* text, ChatControl* sender) override;
    void OnFocusLost() override;

    int32_t id = -1;
    int32_t cancelled = 1;
    int32_t moving = 0;
    ChatTextBox* promptBox = nullptr;
    ChatTextBox* firstLabelBox = nullptr;
    ChatTextBox* firstInput = nullptr;
    ChatTextBox* secondLabelBox = nullptr;
    ChatTextBox* secondInput = nullptr;
    ChatTextBox* focusInput = nullptr;
    ChatBorder* borders[7] = {};
    CButtonGump* cancelButton = nullptr;
    CButtonGump* okButton = nullptr;

private:
    bool hasParent_ = false;
};

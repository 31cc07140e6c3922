#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

class MessageListBox;

// "Messages": the message list with its actions (new, reply, forward, open, delete, delete the
// greeting card, the address book). Closing it closes the compose, read, address book and
// picker windows and tells the messenger.
class MessagesGump : public HTMLGump {
public:
    MessagesGump(int x, int y, int width, int height);
    ~MessagesGump() override;
    void HandleButtonPress(int id) override;
    bool OnDialogAnswer(int dialogId, const uint16_t* value, int extra) override;
    void UpdateFrameButtons() override;

    // The selected message (the selection start when its record exists), else -1.
    int SelectedMessage() const;
    MessageListBox* list = nullptr;
};

#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

// One message with its headers and body: reply, forward, delete, delete the greeting card.
// Opening it marks the message read. One read window exists at a time.
class ReadMessageGump : public HTMLGump {
public:
    ReadMessageGump(CGump* owner, int x, int y, int width, int height, int messageIndex);
    ~ReadMessageGump() override;
    void HandleButtonPress(int id) override;
    bool OnDialogAnswer(int dialogId, const uint16_t* value, int extra) override;
    void UpdateFrameButtons() override;

    CGump* owner = nullptr;
    int messageIndex = -1;
};

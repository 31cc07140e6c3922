#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

// A yes/no question (buttons 3 and 4): yes goes to the owner's OnDialogAnswer with the dialog's
// id and closes it when the owner agrees; no closes it unanswered. Without an owner, yes to a
// GM's chat request (id 51) opens the GM chat window.
class HTMLYesNoGump : public HTMLGump {
public:
    static constexpr int kGMChatRequest = 51;
    HTMLYesNoGump(CGump* owner, int x, int y, int width, int height, int dialogId, const uint16_t* question);
    void HandleButtonPress(int id) override;
    CGump* owner = nullptr;
};

#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

// A message with one OK button (3), which tells the owner (when there is one) and closes the box
// when the owner agrees.
class HTMLOkGump : public HTMLGump {
public:
    HTMLOkGump(CGump* owner, int x, int y, int width, int height, int dialogId, const uint16_t* text);
    void HandleButtonPress(int id) override;
    CGump* owner = nullptr;
};

#pragma once
#include "gump/CGump.h"
#include "gump/CGumpManager.h"

// The read-message window over its owner. Least form until the mail windows are built.
class ReadMessageGump : public CGump {
public:
    ReadMessageGump(CGump* owner_, int x_, int y_, int w, int h, int messageIndex_)
        : owner(owner_), messageIndex(messageIndex_) {
        name = "read message gump";
        x = x_, y = y_, width = w, height = h;
        CGumpManager::readMessageGump = this;
    }
    ~ReadMessageGump() override {
        if (CGumpManager::readMessageGump == this) CGumpManager::readMessageGump = nullptr;
    }
    CGump* owner = nullptr;
    int messageIndex = -1;
};

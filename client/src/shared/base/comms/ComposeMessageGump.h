#pragma once
#include "gump/CGump.h"

// The compose window for a new mail, a reply or a forward. Least form until the mail windows
// are built.
class ComposeMessageGump : public CGump {
public:
    ComposeMessageGump(CGump* owner_, int x_, int y_, int w, int h, int replyIndex_, int forwardIndex_)
        : owner(owner_), replyIndex(replyIndex_), forwardIndex(forwardIndex_) {
        name = "compose message gump";
        x = x_, y = y_, width = w, height = h;
    }
    CGump* owner = nullptr;
    int replyIndex = -1;
    int forwardIndex = -1;
};

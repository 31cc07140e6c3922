#pragma once
#include <string>

#include "gump/CGump.h"

// The waiting box of the login steps: a text centred on the screen and the window that is shown
// again when it is dismissed. The least form holds both and draws nothing.
class CWaitingGump : public CGump {
public:
    CWaitingGump(const char* text, CGump* owner);
    ~CWaitingGump() override;
    std::string text;
    CGump* owner = nullptr;
};

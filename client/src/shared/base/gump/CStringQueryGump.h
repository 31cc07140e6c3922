#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// The server's text or number query (least form: it keeps what it was asked; the answer
// PKT_STRING_QUERY_RESPONSE is sent by the window when the gump framework builds it).
class CStringQueryGump : public CGump {
public:
    CStringQueryGump(uint32_t serial, uint16_t parentId, const char* prompt, int cancelAllowed, int style,
                     uint32_t maximum, const char* subPrompt);
    uint32_t serial;
    uint16_t parentId;
    std::string prompt;
    int cancelAllowed;
    int style;
    uint32_t maximum;
    std::string subPrompt;
};

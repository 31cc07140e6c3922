#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"

// A gump the server describes in the layout language (least form: it keeps the layout and its
// own copies of the text lines and adds itself; the layout is interpreted by the gump
// framework, which also answers with PKT_GENERIC_GUMP_RESPONSE).
class GenericGump : public CGump {
public:
    // lines: count NUL-terminated UTF-16 strings in host order (copied).
    GenericGump(int x, int y, const char* layout, const uint16_t* const* lines, int count, uint32_t serial,
                uint32_t typeId);
    std::string layout;
    std::vector<std::u16string> lines;
    uint32_t serial;
    uint32_t typeId;
};

#include "gump/GenericGump.h"

#include "gump/CGumpManager.h"

GenericGump::GenericGump(int px, int py, const char* text, const uint16_t* const* in, int count, uint32_t s,
                         uint32_t type)
    : layout(text ? text : ""), serial(s), typeId(type) {
    name = "generic gump";
    x = px;
    y = py;
    for (int i = 0; in && i < count; ++i) {
        std::u16string line;
        for (const uint16_t* u = in[i]; u && *u; ++u) line.push_back(char16_t(*u));
        lines.push_back(std::move(line));
    }
    CGumpManager::AddGump(this, nullptr, 0);
}

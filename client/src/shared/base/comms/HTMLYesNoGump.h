#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// A yes/no question box whose answer goes to its owner with its id. Least form until the HTML
// windows are built: it keeps its place, id and text.
class HTMLYesNoGump : public CGump {
public:
    HTMLYesNoGump(CGump* owner_, int x_, int y_, int w, int h, int id_, const uint16_t* text_)
        : owner(owner_), id(id_) {
        name = "html yes no gump";
        x = x_, y = y_, width = w < 150 ? 150 : w, height = h < 100 ? 100 : h;
        if (text_)
            for (; *text_; ++text_) text.push_back(static_cast<char16_t>(*text_));
    }
    CGump* owner = nullptr;
    int id = 0;
    std::u16string text;
};

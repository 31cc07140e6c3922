#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// A box with one OK button. Least form until the HTML windows are built: it keeps its place,
// id and text.
class HTMLOkGump : public CGump {
public:
    HTMLOkGump(CGump* owner_, int x_, int y_, int w, int h, int id_, const uint16_t* text_)
        : owner(owner_), id(id_) {
        name = "html ok gump";
        x = x_, y = y_, width = w, height = h;
        if (text_)
            for (; *text_; ++text_) text.push_back(static_cast<char16_t>(*text_));
    }
    CGump* owner = nullptr;
    int id = 0;
    std::u16string text;
};

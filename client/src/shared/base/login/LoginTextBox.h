#pragma once
#include <string>

#include "gump/CGump.h"

// A box of word-wrapped description text in a login screen (font 1, ink hue), lines past its
// bottom cut. Paragraphs break at line feeds.
class CLoginTextBox : public CGump {
public:
    CLoginTextBox(int x, int y, int width, int height, const std::string& text);
    bool HitTest(int, int) override { return false; }
    bool IsClosedByCloseAll() const override { return false; }
    std::string text;
};

#pragma once
#include <string>
#include <vector>

#include "gump/CGump.h"

// The tip or notice window (least form: it keeps up to 100 lines of 80 characters; the tip flag
// gives the previous and next tip buttons). The caller adds it.
class CTipsGump : public CGump {
public:
    static constexpr int kMaxLines = 100;
    static constexpr size_t kMaxLineChars = 80;
    CTipsGump(int x, int y, int lineCount, const char* const* lines, int tipFlag);
    std::vector<std::string> lines;
    int tipFlag = 0;
};

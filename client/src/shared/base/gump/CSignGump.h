#pragma once
#include <string>

#include "gump/CGump.h"

// A sign: gump art as background and two texts (least form: it keeps them; drawing comes with
// the gump framework). The caller adds it.
class CSignGump : public CGump {
public:
    // The longest text a sign keeps; longer texts are cut.
    static constexpr size_t kMaxText = 1024;
    CSignGump(int x, int y, int gumpArt, const char* firstText, const char* secondText, CDrawItem* object);
    bool IsSignGump() const override { return true; }
    std::string firstText;
    std::string secondText;
};

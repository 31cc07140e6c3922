#pragma once
#include <string>

#include "comms/CBarkGump.h"

// The bark for UTF-16 text: drawn in the Unicode font chosen by BarkFontNumber (whatever font
// number it is given), in colour 30 of its hue, with a one-pixel dark outline.
class CUnicodeBarkGump : public CBarkGump {
public:
    // languageCode null means "enu". keep is always 0.
    CUnicodeBarkGump(CObj* speaker, const char16_t* text, int hue, int font, const char* languageCode,
                     CGump* attachedGump);
    ~CUnicodeBarkGump() override;

    void RedrawInHue(int hue) override;
    std::u16string TextToTranslate() const override { return wideText; }

    std::u16string wideText;
};

// Whether the Unicode fonts are loaded or can be (their file is in the install).
bool UnicodeFontsAvailable();

// Colour c (0..31) of hue number hue (entries numbered from 1); white for a hue outside the table.
// In the back buffer's format (5-6-5 with use565).
uint16_t HueColour(int hue, int c);

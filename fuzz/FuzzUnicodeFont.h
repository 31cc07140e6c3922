#pragma once
// A Unicode font for the layout targets: glyphs of a few widths, heights and offsets for the
// printable ASCII units, and some CJK units so that lines may break between them. Given to
// font 0 once; the bytes live as long as the program.
#include <cstdint>
#include <string>
#include <vector>

#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

inline void UseFuzzUnicodeFont() {
    static std::vector<uint8_t> font;
    datagen::UnicodeGlyphs glyphs;
    for (int c = 33; c < 127; ++c) {
        std::vector<std::string> art(size_t(2 + c % 12), std::string(size_t(1 + c % 7), '#'));
        glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(c % 3, c % 5, art);
    }
    for (int c = 0x4E00; c < 0x4E20; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 1, {"#####", "# # #"});
    font = datagen::EncodeUnicodeFont(glyphs);
    UnicodeSetFontData(0, font.data(), int32_t(font.size()));
}

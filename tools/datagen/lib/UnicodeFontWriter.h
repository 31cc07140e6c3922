#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

// One glyph of a Unicode font file: offsets from the pen and the line's top, and rows of
// ceil(width / 8) bytes, one bit a pixel, most significant bit first, 1 = ink.
struct UnicodeGlyph {
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    std::vector<uint8_t> rows;

    int rowBytes() const { return (width + 7) / 8; }
    bool ink(int x, int y) const;
    void setInk(int x, int y);
    // A glyph drawn as text rows, '#' for ink (all rows as wide as the first).
    static UnicodeGlyph FromArt(int xOffset, int yOffset, const std::vector<std::string>& art);
};

using UnicodeGlyphs = std::map<uint16_t, UnicodeGlyph>;

// The file: 65536 int32 offsets from the file's start (0 = no glyph), then the glyphs.
std::vector<uint8_t> EncodeUnicodeFont(const UnicodeGlyphs& glyphs);

// Every glyph below U+10000 that the TrueType face has, rendered in one bit per pixel through
// FreeType with its base line at the bottom of row `baseRow` of an 18-row line. Empty (and a
// line on stderr) when the face cannot be loaded.
UnicodeGlyphs RenderUnicodeFont(const std::string& fontFolder, const std::string& file, int pixelSize,
                                int baseRow = 13);

// unifont.mul, unifont1.mul and unifont2.mul from the DejaVu faces.
bool WriteUnicodeFonts(const std::string& dir, const std::string& fontFolder = "/usr/share/fonts/truetype/dejavu");

} // namespace datagen

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One glyph of fonts.mul: the advance is the width; the bottom row lies `descent` rows below
// the base line; pixels are 5-5-5, 0 transparent.
struct FontGlyph {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t descent = 0;
    std::vector<uint16_t> pixels;  // width x height, rows from the top
};

// A font slot: empty, or 224 glyphs for the characters 32 to 255.
struct FontSlot {
    bool present = false;
    std::vector<FontGlyph> glyphs;
};

// The 224 glyphs back to back, without the presence byte (the verdata font patch layout).
std::vector<uint8_t> EncodeFontGlyphs(const std::vector<FontGlyph>& glyphs);
// The whole file: 25 slots, each a presence byte and, when present, its glyphs.
std::vector<uint8_t> EncodeFontsMul(const std::vector<FontSlot>& slots);

// A font of plain blocks: character c (32..255) is `width(c)` wide, `height` high with
// `descent` rows below the base line, filled with the colour; for tests.
FontSlot MakeBlockFont(int height, int descent, uint16_t colour, int (*width)(int ch));

// How a font slot is drawn from a TrueType face.
struct FontStyle {
    std::string file;     // under the font folder
    int pixelSize = 12;
    bool greyInk = true;  // grey levels (partial-hue fonts); else the ink colour scaled
    uint16_t ink = 0x7FFF;
    bool outline = false; // a dark one-pixel outline (speech over heads)
};

// Renders one slot through FreeType; an empty slot (and a line on stderr) when the face
// cannot be loaded.
FontSlot RenderFont(const std::string& fontFolder, const FontStyle& style);
// The client's fonts 0 to 9 from the DejaVu faces; slots 10 to 24 stay empty.
std::vector<FontSlot> MakeClientFonts(const std::string& fontFolder = "/usr/share/fonts/truetype/dejavu");
bool WriteFontsMul(const std::string& path, const std::string& fontFolder = "/usr/share/fonts/truetype/dejavu");

// palette.mul, animinfo.mul and fonts.mul into an install folder.
bool WriteDisplayFiles(const std::string& dir, const std::string& fontFolder = "/usr/share/fonts/truetype/dejavu");

}  // namespace datagen

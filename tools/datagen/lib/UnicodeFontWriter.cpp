/*
 * Turns TrueType faces into one-bit glyphs and packs them into font files. RenderUnicodeFont
 * yields a map keyed by 16-bit code, EncodeUnicodeFont lays it out as an offset table followed by
 * glyph records, and WriteUnicodeFonts runs both for three faces and saves the results. Glyphs can
 * also be drawn by hand through FromArt and setInk, which use the same row layout.
 */
#include "UnicodeFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "ByteWriter.h"

namespace datagen {

bool UnicodeGlyph::ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row with mask
    // 0x20.
    return (rows[size_t(y) * rowBytes() + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

void UnicodeGlyph::setInk(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Gives a glyph that has only its width and height set a full, clear bitmap before the first
    // pixel goes in.
    rows.resize(size_t(height) * rowBytes(), 0);
    rows[size_t(y) * rowBytes() + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
}

UnicodeGlyph UnicodeGlyph::FromArt(int xOffset, int yOffset, const std::vector<std::string>& art) {
    UnicodeGlyph g;
    g.xOffset = int8_t(xOffset);
    g.yOffset = int8_t(yOffset);
    g.height = uint8_t(art.size());
    // The first row fixes the width; longer rows are cut to it and shorter ones end in blank
    // pixels.
    g.width = uint8_t(art.empty() ? 0 : art[0].size());
    g.rows.assign(size_t(g.height) * g.rowBytes(), 0);
    for (size_t y = 0; y < art.size(); ++y)
        for (size_t x = 0; x < art[y].size() && x < g.width; ++x)
            if (art[y][x] == '#') g.setInk(int(x), int(y));
    return g;
}

std::vector<uint8_t> EncodeUnicodeFont(const UnicodeGlyphs& glyphs) {
    ByteWriter w;
    // Codes without a glyph keep offset 0. The table fills the first 262144 bytes, so no real
    // glyph can start at 0.
    w.zeros(65536 * 4);
    for (const auto& [unit, g] : glyphs) {
        const uint32_t at = uint32_t(w.size());
        std::vector<uint8_t>& d = w.data();
        d[size_t(unit) * 4 + 0] = uint8_t(at);
        d[size_t(unit) * 4 + 1] = uint8_t(at >> 8);
        d[size_t(unit) * 4 + 2] = uint8_t(at >> 16);
        d[size_t(unit) * 4 + 3] = uint8_t(at >> 24);
        w.i8(g.xOffset);
        w.i8(g.yOffset);
        w.u8(g.width);
        w.u8(g.height);
        std::vector<uint8_t> rows = g.rows;
        // Pads or cuts the bitmap so that its length follows from the header: a 10 x 12 glyph
        // takes 4 + 12 * 2 = 28 bytes.
        rows.resize(size_t(g.height) * g.rowBytes(), 0);
        w.bytes(rows);
    }
    return w.data();
}

UnicodeGlyphs RenderUnicodeFont(const std::string& fontFolder, const std::string& file, int pixelSize, int baseRow) {
    UnicodeGlyphs out;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "datagen: FreeType does not start\n");
        return out;
    }
    FT_Face face = nullptr;
    const std::string path = fontFolder + "/" + file;
    // A width of 0 tells FreeType to use the height for both.
    if (FT_New_Face(lib, path.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) {
        std::fprintf(stderr, "datagen: cannot load the font face %s\n", path.c_str());
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return out;
    }
    FT_UInt index = 0;
    // FreeType returns codes in ascending order and sets index to 0 after the last, so the break
    // below loses nothing under 0x10000.
    for (FT_ULong cp = FT_Get_First_Char(face, &index); index != 0; cp = FT_Get_Next_Char(face, cp, &index)) {
        if (cp >= 0x10000) break;
        // Control codes, the space and surrogates get no glyph.
        if (cp <= 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000)) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
            continue;
        const FT_GlyphSlot gs = face->glyph;
        const FT_Bitmap& bm = gs->bitmap;
        // Sizes must fit the one-byte fields, and the copy below needs a positive pitch, which
        // means rows stored top down.
        if (bm.width == 0 || bm.rows == 0 || bm.width > 255 || bm.rows > 255 || bm.pitch <= 0) continue;
        UnicodeGlyph g;
        g.xOffset = int8_t(std::clamp(int(gs->bitmap_left), -128, 127));
        // bitmap_top counts rows up from the base line: with baseRow 13 and a top of 9 the glyph
        // starts at row 5, and its ninth row is row 13.
        g.yOffset = int8_t(std::clamp(baseRow + 1 - int(gs->bitmap_top), -128, 127));
        g.width = uint8_t(bm.width);
        g.height = uint8_t(bm.rows);
        g.rows.assign(size_t(g.height) * g.rowBytes(), 0);
        // FreeType may pad its rows, so only the bytes that the glyph's own row holds are copied.
        const int copy = std::min(g.rowBytes(), int(bm.pitch));
        for (int r = 0; r < g.height; ++r)
            for (int b = 0; b < copy; ++b) g.rows[size_t(r) * g.rowBytes() + b] = bm.buffer[r * bm.pitch + b];
        // Bits beyond the width stay clear.
        if (g.width % 8)
            for (int r = 0; r < g.height; ++r)
                g.rows[size_t(r) * g.rowBytes() + g.rowBytes() - 1] &= uint8_t(0xFF << (8 - g.width % 8));
        out[uint16_t(cp)] = std::move(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}

bool WriteUnicodeFonts(const std::string& dir, const std::string& fontFolder) {
    struct Face {
        const char* name;
        const char* file;
        int pixelSize;
    };
    // Font 1 is the plain text font, 0 the narrow one, 2 the decorative one.
    const Face faces[3] = {
        {"unifont.mul", "DejaVuSansCondensed.ttf", 12},
        {"unifont1.mul", "DejaVuSans.ttf", 13},
        {"unifont2.mul", "DejaVuSerif.ttf", 13},
    };
    bool ok = true;
    for (const Face& f : faces) {
        const UnicodeGlyphs glyphs = RenderUnicodeFont(fontFolder, f.file, f.pixelSize);
        // A face that fails to load still gets a file with an empty table, and the other fonts are
        // still written; only the result turns false.
        if (glyphs.empty()) ok = false;
        ok = WriteFileBytes(dir + "/" + f.name, EncodeUnicodeFont(glyphs)) && ok;
    }
    return ok;
}

} // namespace datagen

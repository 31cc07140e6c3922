/*
 * Rasterises TrueType faces through FreeType into 16-bit glyph bitmaps and packs them into the
 * byte layout of fonts.mul. A table of styles gives one rendered slot each, and the encoder turns
 * the slots into bytes. A glyph's place in its slot is its character code minus 32, so a glyph is
 * added for every code from 32 to 255 even when there is nothing to draw. Pixel value 0 means
 * transparent throughout, so drawn ink must never come out as 0.
 */
#include "FontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "PaletteWriter.h"

namespace datagen {

namespace {

constexpr int kSlots = 25;
constexpr int kGlyphs = 224;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)(v >> 8));
}

// The characters 0x80-0x9F as the usual Western code page has them (0 where it has none).
constexpr uint32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the Unicode character to look up for a font position; 0 tells the caller to leave the
// glyph empty. Codes from 0xA0 up pass unchanged because Latin-1 and Unicode agree there, while
// 0x80 becomes 0x20AC, the euro sign.
uint32_t codePointOf(int ch) {
    if (ch >= 0x80 && ch <= 0x9F) return kHighControls[ch - 0x80];
    if (ch == 0x7F) return 0;
    return (uint32_t)ch;
}

// Expects a level from 0 to 31; a larger one would spill into the neighbouring channel, as nothing
// is masked.
uint16_t grey(int level) { return (uint16_t)((level << 10) | (level << 5) | level); }

// Dims each 5-bit channel by coverage out of 255, rounding down: ink 0x6739 (25, 25, 25) at
// coverage 96 gives 9, 9, 9. A result of 0 is raised to one step per channel, since 0 would leave
// a hole in the stroke.
uint16_t scaled(uint16_t ink, int coverage) {
    const int r = ((ink >> 10) & 31) * coverage / 255, g = ((ink >> 5) & 31) * coverage / 255,
              b = (ink & 31) * coverage / 255;
    const uint16_t p = (uint16_t)((r << 10) | (g << 5) | b);
    return p ? p : 0x0421;
}

}  // namespace

std::vector<uint8_t> EncodeFontGlyphs(const std::vector<FontGlyph>& glyphs) {
    std::vector<uint8_t> out;
    for (int i = 0; i < kGlyphs; ++i) {
        // Positions past the end of the list become 0 by 0 glyphs, three zero bytes each, so the
        // count stays fixed.
        FontGlyph g = i < (int)glyphs.size() ? glyphs[i] : FontGlyph{};
        // The pixel count must agree with the size bytes, because a reader can find the next glyph
        // only from width times height; short lists are filled with transparent pixels and long
        // ones cut.
        g.pixels.resize(size_t(g.width) * g.height);
        out.push_back(g.width);
        out.push_back(g.height);
        out.push_back(g.descent);
        for (uint16_t p : g.pixels) put16(out, p);
    }
    return out;
}

std::vector<uint8_t> EncodeFontsMul(const std::vector<FontSlot>& slots) {
    std::vector<uint8_t> out;
    for (int s = 0; s < kSlots; ++s) {
        const bool present = s < (int)slots.size() && slots[s].present;
        out.push_back(present ? 1 : 0);
        if (!present) continue;
        const std::vector<uint8_t> g = EncodeFontGlyphs(slots[s].glyphs);
        out.insert(out.end(), g.begin(), g.end());
    }
    return out;
}

FontSlot MakeBlockFont(int height, int descent, uint16_t colour, int (*width)(int ch)) {
    FontSlot slot;
    slot.present = true;
    for (int ch = 32; ch < 256; ++ch) {
        FontGlyph g;
        // The callback's result is cut to 8 bits, so it should stay within 0 to 255.
        g.width = (uint8_t)width(ch);
        g.height = (uint8_t)height;
        g.descent = (uint8_t)descent;
        g.pixels.assign(size_t(g.width) * g.height, colour);
        slot.glyphs.push_back(std::move(g));
    }
    return slot;
}

FontSlot RenderFont(const std::string& fontFolder, const FontStyle& style) {
    FontSlot slot;
    FT_Library lib = nullptr;
    // FreeType calls return 0 on success, so a nonzero result leads into the failure branch.
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "datagen: FreeType does not start\n");
        return slot;
    }
    FT_Face face = nullptr;
    const std::string path = fontFolder + "/" + style.file;
    // The size is set only once the face has opened, and its width of 0 means the same as the
    // height. On failure a non-null face shows that opening worked, so it has to be released as
    // well.
    if (FT_New_Face(lib, path.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)style.pixelSize)) {
        std::fprintf(stderr, "datagen: cannot load the font face %s\n", path.c_str());
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return slot;
    }
    const int pad = style.outline ? 1 : 0;
    // Set only after the face is ready, so that the early returns hand back an absent slot.
    slot.present = true;
    for (int ch = 32; ch < 256; ++ch) {
        FontGlyph g;
        const uint32_t cp = codePointOf(ch);
        const FT_UInt index = cp ? FT_Get_Char_Index(face, cp) : 0;
        // Index 0 is the face's picture for missing characters, which must not get into the font.
        // Loading has to come before rendering, and both work in the one glyph slot of the face,
        // so its bitmap is good only until the next load.
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
            slot.glyphs.push_back(g);  // no glyph: width 0
            continue;
        }
        const FT_GlyphSlot gs = face->glyph;
        const FT_Bitmap& bm = gs->bitmap;
        // The advance comes in 64ths of a pixel; adding 32 rounds it to the nearest whole one, so
        // 480 (7.5 pixels) gives 8.
        const int advance = (int)((gs->advance.x + 32) >> 6);
        // The format has no left offset, so a glyph that starts left of its origin is moved right
        // to fit instead of being clipped.
        const int left = std::max(0, (int)gs->bitmap_left) + pad;
        const int rows = (int)bm.rows, cols = (int)bm.width;
        const int top = std::max(0, (int)gs->bitmap_top);  // rows above the base line
        // Rows: pad, then everything from the glyph's top down to its lowest row; the row
        // just above the base line is the base-line row.
        const int below = std::max(0, rows - top) + pad;
        // At least one row is kept so that a glyph without a bitmap, such as the space, still has
        // a base-line row. An outlined glyph with top 9 and 12 rows gets above 10, below 4, height
        // 14 and descent 4.
        const int above = std::max(top, 1) + pad;
        // Takes the wider of the advance and the ink, so that an overhanging stroke is not cut
        // off.
        int width = std::max(advance + 2 * pad, left + cols + pad);
        if (ch == 32) width = std::max(width, std::max(3, style.pixelSize / 4));
        // Width and height are stored in single bytes; the bounds checks in the copy loop drop
        // whatever falls outside the cap.
        width = std::min(width, 255);
        const int height = std::min(above + below, 255);
        g.width = (uint8_t)width;
        g.height = (uint8_t)height;
        g.descent = (uint8_t)std::min(below, height);
        std::vector<int> cover(size_t(width) * height, 0);
        const int originRow = above - 1;  // the base-line row: FreeType row (top - 1)
        for (int r = 0; r < rows; ++r) {
            const int y = originRow - (top - 1) + r;
            if (y < 0 || y >= height) continue;
            for (int c = 0; c < cols; ++c) {
                const int x = left + c;
                if (x < 0 || x >= width) continue;
                // Rows in the bitmap are pitch bytes apart, which can be more than its width. Each
                // byte is a coverage from 0 to 255.
                cover[size_t(y) * width + x] = bm.buffer[r * bm.pitch + c];
            }
        }
        g.pixels.assign(size_t(width) * height, 0);
        for (size_t i = 0; i < cover.size(); ++i) {
            const int cv = cover[i];
            if (cv < 96) continue;  // no blending on the way to the screen: faint pixels stay out
            g.pixels[i] = style.greyInk ? grey(std::max(8, cv * 31 / 255)) : scaled(style.ink, cv);
        }
        if (style.outline) {
            // The search reads the unchanged glyph and writes to a copy; drawing in place would
            // let fresh outline pixels count as ink and spread. Diagonal neighbours count too, and
            // grey 1 is the darkest grey that is not transparent.
            std::vector<uint16_t> out = g.pixels;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    if (g.pixels[size_t(y) * width + x]) continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) {
                            const int yy = y + dy, xx = x + dx;
                            if (yy >= 0 && yy < height && xx >= 0 && xx < width && g.pixels[size_t(yy) * width + xx])
                                near = true;
                        }
                    if (near) out[size_t(y) * width + x] = grey(1);
                }
            g.pixels.swap(out);
        }
        slot.glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return slot;
}

std::vector<FontSlot> MakeClientFonts(const std::string& fontFolder) {
    // Partial-hue fonts (0-3, 7) are drawn in grey levels so that a hue recolours them; the
    // others carry their own ink.
    const FontStyle styles[10] = {
        {"DejaVuSerif-Bold.ttf", 18, true, 0x7FFF, false},          // 0 large titles
        {"DejaVuSans.ttf", 12, true, 0x7FFF, false},                // 1 labels
        {"DejaVuSans-Bold.ttf", 13, true, 0x7FFF, false},           // 2 headings
        {"DejaVuSans-Bold.ttf", 13, true, 0x7FFF, true},            // 3 speech, outlined
        {"DejaVuSerif.ttf", 15, false, (20 << 10) | (14 << 5) | 6, false},  // 4 parchment
        {"DejaVuSansCondensed.ttf", 12, false, 0x6739, false},      // 5 lists
        {"DejaVuSerif-Italic.ttf", 13, false, (6 << 10) | (4 << 5) | 2, false},  // 6 books
        {"DejaVuSans.ttf", 10, true, 0x7FFF, false},                // 7 small print
        {"DejaVuSansMono.ttf", 12, false, 0x7FFF, false},           // 8 fixed width
        {"DejaVuSansCondensed-Bold.ttf", 12, false, 0x7FE0, false}, // 9 choices
    };
    std::vector<FontSlot> slots(kSlots);
    for (int i = 0; i < 10; ++i) slots[i] = RenderFont(fontFolder, styles[i]);
    return slots;
}

bool WriteFontsMul(const std::string& path, const std::string& fontFolder) {
    const std::vector<FontSlot> slots = MakeClientFonts(fontFolder);
    // Slot 0 decides whether a file is written at all; if only a later face fails, the file is
    // still written with that slot marked absent.
    if (!slots[0].present) return false;
    return WriteBytes(path, EncodeFontsMul(slots));
}

bool WriteDisplayFiles(const std::string& dir, const std::string& fontFolder) {
    bool ok = WritePaletteMul(dir + "/palette.mul");
    // The call stands before the flag so that an earlier failure does not stop the remaining files
    // from being written.
    ok = WriteAnimInfoMul(dir + "/animinfo.mul") && ok;
    ok = WriteFontsMul(dir + "/fonts.mul", fontFolder) && ok;
    return ok;
}

}  // namespace datagen

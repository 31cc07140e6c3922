/*
 * Loads the glyphs of one font from a byte buffer into bitmaps the font owns. ReadGlyphs checks
 * each size against the bytes left before allocating, and a failure drops every glyph read so far.
 */
#include "render/CFont.h"

#include "core/NVReport.h"

CFont::CFont() { NVReport::message("CFont::CFont(): begin.\n"); }

CFont::~CFont() {
    NVReport::message("CFont::~CFont()\n");
    FreeGlyphs();
}

void CFont::FreeGlyphs() {
    // Clearing the pointers makes Glyph return null and keeps the destructor from freeing a bitmap
    // twice.
    for (auto& g : glyphs) {
        FreeBMP(g);
        g = nullptr;
    }
}

bool CFont::ReadGlyphs(const uint8_t* data, size_t size, size_t* pos, int fontNumber) {
    size_t p = *pos;
    for (int i = 0; i < kGlyphCount; ++i) {
        // The first test protects the unsigned subtraction, which would wrap to a huge number if p
        // were past size.
        if (p > size || size - p < 3) {
            NVReport::error("CFont: font %d ends inside the sizes of glyph %d (character %d); font refused.\n",
                            fontNumber, i, i + 32);
            FreeGlyphs();
            *pos = size;
            return false;
        }
        const int w = data[p], h = data[p + 1], d = data[p + 2];
        p += 3;
        const size_t bytes = size_t(w) * size_t(h) * 2;
        if (size - p < bytes) {
            NVReport::error("CFont: glyph %d (character %d) of font %d is %dx%d, which passes the end of the file; "
                            "font refused.\n",
                            i, i + 32, fontNumber, w, h);
            FreeGlyphs();
            *pos = size;
            return false;
        }
        BMP* g = CreateBMP(w, h);
        if (!g) {
            NVReport::error("CFont: no memory for glyph %d of font %d.\n", i, fontNumber);
            FreeGlyphs();
            *pos = size;
            return false;
        }
        uint16_t* px = g->pixels();
        // Pixels are stored low byte first: bytes 0x34, 0x12 become 0x1234.
        for (size_t k = 0; k < size_t(w) * h; ++k)
            px[k] = (uint16_t)(data[p + 2 * k] | (data[p + 2 * k + 1] << 8));
        p += bytes;
        glyphs[i] = g;
        descent[i] = (uint8_t)d;
    }
    *pos = p;
    return true;
}

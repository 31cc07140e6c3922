#pragma once
#include <cstddef>
#include <cstdint>

#include "render/Bmp.h"

// One loaded font of fonts.mul: a glyph bitmap and a descent for each character 32 to 255.
class CFont {
public:
    static constexpr int kGlyphCount = 224;

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads 224 glyphs (u8 width, u8 height, u8 descent, width x height pixels each) from
    // data[*pos ...size). On a glyph that runs past the end nothing is kept, a report line
    // names the font and the glyph, and false is returned; *pos is moved past what was read.
    bool ReadGlyphs(const uint8_t* data, size_t size, size_t* pos, int fontNumber);

    // The glyph of a character 32..255, or null.
    const BMP* Glyph(int ch) const {
        return (ch >= 32 && ch <= 255) ? glyphs[ch - 32] : nullptr;
    }
    int Descent(int ch) const { return (ch >= 32 && ch <= 255) ? descent[ch - 32] : 0; }

    uint32_t partialHue = 0;
    BMP* glyphs[kGlyphCount] = {};
    uint8_t descent[kGlyphCount] = {};

private:
    void FreeGlyphs();
};

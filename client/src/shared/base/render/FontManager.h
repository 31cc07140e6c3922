#pragma once
#include <cstddef>
#include <cstdint>

#include "render/Bmp.h"

class CFont;

class FontManager {
public:
    static constexpr int kFontCount = 25;
    static constexpr int kFirstChar = 32;
    static constexpr int kGlyphCount = 224;
    static constexpr int kMaxText = 255;

    static CFont* fonts[kFontCount];

    static void startup();
    static void shutdown();
    static int LoadFonts();
    // Reads a whole fonts.mul image from memory into the table (what LoadFonts does with the
    // file's bytes). Returns 1 when the image was read to its end without a fault.
    static int LoadFontsFromMemory(const uint8_t* data, size_t size);
    // Replaces one font with a patch's 224 glyphs (no presence byte); the old font stays when
    // the patch is refused. Returns 1 when the font was replaced.
    static int ApplyFontPatch(int font, const uint8_t* data, size_t size);
    // Frees every font (without the shutdown messages), for tests.
    static void clearFonts();

    static bool FontExists(int font);
    static bool CharExists(int font, int ch);
    static int GetCharWidth(int font, int ch);
    static int GetStringWidthN(int font, int n, const char* text);
    static int CalcInfo(int font, const char* text, int* width, int* height, int* baseLine);
    // The rows any glyph of the font can reach around a line's baseline: from baseline - *above
    // to baseline + *below. 0 (both 0) when the font does not exist.
    static int GetGlyphReach(int font, int* above, int* below);

    static int DrawStringBufLine(int x, int y, int font, int hue, const char* text, uint16_t* pixels,
                                 int pitch, const ClipRect& clip);
    // The same, passing over (not drawing) the characters that end at or left of column fromX:
    // a line drawn again from where it changed.
    static int DrawStringBufLineFrom(int x, int y, int font, int hue, const char* text, uint16_t* pixels, int pitch,
                                     const ClipRect& clip, int fromX);
    static int DrawstringBuf(int x, int y, int font, int hue, const char* text, int width, uint16_t* pixels,
                             int pitch, const ClipRect& clip, int indent, int lineHeight, int centre);
    static int CalcInfoWrap(int font, const char* text, int width, int* widest, int* totalHeight,
                            int* firstBaseLine, int indent);
    static int FindWrapPos(int font, const char* text, int width, int* widthReached = nullptr);
    static void GetStringWrapEndXY(int font, int n, const char* text, int width, int* x, int* y);
    static int GetCharsThatFit(int font, const char* text, int width);
    static int FitStringToBox(int font, const char* text, int width, int boxWidth, int boxHeight);
    static int DrawStringBufEllips(int x, int y, int font, int hue, const char* text, uint16_t* pixels, int pitch,
                                   const ClipRect& clip);
    static int DrawWideStringBufEllips(int x, int y, int font, int hue, const char16_t* text, uint16_t* pixels,
                                       int pitch, const ClipRect& clip);

    // Draws one character with its base line at y; the advance, or 0 when nothing is drawn.
    static int DrawChar(int font, int x, int y, int hue, int ch, uint16_t* pixels, int pitch, const ClipRect& clip);
};

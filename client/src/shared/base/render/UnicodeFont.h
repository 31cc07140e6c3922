#pragma once
#include <cstdint>
#include <vector>

#include "render/Bmp.h"

// UTF-16 text in the three one-bit Unicode fonts "unifont.mul", "unifont1.mul" and
// "unifont2.mul". The files are mapped read-only and read in place.
//
// A font file: 65536 int32 offsets (one per code unit, 0 = no glyph) from the start of the
// file, and per glyph: i8 x offset, i8 y offset, u8 width, u8 height, then height rows of
// ceil(width / 8) bytes, one bit a pixel, most significant bit first, 1 = ink.

constexpr int kUnicodeFontCount = 3;
constexpr int kUnicodeLineHeight = 18;
constexpr int kUnicodeUnderlineRow = 14;
constexpr int kUnicodeGlyphTable = 65536 * 4;

extern bool UnicodeFontsLoaded;
extern int unicodeFont;
extern int unicodeStyle;
extern int unicodeSpaceWidth;
extern uint8_t unicodeAntiAlias;

// Maps the three files; a missing one is fatal.
void LoadUnicodeFont();
// Unmaps every font and clears the loaded flag.
void UnloadUnicodeFonts();
// Gives font n the bytes of a font file that the caller keeps alive (null: no font n), and
// sets the loaded flag; for tests and tools that have no install folder.
void UnicodeSetFontData(int font, const uint8_t* data, int32_t size);
bool UnicodeFontIsMapped(int font);
// Changes whenever a font is mapped, unmapped or given new bytes (for caches of measurements).
uint32_t UnicodeFontGeneration();

int UnicodeGetFont();
void UnicodeSetFont(int font);
void UnicodeSetStyle(int style);
void UnicodeRestoreStyle();
int UnicodeGetStyle();
bool UnicodeStyleIsRightAligned();
bool UnicodeStyleIsCentered();
bool UnicodeStyleIsItalic();
bool UnicodeStyleIsBold();
bool UnicodeStyleIsUnderlined();
int UnicodeGetSpaceWidth();
void UnicodeSetSpaceWidth(int width);
int UnicodeGetAntiAlias();
void UnicodeSetAntiAlias(int flag);

const uint8_t* UnicodeGetGlyph(uint16_t unit, int* xOffset, int* yOffset, int* width, int* height);
bool UnicodeCharExists(uint16_t unit);
int UnicodeGetCharWidth(uint16_t unit);
int UnicodeGetStringWidth(const uint16_t* text);
int UnicodeGetStringWidthN(int n, const uint16_t* text);
int UnicodeGetWordWidth(const uint16_t* text);
void UnicodeCalcInfo(const uint16_t* text, int* width, int* height, int* baseLine);
int UnicodeFindWrapPos(const uint16_t* text, int width);
void UnicodeCalcInfoWrap(const uint16_t* text, int width, int* widest, int* height, int* baseLine);
int UnicodeGetCharsThatFit(const uint16_t* text, int width);
void UnicodeGetStringWrapEndXY(int n, const uint16_t* text, int width, int* x, int* y);
// The wrapped lines of a text as the wrapping draws and measures break it: line i holds count
// units from start and the next line starts at next. A window that draws, measures and places
// its caret in one text breaks it once.
struct UnicodeWrapLine {
    int start = 0, count = 0, next = 0;
    int readEnd = 0;  // the last unit the break read: the line is the same while none up to it changes
};
void UnicodeWrapLines(const uint16_t* text, int width, std::vector<UnicodeWrapLine>& lines);
// The lines of a text that differs from the one they were broken from (at the same width and
// font) first at unit firstChanged (its terminator counts): the lines that read only units
// before it are kept, the rest broken again; returns how many were kept.
size_t UnicodeRewrapLines(const uint16_t* text, int width, std::vector<UnicodeWrapLine>& lines, int firstChanged);
// UnicodeGetStringWrapEndXY over the text's lines from UnicodeWrapLines.
void UnicodeWrapEndXY(int n, const uint16_t* text, const std::vector<UnicodeWrapLine>& lines, int* x, int* y);
// The rows below a line's top that count units of text can draw into, [top, bottom) (empty when
// none): its glyphs' rows, and the underline's row in an underlined style.
void UnicodeLineReach(const uint16_t* text, int count, int* top, int* bottom);
int UnicodeFitStringToBox(const uint16_t* text, int width, int boxWidth, int boxHeight);

int UnicodeColorFromName(const uint16_t* text);
int UnicodeColorFromNumber(const uint16_t* text);

int UnicodeDrawString(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                      const ClipRect& clip);
// Draws at most count units of the text on one line.
int UnicodeDrawStringN(uint16_t* pixels, int pitch, const uint16_t* text, int count, int x, int y, uint16_t colour,
                       const ClipRect& clip);
int UnicodeDrawStringHighlighted(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                                 const ClipRect& clip, uint16_t highlight, int first, int last);
int UnicodeDrawStringWrap(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                          uint16_t colour, const ClipRect& clip, int centre);
int UnicodeDrawStringWrapHighlighted(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                                     uint16_t colour, const ClipRect& clip, uint16_t highlight, int first, int last);

#pragma once
#include <cstdint>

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
int UnicodeFitStringToBox(const uint16_t* text, int width, int boxWidth, int boxHeight);

int UnicodeColorFromName(const uint16_t* text);
int UnicodeColorFromNumber(const uint16_t* text);

int UnicodeDrawString(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                      const ClipRect& clip);
int UnicodeDrawStringHighlighted(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                                 const ClipRect& clip, uint16_t highlight, int first, int last);
int UnicodeDrawStringWrap(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                          uint16_t colour, const ClipRect& clip, int centre);
int UnicodeDrawStringWrapHighlighted(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                                     uint16_t colour, const ClipRect& clip, uint16_t highlight, int first, int last);

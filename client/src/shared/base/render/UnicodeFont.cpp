/*
 * Maps the Unicode font files and measures, wraps and draws 16-bit text with their one-bit glyphs
 * on 5-5-5 bitmaps. The fonts load on first use, and each glyph is reached through glyphHeader,
 * which checks it against its file. Wrapping rests on findWrapPos for one line and forEachLineFrom
 * for the walk over them; drawing, measuring and finding the end position share that walk. Font,
 * style, space width and antialiasing are globals that measuring and drawing both read, so they
 * must not change between the two or the text no longer fits its layout.
 */
#include "render/UnicodeFont.h"

#include "core/CApp.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "core/UnicodeHelpers.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Also set by UnicodeSetFontData, after which the files are no longer loaded on demand.
bool UnicodeFontsLoaded = false;
int unicodeFont = 0;
int unicodeStyle = 0;
int unicodeSpaceWidth = 8;
uint8_t unicodeAntiAlias = 0;

namespace {

// mmf is owned and is null when the bytes were handed in by a caller, who keeps them. A null data
// means the font is absent.
struct FontFile {
    CMMF* mmf = nullptr;
    const uint8_t* data = nullptr;
    int32_t size = 0;
};
FontFile gFonts[kUnicodeFontCount];
// There is one saved level: a second UnicodeSetStyle before the restore overwrites it.
int gSavedFont = 0;
int gSavedStyle = 0;

constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kCR = 0x0D;
constexpr uint16_t kLF = 0x0A;

// Reads a little-endian value byte by byte, so neither alignment nor the host's byte order
// matters.
int32_t i32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// Moves on whenever a font's data changes, so a kept layout is stale once the number differs from
// the one it was made with.
uint32_t gFontGeneration = 0;

// Resetting the record makes glyphHeader answer null instead of reading a mapping that is gone.
// Deleting a null mmf is harmless for handed-in bytes.
void unmap(int font) {
    ++gFontGeneration;
    FontFile& f = gFonts[font];
    delete f.mmf;
    f = FontFile{};
}

bool ensureLoaded() {
    if (!UnicodeFontsLoaded) LoadUnicodeFont();
    return UnicodeFontsLoaded;
}

// The global may hold any number; one outside the table draws with font 0, so gFonts is not
// indexed out of range.
int currentFont() { return unicodeFont >= 0 && unicodeFont < kUnicodeFontCount ? unicodeFont : 0; }

// The glyph header of the unit in the font, checked against the file: null when the font has
// no glyph for it or the glyph does not lie wholly inside the file.
const uint8_t* glyphHeader(int font, uint16_t unit) {
    const FontFile& f = gFonts[font];
    if (!f.data) return nullptr;
    // The file begins with one 4-byte offset per unit: that of 0x41 stands at byte 260. This read
    // is not checked here; it relies on the size test made before a font is stored.
    const int32_t off = i32(f.data + size_t(unit) * 4);
    // Offset 0 means no glyph. The upper limit leaves room for the four header bytes, which are
    // read next.
    if (off <= 0 || off > f.size - 4) return nullptr;
    const uint8_t* g = f.data + off;
    // Each row is padded to whole bytes: a glyph 9 wide and 12 high needs 2 * 12 = 24 bytes after
    // its header.
    const int64_t rows = int64_t(g[3]) * ((g[2] + 7) / 8);
    if (rows > int64_t(f.size) - off - 4) return nullptr;
    return g;
}

// In these three masks one bit is enough to turn the look on. Bit 0x100 is in both the bold and
// the underline mask and gives both.
bool italicStyle() { return (unicodeStyle & 0x1048) != 0; }
bool boldStyle() { return (unicodeStyle & 0xB90) != 0; }
bool underlineStyle() { return (unicodeStyle & 0x10120) != 0; }

int textLength(const uint16_t* text) { return text ? UnicodeStrLen(text) : 0; }

// The width as measuring sees it: units that are neither the space nor a glyph count 0.
int measuredWidth(const uint16_t* text, int count) {
    // UnicodeGetCharWidth still counts the gap of a unit without a glyph, while drawRun does not
    // move the pen for it. Leaving such units out keeps this width equal to the drawn one.
    int w = 0;
    for (int i = 0; i < count && text[i]; ++i)
        if (text[i] == kSpace || UnicodeCharExists(text[i])) w += UnicodeGetCharWidth(text[i]);
    return w;
}

// Where a line of text from its start ends (UnicodeFindWrapPos); *lastRead is the last unit it
// read, the terminator when it read to the end.
int findWrapPos(const uint16_t* text, int width, int* lastRead) {
    // candidate is the last unit of the line if it is broken at the best place seen so far, -1
    // while there is none.
    int sum = 0, candidate = -1;
    int i = 0;
    for (; text[i]; ++i) {
        const uint16_t u = text[i];
        *lastRead = i;
        // A line end as the first unit gives -1, an empty line.
        if (u == kCR || u == kLF) return i - 1;
        // Noted before the width is added, so a space that overflows can itself be the break. With
        // letters 5 wide, spaces 8 and width 12, "ab cd" reaches 18 at the space and returns 1:
        // the line is "ab".
        if (i >= 2 && (u == kSpace || UnicodeCanBreakLine(text[i - 1], u))) candidate = i - 1;
        sum += UnicodeGetCharWidth(u);
        if (sum > width) {
            // A first unit wider than the line gives the same answer as text that fits, and the
            // caller takes the rest as one line.
            if (i == 0) return -2;
            // Without a break place the line is cut just before the unit that overflowed.
            return candidate >= 0 ? candidate : i - 1;
        }
    }
    *lastRead = i;
    return -2;
}

// Walks the wrapped lines from the line `line` starting at `start`: f(index, start, count, next,
// readEnd) for each line, readEnd the last unit of the text its break read (the terminator for
// the last line, whose count is the rest of the text); returns the number of lines.
template <typename F>
int forEachLineFrom(const uint16_t* text, int width, int start, int line, F&& f) {
    const int len = textLength(text);
    for (;;) {
        int read = 0;
        const int p = findWrapPos(text + start, width, &read);
        if (p == -2) {
            f(line, start, len - start, len, len);
            return line + 1;
        }
        // The position is that of the last unit, so the count is one more; -1 becomes an empty
        // line.
        const int count = p + 1 > 0 ? p + 1 : 0;
        int next = start + count;
        // The unit after a CR is read as well, to see whether it is an LF, so a change there can
        // alter this line. readEnd has to cover it for UnicodeRewrapLines to notice.
        int readEnd = std::max(start + read, text[next] == kCR ? next + 1 : next);
        // One separator after the line is dropped; a CR LF pair counts as one line end.
        if (text[next] == kCR && text[next + 1] == kLF)
            next += 2;
        else if (text[next] == kSpace || text[next] == kCR || text[next] == kLF)
            ++next;
        if (next == start) ++next; // never loop in place
        f(line, start, count, next, readEnd);
        ++line;
        start = next;
        // Being at the end is not past it: a text that ends in a line end gets one more, empty
        // line. "a" and LF give lines of 1 and 0 units.
        if (start > len) return line;
    }
}

// Walks the wrapped lines: f(index, start, count, next) for each line; returns the number of lines.
template <typename F>
int forEachLine(const uint16_t* text, int width, F&& f) {
    return forEachLineFrom(text, width, 0, 0, [&](int line, int start, int count, int next, int) {
        f(line, start, count, next);
    });
}

// Where the pixels go; put tests each one against the clip, so drawing code may run over the edges
// freely.
struct Target {
    uint16_t* pixels;
    int pitch;
    ClipRect clip;

    void put(int x, int y, uint16_t c) const {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) pixels[size_t(y) * pitch + x] = c;
    }
    void hline(int y, int x0, int x1, uint16_t c) const {
        for (int x = x0; x < x1; ++x) put(x, y, c);
    }
};

// Cuts the clip to the left, top and right edges, so a pixel cannot wrap into the neighbouring
// row. The bitmap's height is not known here: the caller's clip.bottom must not exceed it.
bool makeTarget(uint16_t* pixels, int pitch, const ClipRect& clip, Target& t) {
    if (!pixels || pitch <= 0) return false;
    t.pixels = pixels;
    t.pitch = pitch;
    t.clip = clip;
    if (t.clip.left < 0) t.clip.left = 0;
    if (t.clip.top < 0) t.clip.top = 0;
    if (t.clip.right > pitch) t.clip.right = pitch;
    return true;
}

// Draws count units from text[begin] on one line with the pen at x; unit i (an index into
// the whole text) is drawn in the highlight colour when first <= i <= last.
void drawRun(const Target& t, const uint16_t* text, int begin, int count, int x, int y, uint16_t colour,
             uint16_t highlight, int first, int last) {
    const int font = currentFont();
    const bool italic = italicStyle(), bold = boldStyle(), underline = underlineStyle();
    const bool aa = unicodeAntiAlias != 0;
    const int underlineY = y + kUnicodeUnderlineRow;
    int pen = x;
    // Ends at the terminator too, so count may be larger than the text.
    for (int i = begin; i < begin + count && text[i]; ++i) {
        const uint16_t unit = text[i];
        const uint16_t c = (i >= first && i <= last) ? highlight : colour;
        if (unit == kSpace) {
            const int next = pen + unicodeSpaceWidth;
            if (underline) t.hline(underlineY, pen, next, c);
            pen = next;
            continue;
        }
        const uint8_t* g = glyphHeader(font, unit);
        // A unit without a glyph takes no room and gets no underline.
        if (!g) continue;
        // The two offsets are signed bytes: 0xFF is -1, one pixel left or up.
        const int xo = int8_t(g[0]), yo = int8_t(g[1]), w = g[2], h = g[3];
        const int rowBytes = (w + 7) / 8;
        const uint8_t* bits = g + 4;
        // Halves each channel; the mask drops the bit that slid in from the channel above. 0x7FFF
        // becomes 0x3DEF, 15 in each.
        const uint16_t half = uint16_t((c >> 1) & 0x3DEF);
        for (int r = 0; r < h; ++r, bits += rowBytes) {
            const int py = y + yo + r;
            // Skipping the row is fine, as the loop header still moves bits on to the next one.
            if (py < t.clip.top || py >= t.clip.bottom) continue;
            // Leans the glyph right by one pixel for every two rows above its foot: with 10 rows
            // the top one shifts by 4, the lowest by 0.
            const int shift = italic ? (h - r - 1) / 2 : 0;
            bool firstInk = true;
            for (int col = 0; col < w; ++col) {
                // The highest bit is the leftmost pixel: column 10 is bit 0x20 of the second byte.
                if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
                const int px = pen + xo + col + shift;
                // Antialiasing dims just the first ink pixel of each row, the glyph's left edge.
                const uint16_t ink = aa && firstInk ? half : c;
                t.put(px, py, ink);
                // Bold repeats each dot one pixel to the right; the next column's own ink then
                // overwrites the copy.
                if (bold) t.put(px + 1, py, ink);
                firstInk = false;
            }
        }
        // Must stay the same sum as in UnicodeGetCharWidth, or centring, wrapping and end
        // positions drift from what is drawn.
        const int next = pen + xo + w + (aa ? 0 : 1) + (bold ? 1 : 0) + (italic ? 1 : 0);
        // Runs to the next pen position, gap included, so the line is unbroken between glyphs.
        if (underline) t.hline(underlineY, pen, next, c);
        pen = next;
    }
}

// Compares a beginning only: "reddish" starts with RED. Small letters of the text are raised, so
// name must be in capitals. The terminator differs from any letter of the name and ends the
// comparison.
bool startsWithName(const uint16_t* text, const char* name) {
    for (int i = 0; name[i]; ++i) {
        uint16_t u = text[i];
        if (u >= 'a' && u <= 'z') u = uint16_t(u - 'a' + 'A');
        if (u != uint16_t(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

int hexValue(uint16_t u) {
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

} // namespace

// Drops what is mapped first, so it also serves as a reload. A font whose file cannot be used
// stays empty, and its units then have no glyphs.
void LoadUnicodeFont() {
    for (int i = 0; i < kUnicodeFontCount; ++i) {
        unmap(i);
        char name[32];
        if (i == 0)
            std::snprintf(name, sizeof name, "unifont.mul");
        else
            std::snprintf(name, sizeof name, "unifont%d.mul", i);
        // Opened only to learn whether the file can be found; the bytes come from the mapping
        // below.
        std::FILE* f = FileManager::open(name, "rb");
        if (!f) {
            NVReport::fatal("LoadUnicodeFont(): cannot open file '%s'.\n", name);
            continue;
        }
        FileManager::close(f);
        // Map the file the search found: on this host its name's case may differ.
        const OpenFileInfo* info = FileManager::findOpenFileInfo(name);
        const std::string path = info ? std::string(info->actualName) : std::string(CApp::get_HDpath(name));
        CMMF* mmf = new CMMF(path.c_str());
        const uint8_t* base = mmf->Open();
        if (!base) {
            delete mmf;
            NVReport::fatal("LoadUnicodeFont(): cannot open file '%s'.\n", name);
            continue;
        }
        // glyphHeader indexes the table without a check of its own, so a shorter file must not be
        // stored.
        if (mmf->getSize() < kUnicodeGlyphTable) {
            NVReport::error("LoadUnicodeFont(): '%s' is %d bytes, too short for its glyph table; font %d is not used.\n",
                            name, int(mmf->getSize()), i);
            delete mmf;
            continue;
        }
        // Has to be stored before the count below, since glyphHeader looks the font up in gFonts.
        gFonts[i] = FontFile{mmf, base, mmf->getSize()};
        int bad = 0;
        // An offset of 0 is simply an absent glyph; only entries that point somewhere unusable are
        // counted.
        for (int u = 0; u < 65536; ++u)
            if (i32(base + size_t(u) * 4) != 0 && !glyphHeader(i, uint16_t(u))) ++bad;
        if (bad)
            NVReport::warning("LoadUnicodeFont(): %d glyphs of '%s' lie outside the file; they are not drawn.\n", bad,
                              name);
    }
    ++gFontGeneration;
    // Set even when no font could be mapped, so that a missing file is not searched for again at
    // each glyph.
    UnicodeFontsLoaded = true;
}

// The next measuring or drawing call maps the files again through ensureLoaded.
void UnloadUnicodeFonts() {
    for (int i = 0; i < kUnicodeFontCount; ++i) unmap(i);
    UnicodeFontsLoaded = false;
}

// The bytes are not copied: they must stay valid until the font is replaced or unloaded. Null or
// too short data leaves the font empty.
void UnicodeSetFontData(int font, const uint8_t* data, int32_t size) {
    if (font < 0 || font >= kUnicodeFontCount) return;
    unmap(font);
    if (data && size >= kUnicodeGlyphTable) gFonts[font] = FontFile{nullptr, data, size};
    ++gFontGeneration;
    UnicodeFontsLoaded = true;
}

uint32_t UnicodeFontGeneration() { return gFontGeneration; }

// Loads the fonts if needed, so choosing a font can be what first maps the files.
bool UnicodeFontIsMapped(int font) {
    if (font < 0 || font >= kUnicodeFontCount) return false;
    ensureLoaded();
    return gFonts[font].data != nullptr;
}

int UnicodeGetFont() { return unicodeFont; }

void UnicodeSetFont(int font) { unicodeFont = UnicodeFontIsMapped(font) ? font : 0; }

// Saves the current font and style, then picks the font from the style: bit 0x2 gives font 2, else
// a bit of 0x704 gives font 0, else font 1. Style 0x6 has both and gets font 2.
// UnicodeRestoreStyle brings the saved pair back.
void UnicodeSetStyle(int style) {
    gSavedFont = unicodeFont;
    gSavedStyle = unicodeStyle;
    unicodeStyle = style;
    int font = 1;
    if (style & 0x2)
        font = 2;
    else if (style & 0x704)
        font = 0;
    unicodeFont = UnicodeFontIsMapped(font) ? font : 0;
}

// The saved font is checked again because it may have been unloaded since it was saved.
void UnicodeRestoreStyle() {
    unicodeFont = UnicodeFontIsMapped(gSavedFont) ? gSavedFont : 0;
    unicodeStyle = gSavedStyle;
}

int UnicodeGetStyle() { return unicodeStyle; }
// Alignment bits are only reported; the drawing functions here do not read them, so the caller
// places the text.
bool UnicodeStyleIsRightAligned() { return (unicodeStyle & (1 << 14)) != 0; }
bool UnicodeStyleIsCentered() { return (unicodeStyle & (1 << 15)) != 0; }
bool UnicodeStyleIsItalic() { return italicStyle(); }
bool UnicodeStyleIsBold() { return boldStyle(); }
bool UnicodeStyleIsUnderlined() { return underlineStyle(); }

int UnicodeGetSpaceWidth() { return unicodeSpaceWidth; }

void UnicodeSetSpaceWidth(int width) {
    if (width < 1 || width > 20) ShowErrorBox("Unreasonable width of space character.", "UnicodeSetSpaceWidth()", 0);
    unicodeSpaceWidth = width;
}

int UnicodeGetAntiAlias() { return unicodeAntiAlias; }
// Also changes widths: with the flag on, each glyph advances one pixel less, so text must be
// measured and wrapped again.
void UnicodeSetAntiAlias(int flag) { unicodeAntiAlias = uint8_t(flag ? 1 : 0); }

// Writes every size asked for, 0 when there is no glyph. The returned rows point into the font's
// data and end with it. The space returns null rows but has a width.
const uint8_t* UnicodeGetGlyph(uint16_t unit, int* xOffset, int* yOffset, int* width, int* height) {
    int xo = 0, yo = 0, w = 0, h = 0;
    const uint8_t* rows = nullptr;
    if (unit == kSpace) {
        w = unicodeSpaceWidth;
    } else if (ensureLoaded()) {
        if (const uint8_t* g = glyphHeader(currentFont(), unit)) {
            xo = int8_t(g[0]), yo = int8_t(g[1]), w = g[2], h = g[3];
            rows = g + 4;
        }
    }
    if (xOffset) *xOffset = xo;
    if (yOffset) *yOffset = yo;
    if (width) *width = w;
    if (height) *height = h;
    return rows;
}

bool UnicodeCharExists(uint16_t unit) {
    return unit == kSpace || UnicodeGetGlyph(unit, nullptr, nullptr, nullptr, nullptr) != nullptr;
}

// With offset 1 and width 6 a unit advances 8 pixels, 7 when antialiased, 9 in bold and 10 in bold
// italic.
int UnicodeGetCharWidth(uint16_t unit) {
    if (unit == kSpace) return unicodeSpaceWidth;
    int xo = 0, w = 0;
    UnicodeGetGlyph(unit, &xo, nullptr, &w, nullptr);
    return xo + w + (unicodeAntiAlias ? 0 : 1) + (boldStyle() ? 1 : 0) + (italicStyle() ? 1 : 0);
}

int UnicodeGetStringWidth(const uint16_t* text) {
    int w = 0;
    if (text)
        for (; *text; ++text) w += UnicodeGetCharWidth(*text);
    return w;
}

// Stops at the terminator if that comes before n, so a count past the end gives the whole width.
int UnicodeGetStringWidthN(int n, const uint16_t* text) {
    int w = 0;
    if (text)
        for (int i = 0; i < n && text[i]; ++i) w += UnicodeGetCharWidth(text[i]);
    return w;
}

int UnicodeGetWordWidth(const uint16_t* text) {
    int w = 0;
    if (!text) return 0;
    for (int i = 0; text[i] && text[i] != kSpace; ++i) {
        w += UnicodeGetCharWidth(text[i]);
        // Both units ahead are tested for the terminator first, so the break test does not read
        // beyond the text.
        if (text[i + 1] && text[i + 2] && UnicodeCanBreakLine(text[i + 1], text[i + 2])) break;
    }
    return w;
}

// Measures the text as one line; line ends in it do not add height.
void UnicodeCalcInfo(const uint16_t* text, int* width, int* height, int* baseLine) {
    if (!text) {
        NVReport::error("UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0.\n");
        if (width) *width = 0;
        if (height) *height = 0;
        if (baseLine) *baseLine = 0;
        return;
    }
    if (width) *width = measuredWidth(text, textLength(text));
    if (height) *height = kUnicodeLineHeight;
    if (baseLine) *baseLine = 0;
}

// Returns the index of the line's last unit, -1 for an empty line, or -2 when the rest of the text
// is to stay on one line.
int UnicodeFindWrapPos(const uint16_t* text, int width) {
    if (!text) return -2;
    int read = 0;
    return findWrapPos(text, width, &read);
}

void UnicodeCalcInfoWrap(const uint16_t* text, int width, int* widest, int* height, int* baseLine) {
    if (!text) {
        NVReport::error("UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0.\n");
        if (widest) *widest = 0;
        if (height) *height = 0;
        if (baseLine) *baseLine = 0;
        return;
    }
    int most = 0;
    // An empty text still counts as one line, so its height is one line height.
    const int lines = forEachLine(text, width, [&](int, int start, int count, int) {
        const int w = measuredWidth(text + start, count);
        if (w > most) most = w;
    });
    if (widest) *widest = most;
    if (height) *height = kUnicodeLineHeight * lines;
    if (baseLine) *baseLine = 0;
}

// Cuts at the first unit that overflows, with no regard to words or line ends.
int UnicodeGetCharsThatFit(const uint16_t* text, int width) {
    if (!text) return 0;
    int sum = 0, n = 0;
    for (; text[n]; ++n) {
        sum += UnicodeGetCharWidth(text[n]);
        if (sum > width) break;
    }
    return n;
}

void UnicodeWrapLines(const uint16_t* text, int width, std::vector<UnicodeWrapLine>& lines) {
    lines.clear();
    UnicodeRewrapLines(text, width, lines, 0);
}

size_t UnicodeRewrapLines(const uint16_t* text, int width, std::vector<UnicodeWrapLine>& lines, int firstChanged) {
    size_t kept = 0;
    while (kept < lines.size() && lines[kept].readEnd < firstChanged) ++kept;
    // The last line reads to the terminator: there is always one to break again.
    if (kept == lines.size() && kept > 0) --kept;
    // next is where the line after the last kept one begins, past the dropped separator.
    const int start = kept ? lines[kept - 1].next : 0;
    lines.resize(kept);
    if (!text) return kept;
    forEachLineFrom(text, width, start, int(kept), [&](int, int s, int count, int next, int readEnd) {
        lines.push_back({s, count, next, readEnd});
    });
    return kept;
}

void UnicodeWrapEndXY(int n, const uint16_t* text, const std::vector<UnicodeWrapLine>& lines, int* x, int* y) {
    int ex = 0, ey = 0;
    if (text) {
        const int len = textLength(text);
        for (size_t line = 0; line < lines.size(); ++line) {
            const UnicodeWrapLine& l = lines[line];
            // The second test matters when the text ends in a separator: this line's next is
            // already the end, but the position after the separator belongs to the empty line that
            // follows.
            const bool last = l.next >= len && l.start + l.count >= len;
            if (n < l.next || last) {
                // A dropped separator after the line ends at the line's end.
                const int upTo = n < l.start ? l.start : (n > l.start + l.count ? l.start + l.count : n);
                ex = UnicodeGetStringWidthN(upTo - l.start, text + l.start);
                ey = kUnicodeLineHeight * int(line);
                break;
            }
        }
    }
    if (x) *x = ex;
    if (y) *y = ey;
}

// Wraps the whole text at each call; to ask for several positions, wrap once and use
// UnicodeWrapEndXY.
void UnicodeGetStringWrapEndXY(int n, const uint16_t* text, int width, int* x, int* y) {
    std::vector<UnicodeWrapLine> lines;
    UnicodeWrapLines(text, width, lines);
    UnicodeWrapEndXY(n, text, lines, x, y);
}

void UnicodeLineReach(const uint16_t* text, int count, int* top, int* bottom) {
    int t = 0, b = 0;
    auto add = [&](int from, int to) {
        // t < b tells that a range was already taken. The first one replaces the starting 0, so
        // ink in rows 4 to 15 has top 4.
        t = t < b ? std::min(t, from) : from;
        b = std::max(b, to);
    };
    if (text && ensureLoaded()) {
        const int font = currentFont();
        int i = 0;
        for (; i < count && text[i]; ++i) {
            const uint8_t* g = text[i] == kSpace ? nullptr : glyphHeader(font, text[i]);
            if (g && g[3] > 0) add(int8_t(g[1]), int8_t(g[1]) + g[3]);
        }
        // The underline also runs below spaces, so it counts even without a glyph.
        if (i > 0 && underlineStyle()) add(kUnicodeUnderlineRow, kUnicodeUnderlineRow + 1);
    }
    if (top) *top = t;
    if (bottom) *bottom = b;
}

// Tries lengths from the whole text downwards and returns the first whose end lies in the box, 0
// when none does. The whole text is wrapped each time, not the shortened one, so the breaks are
// those of the full text; long texts are therefore slow.
int UnicodeFitStringToBox(const uint16_t* text, int width, int boxWidth, int boxHeight) {
    if (!text) return 0;
    for (int n = textLength(text); n > 0; --n) {
        int x = 0, y = 0;
        UnicodeGetStringWrapEndXY(n, text, width, &x, &y);
        if (x <= boxWidth && y + kUnicodeLineHeight <= boxHeight) return n;
    }
    return 0;
}

// The first name the text begins with decides, in capitals or not; -1 when none matches. BLACK
// gives 1 rather than 0, which the transparent span operators would skip.
int UnicodeColorFromName(const uint16_t* text) {
    static const struct {
        const char* name;
        int colour;
    } kNames[] = {
        {"BLACK", 0x0001},   {"RED", 0x7C00},        {"LIME", 0x03E0},       {"BLUE", 0x001F},
        {"YELLOW", 0x7FE0},  {"MAGENTA", 0x7C1F},    {"FUCHSIA", 0x7C1F},    {"CYAN", 0x03FF},
        {"AQUA", 0x03FF},    {"WHITE", 0x7BDE},      {"DARKRED", 0x3C00},    {"MAROON", 0x3C00},
        {"GREEN", 0x01E0},   {"DARKGREEN", 0x0168},  {"DARKBLUE", 0x000F},   {"NAVY", 0x000F},
        {"DARKYELLOW", 0x3DE0}, {"OLIVE", 0x3DE0},   {"DARKMAGENTA", 0x3C0F}, {"PURPLE", 0x3C0F},
        {"DARKCYAN", 0x01EF}, {"TEAL", 0x01EF},      {"GRAY", 0x3DEF},       {"GREY", 0x3DEF},
    };
    if (!text) return -1;
    for (const auto& n : kNames)
        if (startsWithName(text, n.name)) return n.colour;
    return -1;
}

// Takes # and six hex digits, or a decimal number that is returned as it stands. Hex channels lose
// their low 3 bits: #FF8000 has 31, 16 and 0 and gives 0x7E00.
int UnicodeColorFromNumber(const uint16_t* text) {
    if (!text) return -1;
    if (text[0] == '#') {
        int v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = hexValue(text[1 + i]);
            if (v[i] < 0) return -1; // also stops at the terminator
        }
        const int r = v[0] * 16 + v[1], g = v[2] * 16 + v[3], b = v[4] * 16 + v[5];
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    }
    if (!((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+')) return -1;
    long long v = 0;
    bool negative = false;
    for (int i = 0; text[i]; ++i) {
        const uint16_t u = text[i];
        if (u >= '0' && u <= '9') {
            v = v * 10 + (u - '0');
            // Capped after each digit, so a long row of digits cannot overflow and the result fits
            // an int with either sign.
            if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
        } else if (u == '-') {
            // Each minus flips the sign, so --5 is 5.
            negative = !negative;
        } else if (u != '+') {
            break;
        }
    }
    return int(negative ? -v : v);
}

int UnicodeDrawString(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                      const ClipRect& clip) {
    // The range 0 to -1 is empty, so no unit is highlighted.
    return UnicodeDrawStringHighlighted(pixels, pitch, text, x, y, colour, clip, colour, 0, -1);
}

// Returns 1 once drawing was possible, even if the clip hid all of it; 0 means no text or no
// usable target.
int UnicodeDrawStringN(uint16_t* pixels, int pitch, const uint16_t* text, int count, int x, int y, uint16_t colour,
                       const ClipRect& clip) {
    if (!text) return 0;
    if (!ensureLoaded()) return 0;
    Target t;
    if (!makeTarget(pixels, pitch, clip, t)) return 0;
    drawRun(t, text, 0, count, x, y, colour, colour, 0, -1);
    return 1;
}

int UnicodeDrawStringHighlighted(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, uint16_t colour,
                                 const ClipRect& clip, uint16_t highlight, int first, int last) {
    if (!text) return 0;
    if (!ensureLoaded()) return 0;
    Target t;
    if (!makeTarget(pixels, pitch, clip, t)) return 0;
    drawRun(t, text, 0, textLength(text), x, y, colour, highlight, first, last);
    return 1;
}

int UnicodeDrawStringWrap(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                          uint16_t colour, const ClipRect& clip, int centre) {
    if (!text) return 0;
    if (!ensureLoaded()) return 0;
    Target t;
    if (!makeTarget(pixels, pitch, clip, t)) return 0;
    forEachLine(text, width, [&](int line, int start, int count, int) {
        int lx = x;
        // Uses the width without glyphless units, as drawn: a line of 60 in a width of 100 moves
        // right by 20.
        if (centre) lx += (width - measuredWidth(text + start, count)) / 2;
        drawRun(t, text, start, count, lx, y + kUnicodeLineHeight * line, colour, colour, 0, -1);
    });
    return 1;
}

int UnicodeDrawStringWrapHighlighted(uint16_t* pixels, int width, int pitch, const uint16_t* text, int x, int y,
                                     uint16_t colour, const ClipRect& clip, uint16_t highlight, int first, int last) {
    if (!text) return 0;
    if (!ensureLoaded()) return 0;
    Target t;
    if (!makeTarget(pixels, pitch, clip, t)) return 0;
    // drawRun numbers units from the start of the whole text, so one highlight range carries over
    // several lines.
    forEachLine(text, width, [&](int line, int start, int count, int) {
        drawRun(t, text, start, count, x, y + kUnicodeLineHeight * line, colour, highlight, first, last);
    });
    return 1;
}

/*
 * Loads bitmap fonts from fonts.mul into one shared table, lets patches replace them, and
 * measures, wraps and draws text with them. A public call first looks its font up in the table;
 * drawing then runs character by character down to one glyph routine, which does the clipping and
 * hueing. Wrapped drawing and wrapped measuring share one line breaker, so their line breaks agree
 * for the same text, width and indent. Startup must come before drawing, since until then the
 * slots are empty and a string draw reports a missing font.
 */
#include "render/FontManager.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"
#include "render/CFont.h"
#include "render/FontInternal.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"

// The table owns its fonts, and null marks an empty slot. A patch or a shutdown deletes them, so a
// CFont pointer must not be kept across either.
CFont* FontManager::fonts[FontManager::kFontCount] = {};

namespace {

// Fonts 0 to 8 hue only their grey pixels where this says 1.
constexpr uint32_t kPartialHue[9] = {1, 1, 1, 1, 0, 0, 0, 1, 0};

// Which missing fonts have been reported already: the report comes once per font number
// (slot kFontCount stands for every number outside the table), not on every frame.
bool missingReported[FontManager::kFontCount + 1];

const CFont* fontOf(int font) {
    if (font < 0 || font >= FontManager::kFontCount) return nullptr;
    return FontManager::fonts[font];
}

// The mark is set before the box is shown, so a draw made while the box is open does not report
// the same font again.
void reportMissingFont(int font) {
    const int slot = (font >= 0 && font < FontManager::kFontCount) ? font : FontManager::kFontCount;
    if (missingReported[slot]) return;
    missingReported[slot] = true;
    NVReport::error("FontManager: font %d is missing.\n", font);
    FontShowMissingFontBox();
}

// A character without a glyph measures 0 and takes no room.
inline int widthOf(const CFont* f, unsigned char c) {
    const BMP* g = f->Glyph(c);
    return g ? g->width : 0;
}

// Sums the half-open range from..to. The cast to unsigned char matters: with a signed char, bytes
// from 128 up would turn into negative numbers.
int widthOf(const CFont* f, const std::string& s, size_t from = 0, size_t to = std::string::npos) {
    if (to > s.size()) to = s.size();
    int w = 0;
    for (size_t i = from; i < to; ++i) w += widthOf(f, (unsigned char)s[i]);
    return w;
}

// Texts of 255 characters or more are cut to 255, with the operation's OVERFLOW line.
std::string cutText(const char* text, const char* operation) {
    // The limit test includes a text of exactly kMaxText characters, which is logged but loses
    // nothing. The logged size counts the terminating zero.
    const size_t len = std::strlen(text);
    if (len >= (size_t)FontManager::kMaxText) {
        NVReport::message("%s - OVERFLOW: msg is %d bytes\n", operation, (int)(len + 1));
        return std::string(text, FontManager::kMaxText);
    }
    return std::string(text, len);
}

// Splits each glyph at the baseline and keeps the largest part on either side. Glyphs of height 10
// with descent 2 and height 14 with descent 0 give above 14 and below 2: height 16, baseline row
// 13. An empty text gives height 0 and baseline -1.
void measure(const CFont* f, const std::string& s, int* width, int* height, int* baseLine) {
    int w = 0, above = 0, below = 0;
    for (unsigned char c : s) {
        if (c < 32) continue;
        const BMP* g = f->Glyph(c);
        if (!g) continue;
        w += g->width;
        const int a = int(g->height) - f->Descent(c);
        const int d = f->Descent(c);
        if (a > above) above = a;
        if (d > below) below = d;
    }
    if (width) *width = w;
    if (height) *height = above + below;
    if (baseLine) *baseLine = above - 1;
}

// Compares five bits of each channel, with red and green found by the current pixel format's
// shifts.
inline bool isGrey(uint16_t p) {
    const unsigned r = (p >> pixelRedShift) & 31, g = (p >> pixelGreenShift) & 31, b = p & 31;
    return r == g && g == b;
}

// Here y is the baseline row and pitch counts pixels, not bytes. The result is the advance to the
// next character; 0 means nothing was drawn and makes drawRun stop.
int drawGlyph(const CFont* f, int x, int y, int hue, unsigned char c, uint16_t* pixels, int pitch,
              const ClipRect& clip) {
    if (c < 32 || !pixels) return 0;
    const BMP* g = f->Glyph(c);
    if (!g || g->width == 0) return 0;
    const int w = g->width, h = g->height;
    // Sideways a glyph is drawn whole or not at all. With clip.right 100 and width 8, x = 92 is
    // drawn and x = 93 is refused.
    if (x < clip.left || x + w - 1 >= clip.right) return 0;
    // Up and down the glyph is cut by rows. With y 20, descent 2 and height 10 it covers rows 13
    // to 22; a clip from 15 to 20 gives r0 = 2 and r1 = 7, so rows 15 to 19 are drawn. A glyph
    // wholly above or below the clip draws no rows but still returns its width, and the run goes
    // on.
    const int bottom = y + f->Descent(c);
    const int top = bottom - h + 1;
    int r0 = clip.top > top ? clip.top - top : 0;
    int r1 = clip.bottom <= bottom ? clip.bottom - top : h;  // exclusive
    const bool partial = f->partialHue != 0;
    const bool shaded = CApp::shadedFonts != 0;
    // The span operators take hue h from entry h - 1; the shaded path looks hue h up at
    // entry h itself.
    const uint16_t* colours = hue > 0 ? FontHueColours(shaded ? hue : hue - 1) : nullptr;
    const bool to565 = CApp::use565 != 0;
    const uint16_t* src = g->pixels();
    // The span operators read their hue from drawHue; the caller's value comes back after.
    const int savedDrawHue = drawHue;
    // drawHue is shared with other drawing code, so each way out from here on must put
    // savedDrawHue back.
    if (colours && !shaded) drawHue = hue - 1;
    // The plain and wholly hued glyphs go row by row through one span operator.
    if (!shaded && !(colours && partial)) {
        const SpanOp op = colours ? SpanHueTransparent : SpanCopyTransparent;
        if (r1 > r0)
            SpanRows(op, pixels + (ptrdiff_t)(top + r0) * pitch + x, pitch, src + (size_t)r0 * w, w, r1 - r0);
        drawHue = savedDrawHue;
        return w;
    }
    for (int r = r0; r < r1; ++r) {
        uint16_t* dst = pixels + (ptrdiff_t)(top + r) * pitch + x;
        const uint16_t* row = src + (size_t)r * w;
        if (!shaded) {
            // Unshaded text with a partial hue recolours grey pixels only, taking the colours as
            // an argument and not from drawHue.
            HueSpanGreyPixelsWith(dst, row, w, colours);
            continue;
        }
        // The text darkens downwards, one step for every two rows: rows 0 to 3 from r0 subtract 0,
        // 1, 1 and 2, so a channel of 20 in row 3 becomes 18.
        const unsigned m = unsigned(r - r0 + 1) >> 1;
        for (int i = 0; i < w; ++i) {
            const uint16_t p = row[i];
            // Pixel value 0 is transparent. The floor of 1 below keeps a darkened pixel from
            // becoming 0, and also lifts a channel that was 0.
            if (!p) continue;
            unsigned ch[3] = {(p >> 10) & 31u, (p >> 5) & 31u, p & 31u};
            for (auto& v : ch) v = v > m ? v - m : 1;
            uint16_t q = (uint16_t)((ch[0] << 10) | (ch[1] << 5) | ch[2]);
            // The darkened red channel, 0 to 31, picks one of the 32 hue colours, so the shading
            // carries over into the hue.
            if (colours && (!partial || isGrey(q))) q = colours[(q >> 10) & 31];
            // Moves red and green up one bit to make room for six-bit green, leaving blue in
            // place: 0x7FFF becomes 0xFFDF.
            if (to565) q = (uint16_t)(((q & 0x7FE0u) << 1) | (q & 0x1Fu));
            dst[i] = q;
        }
    }
    drawHue = savedDrawHue;
    return w;
}

// Draws characters one after another from x; stops at the first one that draws nothing.
// Returns the x reached.
// The advance drawGlyph would take for the character at x, without drawing it: 0 where it draws
// nothing and so ends the run.
int glyphAdvance(const CFont* f, int x, unsigned char c, const uint16_t* pixels, const ClipRect& clip) {
    // These tests must stay the same as those at the top of drawGlyph, or characters skipped by
    // drawRun would advance differently from drawn ones.
    if (c < 32 || !pixels) return 0;
    const BMP* g = f->Glyph(c);
    if (!g || g->width == 0) return 0;
    if (x < clip.left || x + g->width - 1 >= clip.right) return 0;
    return g->width;
}

int drawRun(const CFont* f, int x, int y, int hue, std::string_view s, uint16_t* pixels, int pitch,
            const ClipRect& clip, int fromX = INT_MIN) {
    for (unsigned char c : s) {
        // A character that ends at or before fromX is stepped over without drawing. At x = 10 with
        // width 8 it is skipped for fromX 18 and drawn for 19. The default INT_MIN skips nothing.
        const int adv = x + widthOf(f, c) <= fromX ? glyphAdvance(f, x, c, pixels, clip)
                                                   : drawGlyph(f, x, y, hue, c, pixels, pitch, clip);
        // A character of zero advance ends the whole run, so a control character or a missing
        // glyph hides what follows it.
        if (adv == 0) break;
        x += adv;
    }
    return x;
}

// Draws the text; when it passes the clip's right edge, characters come off its end until
// the rest and three dots fit, and the dots follow it.
void drawEllipsized(const CFont* f, int x, int y, int hue, std::string s, uint16_t* pixels, int pitch,
                    const ClipRect& clip) {
    bool cut = false;
    int w = widthOf(f, s);
    // Adding in long long avoids overflow for a large x. For text 100 wide at x = 0, clip.right 80
    // and dots 12 wide, characters come off until w is at most 68. If none remain, the dots are
    // tried at x itself.
    if ((long long)x + w > clip.right) {
        const int dots = 3 * widthOf(f, (unsigned char)'.');
        size_t n = s.size();
        while (n > 0 && (long long)x + w + dots > clip.right) w -= widthOf(f, (unsigned char)s[--n]);
        s.resize(n);
        cut = true;
    }
    drawRun(f, x, y, hue, s, pixels, pitch, clip);
    if (cut) drawRun(f, x + w, y, hue, "...", pixels, pitch, clip);
}

// One line of a wrapped text: its characters (any indent blanks first) and the part of the
// source text it shows.
struct WrapLine {
    std::string text;
    size_t prefix = 0;    // indent blanks at its start
    size_t srcStart = 0;  // first source character on the line
    size_t srcEnd = 0;    // one past the last source character on the line
    int width = 0, height = 0, baseLine = 0;
};

// Fills each line as far as it goes, then breaks at the last blank or, failing that, inside the
// word. With glyphs 10 wide, "ab cd" in width 35 overflows at c; the blank at 2 becomes the break,
// giving "ab" for source 0 to 2 and "cd" for 3 to 5. Each line that is cut takes at least one
// source character, so the loop ends.
std::vector<WrapLine> wrap(const CFont* f, const std::string& s, int width, int indent) {
    std::vector<WrapLine> lines;
    if (s.empty()) return lines;
    if (indent < 0) indent = 0;
    if (indent > FontManager::kMaxText) indent = FontManager::kMaxText;
    size_t pos = 0, prefix = 0;
    for (;;) {
        WrapLine L;
        const std::string rest = std::string(prefix, ' ') + s.substr(pos);
        L.prefix = prefix;
        L.srcStart = pos;
        int sum = 0;
        long cand = -1, over = -1;
        for (size_t i = 0; i < rest.size(); ++i) {
            // A blank is a break only from the line's third character on, and only once the
            // line holds a character of the text itself (so an indent cannot loop).
            if (rest[i] == ' ' && i >= 2 && i >= prefix + 1) cand = (long)i;
            // The blank was noted as a break before its width is added, so a blank that itself
            // passes the edge still ends the line there.
            sum += widthOf(f, (unsigned char)rest[i]);
            if (sum > width) {
                over = (long)i;
                break;
            }
        }
        bool last = false;
        size_t cut = 0, next = 0;
        if (over < 0) {
            last = true;
        } else if (cand >= 0) {
            // cut counts the indent blanks but source positions do not, hence the subtraction.
            // With pos 10, prefix 2 and cut 7 the line shows source 10 to 15, and the next one
            // starts at 16.
            cut = (size_t)cand;
            next = pos + (cut - prefix) + 1;  // the blank is dropped
        } else if (over - 1 < (long)prefix) {
            last = true;  // not even the first character fits: the rest goes unbroken
        } else {
            cut = (size_t)over;
            next = pos + (cut - prefix);
        }
        if (last) {
            L.text = rest;
            L.srcEnd = s.size();
        } else {
            L.text = rest.substr(0, cut);
            L.srcEnd = pos + (cut - prefix);
        }
        measure(f, L.text, &L.width, &L.height, &L.baseLine);
        lines.push_back(std::move(L));
        // When the dropped blank was the last character, nothing is left to show and no empty line
        // is added.
        if (last || next >= s.size()) break;
        pos = next;
        // The indent applies from the second line on; the first starts with prefix 0.
        prefix = (size_t)indent;
    }
    return lines;
}

// Where character n of s ends up (see GetStringWrapEndXY).
void wrapEndXY(const CFont* f, const std::vector<WrapLine>& lines, const std::string& s, size_t n, int* x, int* y) {
    // x is the width before character n, and y is the top of its line, the sum of the heights
    // above it. In "ab cd" broken after "ab", n = 2 is the dropped blank and gives the end of line
    // one; n = 3 gives the start of line two. With no lines both stay 0.
    int ox = 0, oy = 0;
    if (n > s.size()) n = s.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const WrapLine& L = lines[i];
        const bool lastLine = i + 1 == lines.size();
        if (lastLine || n < lines[i + 1].srcStart) {
            const size_t upto = n < L.srcEnd ? n : L.srcEnd;
            ox = widthOf(f, L.text, 0, L.prefix) + widthOf(f, s, L.srcStart, upto);
            break;
        }
        oy += L.height;
    }
    if (x) *x = ox;
    if (y) *y = oy;
}

}  // namespace

// Also forgets which missing fonts were reported, so each can be reported once more after a
// reload.
void FontManager::clearFonts() {
    for (auto& f : fonts) {
        delete f;
        f = nullptr;
    }
    std::memset(missingReported, 0, sizeof missingReported);
}

// Each slot begins with one byte: 0 leaves it empty, anything else is followed by glyph data.
// ReadGlyphs moves pos past that data, so the slots can only be read in order. On a failure the
// fonts already read stay in the table and the result is 0.
int FontManager::LoadFontsFromMemory(const uint8_t* data, size_t size) {
    clearFonts();
    size_t pos = 0;
    for (int slot = 0; slot < kFontCount; ++slot) {
        if (pos >= size) {
            NVReport::error("FontManager::LoadFonts: fonts.mul ends before font slot %d; slots %d to %d stay empty.\n",
                            slot, slot, kFontCount - 1);
            return 0;
        }
        if (data[pos++] == 0) continue;
        CFont* f = new CFont;
        if (!f->ReadGlyphs(data, size, &pos, slot)) {
            delete f;
            return 0;  // the rest of the file cannot be found any more
        }
        fonts[slot] = f;
    }
    return 1;
}

int FontManager::LoadFonts() {
    std::FILE* file = FileManager::open("fonts.mul", "rb");
    if (!file) {
        NVReport::fatal("FontManager::LoadFonts: cannot open '%s'.\n", "fonts.mul");
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        const size_t got = FileManager::read(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read marks the end. A file whose size is an exact multiple of the chunk needs
        // one more read, which returns 0 bytes.
        if (got < sizeof chunk) break;
    }
    FileManager::close(file);
    // The result is not passed on: once the file has been opened and read, this returns 1 even if
    // only some slots were filled.
    LoadFontsFromMemory(bytes.data(), bytes.size());
    return 1;
}

void FontManager::startup() {
    NVReport::outputText("FontManager::startup: starting...\n");
    clearFonts();
    LoadFonts();
    // Must follow LoadFonts, because the flag is stored in the font objects that it creates.
    for (int i = 0; i < 9; ++i)
        if (fonts[i]) fonts[i]->partialHue = kPartialHue[i];
    // verdata.mul is read after the managers start: its font patches replace fonts loaded here.
    VersionFile::setFontDataHandler(FontManager::ApplyFontPatch);
    NVReport::outputText("FontManager::startup: started.\n");
}

void FontManager::shutdown() {
    NVReport::outputText("FontManager::shutdown: stopping...\n");
    // The handler goes first, so no patch can put a font into the table after it has been cleared.
    VersionFile::setFontDataHandler(nullptr);
    clearFonts();
    NVReport::outputText("FontManager::shutdown: stopped.\n");
}

int FontManager::ApplyFontPatch(int font, const uint8_t* data, size_t size) {
    if (font < 0 || font >= kFontCount || !data) {
        NVReport::error("FontManager: a font patch names font %d, outside 0 to %d; ignored.\n", font, kFontCount - 1);
        return 0;
    }
    // The patch is read into a new font, and the old one is deleted only once that has succeeded.
    // A broken patch therefore leaves the slot as it was.
    CFont* f = new CFont;
    size_t pos = 0;
    if (!f->ReadGlyphs(data, size, &pos, font)) {
        delete f;
        return 0;
    }
    // A new font object needs its partial hue flag set again, since the loop in startup has
    // already run.
    f->partialHue = font < 9 ? kPartialHue[font] : 0;
    delete fonts[font];
    fonts[font] = f;
    // Should this slot become empty later, its absence can be reported again.
    missingReported[font] = false;
    return 1;
}

bool FontManager::FontExists(int font) { return fontOf(font) != nullptr; }

// The baseline row belongs to neither side: height 10 with descent 2 gives 7 above and 2 below.
// Both start at 0 and so never turn negative. An empty slot gives zeros and the result 0.
int FontManager::GetGlyphReach(int font, int* above, int* below) {
    int up = 0, down = 0;
    const CFont* f = fontOf(font);
    for (int c = 32; f && c <= 255; ++c) {
        const BMP* g = f->Glyph(c);
        if (!g || g->width == 0 || g->height == 0) continue;
        // A glyph's rows run from baseline + descent - height + 1 to baseline + descent.
        up = std::max(up, int(g->height) - 1 - f->Descent(c));
        down = std::max(down, f->Descent(c));
    }
    if (above) *above = up;
    if (below) *below = down;
    return f ? 1 : 0;
}

// A glyph of zero width counts as absent here.
bool FontManager::CharExists(int font, int ch) {
    const CFont* f = fontOf(font);
    if (!f || ch < 32 || ch > 255) return false;
    return widthOf(f, (unsigned char)ch) != 0;
}

int FontManager::GetCharWidth(int font, int ch) {
    const CFont* f = fontOf(font);
    if (!f || ch < 32 || ch > 255) return 0;
    return widthOf(f, (unsigned char)ch);
}

// Stops at n characters or at the terminating zero, whichever comes first. A negative n gives 0.
int FontManager::GetStringWidthN(int font, int n, const char* text) {
    const CFont* f = fontOf(font);
    if (!f || !text) return 0;
    int w = 0;
    for (int i = 0; i < n && text[i]; ++i) w += widthOf(f, (unsigned char)text[i]);
    return w;
}

// A null text is measured as an empty one and still returns 1, with baseline -1. Only a missing
// font returns 0, with all outputs 0 and no report.
int FontManager::CalcInfo(int font, const char* text, int* width, int* height, int* baseLine) {
    const CFont* f = fontOf(font);
    if (!f) {
        if (width) *width = 0;
        if (height) *height = 0;
        if (baseLine) *baseLine = 0;
        return 0;
    }
    measure(f, text ? std::string(text) : std::string(), width, height, baseLine);
    return 1;
}

// A missing font is passed over quietly, unlike in the string calls. The result is the advance, or
// 0 when the character does not fit between the clip's sides.
int FontManager::DrawChar(int font, int x, int y, int hue, int ch, uint16_t* pixels, int pitch,
                          const ClipRect& clip) {
    const CFont* f = fontOf(font);
    if (!f || ch < 32 || ch > 255) return 0;
    return drawGlyph(f, x, y, hue, (unsigned char)ch, pixels, pitch, clip);
}

int FontManager::DrawStringBufLine(int x, int y, int font, int hue, const char* text, uint16_t* pixels, int pitch,
                                   const ClipRect& clip) {
    return DrawStringBufLineFrom(x, y, font, hue, text, pixels, pitch, clip, INT_MIN);
}

// y is the baseline, not the top. The result tells only whether the font exists: it is 1 even for
// a null text or one that is clipped away.
int FontManager::DrawStringBufLineFrom(int x, int y, int font, int hue, const char* text, uint16_t* pixels,
                                       int pitch, const ClipRect& clip, int fromX) {
    const CFont* f = fontOf(font);
    if (!f) {
        reportMissingFont(font);
        return 0;
    }
    if (text) drawRun(f, x, y, hue, std::string_view(text), pixels, pitch, clip, fromX);
    return 1;
}

// Here y is the top of the text, and each line adds its own baseline. The result is the height
// used, which includes lines that fell outside the clip.
int FontManager::DrawstringBuf(int x, int y, int font, int hue, const char* text, int width, uint16_t* pixels,
                               int pitch, const ClipRect& clip, int indent, int lineHeight, int centre) {
    const CFont* f = fontOf(font);
    if (!f) {
        reportMissingFont(font);
        return 0;
    }
    if (!text || !*text) return 0;
    const std::string s = cutText(text, "FontManager::DrawstringBuf");
    int total = 0;
    for (const WrapLine& L : wrap(f, s, width, indent)) {
        const int lx = centre ? x + (width - L.width) / 2 : x;
        drawRun(f, lx, y + total + L.baseLine, hue, L.text, pixels, pitch, clip);
        // A lineHeight of 0 means each line takes its own measured height.
        total += lineHeight ? lineHeight : L.height;
    }
    return total;
}

// Cuts and wraps exactly as DrawstringBuf does, so totalHeight equals what that returns for the
// same indent when its lineHeight is 0. The outputs are written on every path, as zeros for a
// missing font or an empty text.
int FontManager::CalcInfoWrap(int font, const char* text, int width, int* widest, int* totalHeight,
                              int* firstBaseLine, int indent) {
    int w = 0, h = 0, b = 0;
    const CFont* f = fontOf(font);
    int result = 0;
    if (f) {
        result = 1;
        if (text && *text) {
            const std::string s = cutText(text, "FontManager::CalcInfoWrap");
            const std::vector<WrapLine> lines = wrap(f, s, width, indent);
            for (const WrapLine& L : lines) {
                if (L.width > w) w = L.width;
                h += L.height;
            }
            if (!lines.empty()) b = lines.front().baseLine;
        }
    }
    if (widest) *widest = w;
    if (totalHeight) *totalHeight = h;
    if (firstBaseLine) *firstBaseLine = b;
    return result;
}

// Returns the index of the last character on the first line, or -1 when the whole text fits or
// cannot be measured. With glyphs 10 wide, "ab cd" in width 35 stops at c and falls back to the
// blank at 2: the result is 1 and widthReached 20, the width before the blank.
int FontManager::FindWrapPos(int font, const char* text, int width, int* widthReached) {
    const CFont* f = fontOf(font);
    int sum = 0, result = -1;
    if (f && text) {
        int lastBlank = -1, blankWidth = 0;
        int i = 0;
        for (; text[i]; ++i) {
            const int w = widthOf(f, (unsigned char)text[i]);
            if (sum + w > width) break;
            if (text[i] == ' ' && i >= 1) {
                lastBlank = i;
                blankWidth = sum;
            }
            sum += w;
        }
        if (text[i]) {
            if (lastBlank >= 0) {
                result = lastBlank - 1;
                sum = blankWidth;
            } else if (i > 0) {
                result = i - 1;
            } else {
                // Not even the first character fits: it makes the line alone, so every caller
                // moves on.
                result = 0;
                sum = widthOf(f, (unsigned char)text[0]);
            }
        }
    }
    if (widthReached) *widthReached = sum;
    return result;
}

void FontManager::GetStringWrapEndXY(int font, int n, const char* text, int width, int* x, int* y) {
    // Cleared first, so a null text or a missing font leaves a defined position of 0, 0.
    if (x) *x = 0;
    if (y) *y = 0;
    if (!text) return;
    NVReport::message("FontManager::GetStringWrapEndXY - msg is %d bytes\n", (int)(std::strlen(text) + 1));
    const CFont* f = fontOf(font);
    if (!f) return;
    const std::string s = cutText(text, "FontManager::GetStringWrapEndXY");
    wrapEndXY(f, wrap(f, s, width, 0), s, n < 0 ? 0 : (size_t)n, x, y);
}

// Counts characters without regard to blanks. A sum equal to width still fits: glyphs 10 wide in
// width 25 give 2, and in width 20 also 2.
int FontManager::GetCharsThatFit(int font, const char* text, int width) {
    const CFont* f = fontOf(font);
    if (!f || !text) return 0;
    int sum = 0, n = 0;
    for (; text[n]; ++n) {
        sum += widthOf(f, (unsigned char)text[n]);
        if (sum > width) break;
    }
    return n;
}

int FontManager::FitStringToBox(int font, const char* text, int width, int boxWidth, int boxHeight) {
    const CFont* f = fontOf(font);
    if (!f || !text) return 0;
    // The same answer as asking GetStringWrapEndXY for each n, with the text wrapped once.
    const std::string s = cutText(text, "FontManager::GetStringWrapEndXY");
    const std::vector<WrapLine> lines = wrap(f, s, width, 0);
    // Tries the longest text first, so the first match is the largest count. y is the top of the
    // line where the text ends, so boxHeight limits where that line starts.
    for (size_t n = s.size(); n > 0; --n) {
        int x = 0, y = 0;
        wrapEndXY(f, lines, s, n, &x, &y);
        if (x <= boxWidth && y <= boxHeight) return (int)n;
    }
    return 0;
}

int FontManager::DrawStringBufEllips(int x, int y, int font, int hue, const char* text, uint16_t* pixels, int pitch,
                                     const ClipRect& clip) {
    const CFont* f = fontOf(font);
    if (!f) {
        reportMissingFont(font);
        return 0;
    }
    // A null text draws nothing but counts as success; only a missing font returns 0.
    if (!text) return 1;
    drawEllipsized(f, x, y, hue, cutText(text, "FontManager::DrawStringBufEllips"), pixels, pitch, clip);
    return 1;
}

int FontManager::DrawWideStringBufEllips(int x, int y, int font, int hue, const char16_t* text, uint16_t* pixels,
                                         int pitch, const ClipRect& clip) {
    const CFont* f = fontOf(font);
    if (!f) {
        reportMissingFont(font);
        return 0;
    }
    if (!text) return 1;
    // Code units 32 to 255 use the 8-bit glyph of that number; others measure 0 and are passed
    // over. At most 256 units are looked at.
    std::string s;
    for (int i = 0; i < 256 && text[i]; ++i)
        if (text[i] >= 32 && text[i] <= 255) s.push_back((char)(unsigned char)text[i]);
    // Characters without an 8-bit counterpart are already gone from s, so they neither take width
    // nor end the run early.
    drawEllipsized(f, x, y, hue, std::move(s), pixels, pitch, clip);
    return 1;
}

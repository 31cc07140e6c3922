#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <memory>

#include "core/CApp.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "core/NVReport.h"
#include "render/CFont.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "tools/datagen/lib/FontWriter.h"

namespace {

using datagen::FontGlyph;
using datagen::FontSlot;

constexpr uint16_t kInk = 0x7FFF;   // plain letters: white (a grey)
constexpr uint16_t kDot = 0x001F;   // '.' is blue, so the dots are told apart
constexpr uint16_t kHigh = 0x03E0;  // character 0xE9 is green

// The test font: every character 5 wide, 8 high, descent 0, except ' ' (3 wide), '.' (2),
// 'W' (9), 'g' (5 wide, 9 high, descent 3) and 0xE9 (7 wide). Characters 0x80-0x8F are absent
// (width 0).
FontSlot testFont() {
    FontSlot s;
    s.present = true;
    for (int ch = 32; ch < 256; ++ch) {
        FontGlyph g;
        g.width = 5, g.height = 8, g.descent = 0;
        uint16_t colour = kInk;
        if (ch == ' ') g.width = 3;
        if (ch == '.') g.width = 2, colour = kDot;
        if (ch == 'W') g.width = 9;
        if (ch == 'g') g.height = 9, g.descent = 3;
        if (ch == 0xE9) g.width = 7, colour = kHigh;
        if (ch >= 0x80 && ch <= 0x8F) g.width = 0;
        g.pixels.assign(size_t(g.width) * g.height, colour);
        s.glyphs.push_back(g);
    }
    return s;
}

struct Canvas {
    static constexpr int W = 200, H = 60;
    std::vector<uint16_t> px = std::vector<uint16_t>(size_t(W) * H, 0);
    uint16_t at(int x, int y) const { return px[size_t(y) * W + x]; }
    ClipRect all() const { return {0, 0, W, H}; }
    // The columns in row y that are not 0.
    int inked(int y) const {
        int n = 0;
        for (int x = 0; x < W; ++x) n += at(x, y) != 0;
        return n;
    }
};

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([this](NVReportLevel level, const std::string& text) { reports.push_back(text); });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        std::vector<FontSlot> slots(25);
        slots[1] = testFont();
        slots[3] = testFont();
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        CApp::shadedFonts = 0;
        CApp::use565 = 0;
        reports.clear();
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        display = d.get();
        display->boxesToStderr = false;
        p->display = std::move(d);
        old = nvplatform::Install(std::move(p));
    }
    void TearDown() override {
        nvplatform::Install(std::move(old));
        FontManager::clearFonts();
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
    }
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& r : reports) n += r.find(needle) != std::string::npos;
        return n;
    }
    std::vector<std::string> reports;
    nvplatform::NullDisplay* display = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

TEST_F(Fonts, TableHoldsLoadedSlotsOnly) {
    EXPECT_TRUE(FontManager::FontExists(1));
    EXPECT_TRUE(FontManager::FontExists(3));
    EXPECT_FALSE(FontManager::FontExists(0));
    EXPECT_FALSE(FontManager::FontExists(25));
    EXPECT_FALSE(FontManager::FontExists(-1));
    EXPECT_TRUE(FontManager::CharExists(1, 'a'));
    EXPECT_FALSE(FontManager::CharExists(1, 31));
    EXPECT_FALSE(FontManager::CharExists(1, 0x85));  // width 0
    EXPECT_FALSE(FontManager::CharExists(25, 'a'));
}

TEST_F(Fonts, HeightAndBaseLineComeFromTheTallestPartsAboveAndBelow) {
    int w = 0, h = 0, b = 0;
    ASSERT_EQ(FontManager::CalcInfo(1, "Ag", &w, &h, &b), 1);
    // A = max(8 - 0, 9 - 3) = 8, D = 3.
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 11);
    EXPECT_EQ(b, 7);
    ASSERT_EQ(FontManager::CalcInfo(1, "A", &w, &h, &b), 1);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(b, 7);
    // Characters below 32 measure nothing.
    ASSERT_EQ(FontManager::CalcInfo(1, "A\tB", &w, &h, &b), 1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(FontManager::CalcInfo(7, "A", &w, &h, &b), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(Fonts, HighCharactersMeasureAndDrawWithTheirGlyph) {
    const char text[] = {'a', char(0xE9), 'b', 0};
    EXPECT_TRUE(FontManager::CharExists(1, 0xE9));
    EXPECT_EQ(FontManager::GetCharWidth(1, 0xE9), 7);
    EXPECT_EQ(FontManager::GetStringWidthN(1, 3, text), 17);
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(1, text, &w, &h, &b);
    EXPECT_EQ(w, 17);
    EXPECT_EQ(FontManager::GetCharsThatFit(1, text, 12), 2);
    Canvas c;
    ASSERT_EQ(FontManager::DrawStringBufLine(0, 10, 1, 0, text, c.px.data(), Canvas::W, c.all()), 1);
    EXPECT_EQ(c.at(4, 10), kInk);
    EXPECT_EQ(c.at(5, 10), kHigh);
    EXPECT_EQ(c.at(11, 10), kHigh);
    EXPECT_EQ(c.at(12, 10), kInk);
    // The glyph's bottom row is the base line row; nothing below it.
    EXPECT_EQ(c.at(5, 3), kHigh);
    EXPECT_EQ(c.at(5, 2), 0);
    EXPECT_EQ(c.at(5, 11), 0);
    const char16_t wide[] = {u'a', char16_t(0xE9), 0};
    Canvas c2;
    FontManager::DrawWideStringBufEllips(0, 10, 1, 0, wide, c2.px.data(), Canvas::W, c2.all());
    EXPECT_EQ(c2.at(5, 10), kHigh);
}

TEST_F(Fonts, DescentPutsTheGlyphBelowTheBaseLine) {
    Canvas c;
    FontManager::DrawStringBufLine(0, 10, 1, 0, "g", c.px.data(), Canvas::W, c.all());
    // 9 rows, bottom row 3 below the base line: rows 5 to 13.
    EXPECT_EQ(c.at(0, 4), 0);
    EXPECT_EQ(c.at(0, 5), kInk);
    EXPECT_EQ(c.at(0, 13), kInk);
    EXPECT_EQ(c.at(0, 14), 0);
}

TEST_F(Fonts, GlyphCrossingTheClipsRightEdgeIsNotDrawnAndEndsTheString) {
    Canvas c;
    // a 0-4, b 5-9, W 10-18 crosses right = 16; '.' would fit at 10-11 but the string ended.
    const ClipRect clip{0, 0, 16, Canvas::H};
    FontManager::DrawStringBufLine(0, 10, 1, 0, "abW.", c.px.data(), Canvas::W, clip);
    EXPECT_EQ(c.at(9, 10), kInk);
    for (int x = 10; x < 20; ++x) EXPECT_EQ(c.at(x, 10), 0) << x;
    // A glyph starting left of the clip is not drawn either, and rows outside it are cut.
    Canvas c2;
    const ClipRect clip2{1, 5, Canvas::W, 8};
    FontManager::DrawStringBufLine(0, 10, 1, 0, "ab", c2.px.data(), Canvas::W, clip2);
    EXPECT_EQ(c2.inked(6), 0);
}

TEST_F(Fonts, WrapBreaksTheFirstWordAfterTheLastCharacterThatFits) {
    // "abcdefgh" at width 12: a and b fit (10), c passes.
    EXPECT_EQ(FontManager::FindWrapPos(1, "abcdefgh", 12), 1);
    int reached = 0;
    EXPECT_EQ(FontManager::FindWrapPos(1, "ab cdefgh", 15, &reached), 1);  // before the blank
    EXPECT_EQ(reached, 10);
    EXPECT_EQ(FontManager::FindWrapPos(1, "abc", 15), -1);
    int widest = 0, total = 0, base = 0;
    ASSERT_EQ(FontManager::CalcInfoWrap(1, "abcdefhi", 12, &widest, &total, &base, 0), 1);
    // Lines "ab", "cd", "ef", "hi", 8 high each.
    EXPECT_EQ(widest, 10);
    EXPECT_EQ(total, 32);
    EXPECT_EQ(base, 7);
    Canvas c;
    EXPECT_EQ(FontManager::DrawstringBuf(0, 0, 1, 0, "abcdefhi", 12, c.px.data(), Canvas::W, c.all(), 0, 0, 0), 32);
    EXPECT_EQ(c.inked(0), 10);
    EXPECT_EQ(c.inked(31), 10);
    EXPECT_EQ(c.inked(32), 0);
}

TEST_F(Fonts, BlankIsABreakOnlyFromTheThirdCharacterOfALine) {
    // "a bc" at 12: a(5) blank(8) b(13) passes; the blank is the 2nd character, so no break
    // there: the line keeps "a " and the next starts with "bc".
    Canvas c;
    FontManager::DrawstringBuf(0, 0, 1, 0, "a bc", 12, c.px.data(), Canvas::W, c.all(), 0, 0, 0);
    EXPECT_EQ(c.inked(0), 8);
    EXPECT_EQ(c.inked(8), 10);
    // "ab cd" at 12: the blank is the 3rd character and passes the width: the line ends before
    // it and the blank is dropped.
    Canvas c2;
    FontManager::DrawstringBuf(0, 0, 1, 0, "ab cd", 12, c2.px.data(), Canvas::W, c2.all(), 0, 0, 0);
    EXPECT_EQ(c2.inked(0), 10);
    EXPECT_EQ(c2.inked(8), 10);
    EXPECT_EQ(c2.at(0, 8), kInk);  // "cd" starts at the left, no blank in front
}

TEST_F(Fonts, IndentCentreAndLineHeight) {
    Canvas c;
    // "ab cd" at 13 with indent 1: "ab" (the blank passes nothing but c does), then " cd"
    // (3 + 10).
    const int h = FontManager::DrawstringBuf(0, 0, 1, 0, "ab cd", 13, c.px.data(), Canvas::W, c.all(), 1, 20, 0);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(c.at(0, 20), kInk);  // the blank glyph of this font is filled
    EXPECT_EQ(c.inked(20), 13);
    int widest = 0, total = 0, base = 0;
    FontManager::CalcInfoWrap(1, "ab cd", 13, &widest, &total, &base, 1);
    EXPECT_EQ(widest, 13);
    EXPECT_EQ(total, 16);
    // Centred: "ab" (10) in 30 starts at 10.
    Canvas c2;
    FontManager::DrawstringBuf(0, 0, 1, 0, "ab", 30, c2.px.data(), Canvas::W, c2.all(), 0, 0, 1);
    EXPECT_EQ(c2.at(9, 0), 0);
    EXPECT_EQ(c2.at(10, 0), kInk);
    EXPECT_EQ(c2.at(19, 0), kInk);
    EXPECT_EQ(c2.at(20, 0), 0);
}

TEST_F(Fonts, WrapEndAndFitToBox) {
    int x = -1, y = -1;
    // "ab cd" at 12: "ab" on line 0, "cd" on line 1 (8 high).
    FontManager::GetStringWrapEndXY(1, 1, "ab cd", 12, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    FontManager::GetStringWrapEndXY(1, 4, "ab cd", 12, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 8);
    FontManager::GetStringWrapEndXY(1, 5, "ab cd", 12, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(count("FontManager::GetStringWrapEndXY - msg is 6 bytes\n"), 3);
    // A box 10 wide and 0 high keeps the first line only: up to n = 2 (the dropped blank ends
    // line 0 at x 10; character 3 starts line 1 at y 8).
    EXPECT_EQ(FontManager::FitStringToBox(1, "ab cd", 12, 10, 0), 2);
    EXPECT_EQ(FontManager::FitStringToBox(1, "ab cd", 12, 10, 8), 5);
    EXPECT_EQ(FontManager::FitStringToBox(1, "ab cd", 12, 4, 0), 0);
}

TEST_F(Fonts, EllipsisOnlyWhenTheTextDoesNotFit) {
    Canvas c;
    const ClipRect clip{0, 0, 100, Canvas::H};
    FontManager::DrawStringBufEllips(0, 10, 1, 0, "abc", c.px.data(), Canvas::W, clip);
    EXPECT_EQ(c.inked(10), 15);
    for (int x = 0; x < 100; ++x) EXPECT_NE(c.at(x, 10), kDot);

    // 26 letters (130) do not fit: 5n + 3 x 2 <= 100 keeps 18 letters, then three dots.
    Canvas c2;
    FontManager::DrawStringBufEllips(0, 10, 1, 0, "abcdefghijklmnopqrstuvwxyz", c2.px.data(), Canvas::W, clip);
    EXPECT_EQ(c2.at(89, 10), kInk);
    for (int x = 90; x < 96; ++x) EXPECT_EQ(c2.at(x, 10), kDot) << x;
    EXPECT_EQ(c2.at(96, 10), 0);
    EXPECT_EQ(c2.inked(10), 96);

    // A text that fits exactly is drawn whole.
    Canvas c3;
    const ClipRect clip3{0, 0, 15, Canvas::H};
    FontManager::DrawStringBufEllips(0, 10, 1, 0, "abc", c3.px.data(), Canvas::W, clip3);
    EXPECT_EQ(c3.inked(10), 15);
}

TEST_F(Fonts, TextsOf255CharactersAreCutWithTheOverflowLine) {
    const std::string t254(254, 'a'), t255(255, 'a'), t300(300, 'a');
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfoWrap(1, t254.c_str(), 5000, &w, &h, &b, 0);
    EXPECT_EQ(count("OVERFLOW"), 0);
    EXPECT_EQ(w, 254 * 5);
    FontManager::CalcInfoWrap(1, t255.c_str(), 5000, &w, &h, &b, 0);
    EXPECT_EQ(count("FontManager::CalcInfoWrap - OVERFLOW: msg is 256 bytes\n"), 1);
    EXPECT_EQ(w, 255 * 5);
    FontManager::CalcInfoWrap(1, t300.c_str(), 5000, &w, &h, &b, 0);
    EXPECT_EQ(count("FontManager::CalcInfoWrap - OVERFLOW: msg is 301 bytes\n"), 1);
    EXPECT_EQ(w, 255 * 5);
    Canvas c;
    FontManager::DrawstringBuf(0, 0, 1, 0, t300.c_str(), 5000, c.px.data(), Canvas::W, c.all(), 0, 0, 0);
    EXPECT_EQ(count("FontManager::DrawstringBuf - OVERFLOW: msg is 301 bytes\n"), 1);
    FontManager::DrawStringBufEllips(0, 0, 1, 0, t300.c_str(), c.px.data(), Canvas::W, c.all());
    EXPECT_EQ(count("FontManager::DrawStringBufEllips - OVERFLOW: msg is 301 bytes\n"), 1);
}

TEST_F(Fonts, MissingFontReportsOnceAndDrawsNothing) {
    Canvas c;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FontManager::DrawStringBufLine(0, 10, 12, 0, "ab", c.px.data(), Canvas::W, c.all()), 0);
        EXPECT_EQ(FontManager::DrawstringBuf(0, 10, 12, 0, "ab", 50, c.px.data(), Canvas::W, c.all(), 0, 0, 0), 0);
        EXPECT_EQ(FontManager::DrawStringBufEllips(0, 10, 40, 0, "ab", c.px.data(), Canvas::W, c.all()), 0);
    }
    EXPECT_EQ(c.inked(10), 0);
    EXPECT_EQ(count("font 12 is missing"), 1);
    EXPECT_EQ(count("font 40 is missing"), 1);
    ASSERT_EQ(display->boxes.size(), 2u);
    EXPECT_EQ(display->boxes[0].text, "Missing Font!");
    EXPECT_EQ(display->boxes[0].caption, "Error");
    EXPECT_EQ(FontManager::GetCharWidth(12, 'a'), 0);
    EXPECT_EQ(FontManager::GetStringWidthN(12, 2, "ab"), 0);
}

// A glyph cut by the clip's top and bottom draws only the rows inside it, in every way of
// colouring it: plain, wholly hued, hued on its grey pixels only.
TEST_F(Fonts, GlyphRowsOutsideTheClipAreCutInEveryColouring) {
    HueEntry& e = HueManager::hueTable[9];  // hue number 10
    for (int i = 0; i < 32; ++i) e.colors[i] = uint16_t(0x4000 + i);
    struct Case {
        const char* what;
        int hue, partial;
        uint16_t ink;  // what white becomes
    };
    const Case cases[] = {
        {"plain", 0, 0, kInk},
        {"hued", 10, 0, 0x4000 + 31},
        {"hued where grey", 10, 1, 0x4000 + 31},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FontManager::fonts[1]->partialHue = k.partial;
        // 'a' on the base line 10: rows 3 to 10; the clip keeps rows 5 to 7 and columns from 2.
        Canvas c;
        FontManager::DrawStringBufLine(2, 10, 1, k.hue, "ab", c.px.data(), Canvas::W, ClipRect{2, 5, Canvas::W, 8});
        for (int y = 0; y < 14; ++y) EXPECT_EQ(c.inked(y), y >= 5 && y < 8 ? 10 : 0) << "row " << y;
        EXPECT_EQ(c.at(2, 5), k.ink);
        EXPECT_EQ(c.at(11, 7), k.ink);
        EXPECT_EQ(c.at(12, 7), 0);
    }
    FontManager::fonts[1]->partialHue = 0;
}

TEST_F(Fonts, HueRecoloursAllOrOnlyGreyPixels) {
    HueEntry& e = HueManager::hueTable[9];  // hue number 10
    for (int i = 0; i < 32; ++i) e.colors[i] = uint16_t(0x4000 + i);
    // 'a' is white (a grey), 0xE9 is green.
    const char text[] = {'a', char(0xE9), 0};
    Canvas c;
    FontManager::fonts[1]->partialHue = 0;
    FontManager::DrawStringBufLine(0, 10, 1, 10, text, c.px.data(), Canvas::W, c.all());
    EXPECT_EQ(c.at(0, 10), 0x4000 + 31);  // H[source.r]: white's red is 31
    EXPECT_EQ(c.at(5, 10), 0x4000 + 0);   // green has red 0
    Canvas c2;
    FontManager::fonts[1]->partialHue = 1;
    FontManager::DrawStringBufLine(0, 10, 1, 10, text, c2.px.data(), Canvas::W, c2.all());
    EXPECT_EQ(c2.at(0, 10), 0x4000 + 31);
    EXPECT_EQ(c2.at(5, 10), kHigh);  // not grey: kept
}

TEST_F(Fonts, ShadedModeDarkensByHalfTheRowNumber) {
    CApp::shadedFonts = 1;
    Canvas c;
    FontManager::DrawStringBufLine(0, 7, 1, 0, "a", c.px.data(), Canvas::W, c.all());
    // Rows 0..7 from the top; m = (row + 1) / 2: 0, 1, 1, 2, 2, 3, 3, 4.
    const int m[8] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int r = 0; r < 8; ++r) {
        const int v = 31 - m[r];
        EXPECT_EQ(c.at(0, r), uint16_t((v << 10) | (v << 5) | v)) << r;
    }
    // A channel at or below m becomes 1; 5-6-5 moves red and green up a bit.
    CApp::use565 = 1;
    Canvas c2;
    const char high[] = {char(0xE9), 0};
    FontManager::DrawStringBufLine(0, 7, 1, 0, high, c2.px.data(), Canvas::W, c2.all());
    // Row 3 (m = 2) of green 0x03E0: r 0 -> 1, g 31 -> 29, b 0 -> 1; then 5-6-5.
    EXPECT_EQ(c2.at(0, 3), uint16_t((1 << 11) | (29 << 6) | 1));
    CApp::shadedFonts = 0;
    CApp::use565 = 0;
}

// Shaded glyphs look hue h up at entry h of the hue table (the plain path uses entry h - 1),
// by the darkened pixel's red value; a partial-hue font recolours only pixels still grey.
TEST_F(Fonts, ShadedHueTakesEntryHOfTheTable) {
    for (int i = 0; i < 32; ++i) {
        HueManager::hueTable[9].colors[i] = uint16_t(0x5000 + i);   // entry h - 1
        HueManager::hueTable[10].colors[i] = uint16_t(0x4000 + i);  // entry h
    }
    CApp::shadedFonts = 1;
    const char text[] = {'a', char(0xE9), 0};
    FontManager::fonts[1]->partialHue = 0;
    Canvas c;
    FontManager::DrawStringBufLine(0, 7, 1, 10, text, c.px.data(), Canvas::W, c.all());
    // 'a' is white: row 0 (m 0) keeps red 31, row 1 (m 1) has 30, row 7 (m 4) 27.
    EXPECT_EQ(c.at(0, 0), 0x4000 + 31);
    EXPECT_EQ(c.at(0, 1), 0x4000 + 30);
    EXPECT_EQ(c.at(0, 7), 0x4000 + 27);
    // Green 0x03E0 in row 0: red 0 is not above m 0, so it becomes 1: colour 1.
    EXPECT_EQ(c.at(5, 0), 0x4000 + 1);

    FontManager::fonts[1]->partialHue = 1;
    Canvas c2;
    FontManager::DrawStringBufLine(0, 7, 1, 10, text, c2.px.data(), Canvas::W, c2.all());
    EXPECT_EQ(c2.at(0, 1), 0x4000 + 30);
    // Not grey after darkening (1, 31, 1): kept as darkened.
    EXPECT_EQ(c2.at(5, 0), uint16_t((1 << 10) | (31 << 5) | 1));

    // 5-6-5: the hue colour 0x401F moves red and green up one bit.
    CApp::use565 = 1;
    Canvas c3;
    FontManager::DrawStringBufLine(0, 7, 1, 10, "a", c3.px.data(), Canvas::W, c3.all());
    EXPECT_EQ(c3.at(0, 0), 0x801F);
    CApp::use565 = 0;
    CApp::shadedFonts = 0;
}

// Character numbers outside 32 to 255 have no glyph, whatever their low byte.
TEST_F(Fonts, CharactersOutsideTheGlyphRangeMeasureAndDrawNothing) {
    EXPECT_EQ(FontManager::GetCharWidth(1, 'A'), 5);
    EXPECT_EQ(FontManager::GetCharWidth(1, 0x141), 0);
    EXPECT_EQ(FontManager::GetCharWidth(1, -191), 0);  // low byte 'A'
    EXPECT_EQ(FontManager::GetCharWidth(1, 10), 0);
    EXPECT_FALSE(FontManager::CharExists(1, 0x141));
    Canvas c;
    EXPECT_EQ(FontManager::DrawChar(1, 0, 10, 0, 0x141, c.px.data(), Canvas::W, c.all()), 0);
    EXPECT_EQ(FontManager::DrawChar(1, 0, 10, 0, 'A', c.px.data(), Canvas::W, c.all()), 5);
    EXPECT_EQ(c.inked(10), 5);
}

TEST_F(Fonts, WrapEndReportsItsOverflow) {
    const std::string t300(300, 'a');
    int x = 0, y = 0;
    FontManager::GetStringWrapEndXY(1, 10, t300.c_str(), 5000, &x, &y);
    EXPECT_EQ(count("FontManager::GetStringWrapEndXY - msg is 301 bytes\n"), 1);
    EXPECT_EQ(count("FontManager::GetStringWrapEndXY - OVERFLOW: msg is 301 bytes\n"), 1);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);
}

TEST(FontFile, SlotOrGlyphPassingTheEndIsRefusedWithAReport) {
    std::vector<std::string> reports;
    NVReport::setSink([&](NVReportLevel, const std::string& t) { reports.push_back(t); });
    std::vector<FontSlot> slots(25);
    slots[0] = testFont();
    slots[2] = testFont();
    auto bytes = datagen::EncodeFontsMul(slots);
    // Cut past the 22 empty-slot bytes into font 2's last glyph: font 0 stays, font 2 is
    // refused.
    bytes.resize(bytes.size() - 30);
    EXPECT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(FontManager::FontExists(0));
    EXPECT_FALSE(FontManager::FontExists(2));
    bool named = false;
    for (const auto& r : reports) named |= r.find("font 2") != std::string::npos;
    EXPECT_TRUE(named);

    // A glyph whose sizes claim more than the file holds.
    std::vector<uint8_t> tiny = {1, 200, 200, 0, 1, 2, 3};
    reports.clear();
    EXPECT_EQ(FontManager::LoadFontsFromMemory(tiny.data(), tiny.size()), 0);
    EXPECT_FALSE(FontManager::FontExists(0));
    EXPECT_FALSE(reports.empty());

    // A patch replaces a loaded font; a short one leaves it as it was.
    bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
    FontSlot wide = datagen::MakeBlockFont(4, 1, 0x1234, [](int) { return 2; });
    const auto patch = datagen::EncodeFontGlyphs(wide.glyphs);
    EXPECT_EQ(FontManager::ApplyFontPatch(2, patch.data(), patch.size()), 1);
    EXPECT_EQ(FontManager::GetCharWidth(2, 'a'), 2);
    EXPECT_EQ(FontManager::ApplyFontPatch(2, patch.data(), patch.size() - 1), 0);
    EXPECT_EQ(FontManager::GetCharWidth(2, 'a'), 2);
    EXPECT_EQ(FontManager::ApplyFontPatch(25, patch.data(), patch.size()), 0);
    FontManager::clearFonts();
    NVReport::setSink(nullptr);
}

}  // namespace

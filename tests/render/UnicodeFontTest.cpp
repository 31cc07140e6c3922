#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CApp.h"
#include "core/DataFilesFixture.h"
#include "core/NVReport.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

using datagen::UnicodeGlyph;
using datagen::UnicodeGlyphs;

std::vector<uint16_t> U(const std::string& s) {
    std::vector<uint16_t> v;
    for (unsigned char c : s) v.push_back(c);
    v.push_back(0);
    return v;
}

constexpr uint16_t kCjk = 0x4E00;

// Font 1 (the default style's font): 'A' 4 x 2 at x offset 1, y offset 2 (advance 6); 'B' 2 x 1
// (advance 3); 'I' a 1 x 5 bar; 'J' 2 x 3; U+4E00 9 x 1 (advance 10). Font 0: 'A' 7 x 1
// (advance 8). No glyph for 'Z'.
UnicodeGlyphs font1() {
    UnicodeGlyphs g;
    g['A'] = UnicodeGlyph::FromArt(1, 2, {"#..#", "####"});
    g['B'] = UnicodeGlyph::FromArt(0, 0, {"##"});
    g['I'] = UnicodeGlyph::FromArt(0, 0, {"#", "#", "#", "#", "#"});
    g['J'] = UnicodeGlyph::FromArt(0, 0, {"##", "##", "##"});
    g[kCjk] = UnicodeGlyph::FromArt(0, 0, {"#########"});
    return g;
}
UnicodeGlyphs font0() {
    UnicodeGlyphs g;
    g['A'] = UnicodeGlyph::FromArt(0, 0, {"#######"});
    return g;
}

struct Canvas {
    static constexpr int W = 64, H = 64;
    std::vector<uint16_t> px = std::vector<uint16_t>(size_t(W) * H, 0);
    uint16_t at(int x, int y) const { return px[size_t(y) * W + x]; }
    ClipRect all() const { return {0, 0, W, H}; }
    // Every inked pixel with its colour.
    std::set<std::tuple<int, int, uint16_t>> ink() const {
        std::set<std::tuple<int, int, uint16_t>> s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (at(x, y)) s.insert({x, y, at(x, y)});
        return s;
    }
};

class UnicodeFonts : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports.push_back(t); });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        display = d.get();
        display->boxesToStderr = false;
        p->display = std::move(d);
        old = nvplatform::Install(std::move(p));
        bytes0 = datagen::EncodeUnicodeFont(font0());
        bytes1 = datagen::EncodeUnicodeFont(font1());
        UnicodeSetFontData(0, bytes0.data(), int32_t(bytes0.size()));
        UnicodeSetFontData(1, bytes1.data(), int32_t(bytes1.size()));
        UnicodeSetFontData(2, nullptr, 0);
        unicodeSpaceWidth = 8;
        unicodeAntiAlias = 0;
        unicodeStyle = 0;
        UnicodeSetStyle(0); // font 1
        UnicodeSetStyle(0);
    }
    void TearDown() override {
        UnloadUnicodeFonts();
        unicodeFont = 0;
        unicodeStyle = 0;
        unicodeSpaceWidth = 8;
        unicodeAntiAlias = 0;
        nvplatform::Install(std::move(old));
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
    }
    std::vector<uint8_t> bytes0, bytes1;
    std::vector<std::string> reports;
    nvplatform::NullDisplay* display = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

TEST(UnicodeColours, NamesAndNumbers) {
    const std::pair<const char*, int> names[] = {
        {"red", 0x7C00},   {"Grey", 0x3DEF},      {"GRAY", 0x3DEF}, {"black", 0x0001}, {"white", 0x7BDE},
        {"DarkGreen", 0x0168}, {"teal", 0x01EF},  {"navy", 0x000F}, {"redwood", 0x7C00}, // a name at the start
        {"orange", -1},    {"", -1},              {"ARED", -1},
    };
    for (const auto& [text, want] : names) EXPECT_EQ(UnicodeColorFromName(U(text).data()), want) << text;
    const std::pair<const char*, int> numbers[] = {
        {"#FF0000", 0x7C00}, {"#00ff00", 0x03E0}, {"#0000FF", 0x001F}, {"#808080", 0x4210},
        {"12", 12},          {"-5", -5},          {"+7", 7},           {"1-2", -12}, {"34x5", 34},
        {"#12345", -1},      {"#GG0000", -1},     {"red", -1},         {"", -1},
    };
    for (const auto& [text, want] : numbers) EXPECT_EQ(UnicodeColorFromNumber(U(text).data()), want) << text;
    EXPECT_EQ(UnicodeColorFromName(nullptr), -1);
    EXPECT_EQ(UnicodeColorFromNumber(nullptr), -1);
}

TEST_F(UnicodeFonts, AdvancesFollowTheStyleAndAntiAliasing) {
    struct Case {
        int style;
        int aa;
        uint16_t unit;
        int want;
    } cases[] = {
        {0, 0, 'A', 6},      {0x80, 0, 'A', 7}, // bold
        {0x8, 0, 'A', 7},                       // italic
        {0x88, 0, 'A', 8},   {0, 1, 'A', 5},    // anti-aliased: no gap column
        {0, 0, 'Z', 1},      {0x80, 0, 'Z', 2}, // no glyph: the extras alone
        {0, 0, ' ', 8},      {0x88, 0, ' ', 8}, // the space is the space width
        {0, 0, kCjk, 10},
    };
    for (const Case& c : cases) {
        UnicodeSetStyle(c.style);
        UnicodeSetAntiAlias(c.aa);
        EXPECT_EQ(UnicodeGetCharWidth(c.unit), c.want) << "style " << c.style << " unit " << c.unit;
    }
    UnicodeSetStyle(0);
    UnicodeSetAntiAlias(0);
    EXPECT_TRUE(UnicodeCharExists(' '));
    EXPECT_TRUE(UnicodeCharExists('A'));
    EXPECT_FALSE(UnicodeCharExists('Z'));
    // Measuring counts units without a glyph as 0; the string width counts their extras.
    int w = -1, h = -1, b = -1;
    UnicodeCalcInfo(U("AZ ").data(), &w, &h, &b);
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(UnicodeGetStringWidth(U("AZ ").data()), 15);
    EXPECT_EQ(UnicodeGetStringWidthN(2, U("AZ ").data()), 7);
    EXPECT_EQ(UnicodeGetWordWidth(U("AA BB").data()), 12);
    EXPECT_EQ(UnicodeGetCharsThatFit(U("AAAA").data(), 13), 2);
    EXPECT_EQ(UnicodeGetCharsThatFit(U("AAAA").data(), 24), 4);
    int xo = 0, yo = 0, gw = 0, gh = 0;
    EXPECT_NE(UnicodeGetGlyph('A', &xo, &yo, &gw, &gh), nullptr);
    EXPECT_EQ(std::make_tuple(xo, yo, gw, gh), std::make_tuple(1, 2, 4, 2));
    EXPECT_EQ(UnicodeGetGlyph(' ', &xo, &yo, &gw, &gh), nullptr);
    EXPECT_EQ(gw, 8);
}

TEST_F(UnicodeFonts, NullTextMeasuresZeroWithAReport) {
    int w = 5, h = 5, b = 5;
    UnicodeCalcInfo(nullptr, &w, &h, &b);
    EXPECT_EQ(w, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0.\n");
    Canvas c;
    EXPECT_EQ(UnicodeDrawString(c.px.data(), Canvas::W, nullptr, 0, 0, 0x7FFF, c.all()), 0);
    EXPECT_TRUE(c.ink().empty());
}

TEST_F(UnicodeFonts, StyleSelectsTheFontAndRestoreBringsBackTheOldOne) {
    EXPECT_EQ(UnicodeGetFont(), 1);
    UnicodeSetStyle(0x4); // font 0
    EXPECT_EQ(UnicodeGetFont(), 0);
    EXPECT_EQ(UnicodeGetCharWidth('A'), 8); // measured in font 0
    UnicodeSetStyle(0x2); // font 2 is not mapped: font 0
    EXPECT_EQ(UnicodeGetFont(), 0);
    EXPECT_EQ(UnicodeGetStyle(), 0x2);
    UnicodeRestoreStyle();
    EXPECT_EQ(UnicodeGetFont(), 0);
    EXPECT_EQ(UnicodeGetStyle(), 0x4);
    UnicodeSetStyle(0x10);                  // bold, font 1
    EXPECT_EQ(UnicodeGetFont(), 1);
    EXPECT_TRUE(UnicodeStyleIsBold());
    UnicodeRestoreStyle();
    EXPECT_EQ(UnicodeGetFont(), 0);
    UnicodeSetFont(2);
    EXPECT_EQ(UnicodeGetFont(), 0);
    UnicodeSetFont(1);
    EXPECT_EQ(UnicodeGetFont(), 1);
    UnicodeSetStyle((1 << 14) | (1 << 15) | 0x40 | 0x20);
    EXPECT_TRUE(UnicodeStyleIsRightAligned());
    EXPECT_TRUE(UnicodeStyleIsCentered());
    EXPECT_TRUE(UnicodeStyleIsItalic());
    EXPECT_TRUE(UnicodeStyleIsUnderlined());
    EXPECT_FALSE(UnicodeStyleIsBold());
}

TEST_F(UnicodeFonts, UnreasonableSpaceWidthIsShownAndTaken) {
    UnicodeSetSpaceWidth(20);
    EXPECT_TRUE(display->boxes.empty());
    UnicodeSetSpaceWidth(0);
    ASSERT_EQ(display->boxes.size(), 1u);
    EXPECT_EQ(display->boxes[0].text, "Unreasonable width of space character.");
    EXPECT_EQ(display->boxes[0].caption, "UnicodeSetSpaceWidth()");
    EXPECT_EQ(UnicodeGetSpaceWidth(), 0);
    EXPECT_EQ(UnicodeGetCharWidth(' '), 0);
    UnicodeSetSpaceWidth(21);
    EXPECT_EQ(display->boxes.size(), 2u);
}

TEST_F(UnicodeFonts, WrapPositions) {
    std::vector<uint16_t> cjk = {kCjk, kCjk, kCjk, 'A', 'A', 'A', 0};
    struct Case {
        std::vector<uint16_t> text;
        int width;
        int want;
    } cases[] = {
        {U("AA AA AA"), 30, 1},  // ends before the blank, which is dropped
        {U("AAAAA"), 20, 2},     // no blank: the last unit that fitted
        {U("A AAA"), 20, 2},     // a blank at index 1 is no break
        {U("A"), 3, -2},         // one unit wider than the width: unwrapped
        {U("AB"), 3, -2},        // not even the first unit fits
        {U("AAA"), 18, -2},      // exactly fits
        {U("AA\nA"), 100, 1},    // a line feed ends the line at once
        {U("\nA"), 100, -1},
        {cjk, 45, 2},            // a break allowed between U+4E00 and 'A'
    };
    for (const Case& c : cases) EXPECT_EQ(UnicodeFindWrapPos(c.text.data(), c.width), c.want) << c.width;

    int w = 0, h = 0, b = 1;
    UnicodeCalcInfoWrap(U("AA AA AA").data(), 30, &w, &h, &b);
    EXPECT_EQ(std::make_tuple(w, h, b), std::make_tuple(12, 54, 0));
    UnicodeCalcInfoWrap(cjk.data(), 45, &w, &h, &b);
    EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(30, 36));
    UnicodeCalcInfoWrap(U("AA\nA").data(), 100, &w, &h, &b);
    EXPECT_EQ(h, 36);
    // CR LF is one line end, not two.
    UnicodeCalcInfoWrap(U("AA\r\nA").data(), 100, &w, &h, &b);
    EXPECT_EQ(h, 36);
}

TEST_F(UnicodeFonts, WrapEndPositionsAndFittingIntoABox) {
    const auto text = U("AA AA AA"); // lines [0,2) [3,5) [6,8)
    struct Case {
        int n, x, y;
    } cases[] = {{0, 0, 0}, {1, 6, 0}, {2, 12, 0}, {4, 6, 18}, {5, 12, 18}, {7, 6, 36}, {8, 12, 36}};
    for (const Case& c : cases) {
        int x = -1, y = -1;
        UnicodeGetStringWrapEndXY(c.n, text.data(), 30, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.n;
    }
    EXPECT_EQ(UnicodeFitStringToBox(text.data(), 30, 100, 36), 5);
    EXPECT_EQ(UnicodeFitStringToBox(text.data(), 30, 100, 54), 8);
    EXPECT_EQ(UnicodeFitStringToBox(text.data(), 30, 7, 54), 7);
    EXPECT_EQ(UnicodeFitStringToBox(text.data(), 30, 100, 10), 0);
}

// The lines a text breaks into, each as drawing takes it (start, units, the next line's start),
// and the rows each line's glyphs reach below its top.
TEST_F(UnicodeFonts, WrappedLinesAndTheRowsTheirGlyphsReach) {
    const std::vector<uint16_t> cjk = {kCjk, kCjk, kCjk, 'A', 'A', 'A', 0};
    struct Case {
        std::vector<uint16_t> text;
        int width;
        std::vector<std::tuple<int, int, int>> lines;
    } cases[] = {
        {U("AA AA AA"), 30, {{0, 2, 3}, {3, 2, 6}, {6, 2, 8}}},  // the blank after a line is dropped
        {U("AA\r\nA"), 100, {{0, 2, 4}, {4, 1, 5}}},              // CR LF ends one line
        {U("AA\n\nA"), 100, {{0, 2, 3}, {3, 0, 4}, {4, 1, 5}}},  // an empty line between
        {cjk, 45, {{0, 3, 3}, {3, 3, 6}}},                      // a break between U+4E00 and 'A'
        {U(""), 30, {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<UnicodeWrapLine> lines;
        UnicodeWrapLines(c.text.data(), c.width, lines);
        std::vector<std::tuple<int, int, int>> got;
        for (const UnicodeWrapLine& l : lines) got.emplace_back(l.start, l.count, l.next);
        EXPECT_EQ(got, c.lines) << c.width;
    }
    // 'A' covers rows 2 and 3, 'I' 0 to 4, 'B' row 0; a blank or a unit without a glyph none.
    struct Reach {
        std::string text;
        int count, top, bottom;
    } reaches[] = {{"A", 1, 2, 4}, {"AI", 2, 0, 5}, {"AI", 1, 2, 4}, {"B A", 3, 0, 4}, {" ", 1, 0, 0}, {"Z", 1, 0, 0}};
    for (const Reach& r : reaches) {
        int top = -1, bottom = -1;
        UnicodeLineReach(U(r.text).data(), r.count, &top, &bottom);
        EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(r.top, r.bottom)) << r.text << " " << r.count;
    }
    // An underlined line reaches its underline's row, 14, blanks too.
    UnicodeSetStyle(0x20);
    int top = -1, bottom = -1;
    UnicodeLineReach(U("A").data(), 1, &top, &bottom);
    EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(2, 15));
    UnicodeLineReach(U(" ").data(), 1, &top, &bottom);
    EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(14, 15));
    UnicodeRestoreStyle();
}

// After an edit the lines are broken again from the first line that read the changed unit: the
// result is the whole text's breaking, over many texts of blanks, line ends, units that break
// anywhere and units without a glyph, at widths from less than one unit to many.
TEST_F(UnicodeFonts, BreakingAgainAfterAnEditGivesTheWholeTextsLines) {
    const uint16_t alphabet[] = {'A', 'A', 'B', 'I', ' ', ' ', '\r', '\n', kCjk, 'Z'};
    const int widths[] = {3, 12, 20, 30, 45, 100};
    uint32_t state = 99;  // a fixed little generator: the same run every time
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    auto same = [](const std::vector<UnicodeWrapLine>& a, const std::vector<UnicodeWrapLine>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].start != b[i].start || a[i].count != b[i].count || a[i].next != b[i].next ||
                a[i].readEnd != b[i].readEnd)
                return false;
        return true;
    };
    size_t keptSome = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint16_t> text;
        for (uint32_t i = next(40); i > 0; --i) text.push_back(alphabet[next(std::size(alphabet))]);
        const int width = widths[next(std::size(widths))];
        std::vector<uint16_t> edited = text;
        const size_t at = next(uint32_t(text.size()) + 1);
        switch (next(3)) {
        case 0: edited.insert(edited.begin() + std::ptrdiff_t(at), alphabet[next(std::size(alphabet))]); break;
        case 1:
            if (at < edited.size()) edited.erase(edited.begin() + std::ptrdiff_t(at));
            break;
        default:
            if (at < edited.size()) edited[at] = alphabet[next(std::size(alphabet))];
        }
        text.push_back(0);
        edited.push_back(0);
        int firstChanged = 0;
        while (firstChanged + 1 < int(std::min(text.size(), edited.size())) && text[firstChanged] == edited[firstChanged])
            ++firstChanged;
        std::vector<UnicodeWrapLine> lines, whole;
        UnicodeWrapLines(text.data(), width, lines);
        if (text == edited) continue;
        keptSome += UnicodeRewrapLines(edited.data(), width, lines, firstChanged) > 0;
        UnicodeWrapLines(edited.data(), width, whole);
        ASSERT_TRUE(same(lines, whole)) << "round " << round << " width " << width << " edit at " << at;
    }
    EXPECT_GT(keptSome, 1000u);
}

TEST_F(UnicodeFonts, DrawsInkBitsBoldAndItalic) {
    using Ink = std::set<std::tuple<int, int, uint16_t>>;
    const uint16_t c = 0x7C00;
    {
        Canvas cv;
        EXPECT_NE(UnicodeDrawString(cv.px.data(), Canvas::W, U("A").data(), 10, 5, c, cv.all()), 0);
        EXPECT_EQ(cv.ink(), (Ink{{11, 7, c}, {14, 7, c}, {11, 8, c}, {12, 8, c}, {13, 8, c}, {14, 8, c}}));
    }
    {
        UnicodeSetStyle(0x80);
        Canvas cv;
        UnicodeDrawString(cv.px.data(), Canvas::W, U("AB").data(), 10, 5, c, cv.all());
        // 'A' with the pixel to the right of each ink bit; 'B' after the bold advance 7.
        EXPECT_EQ(cv.ink(), (Ink{{11, 7, c}, {12, 7, c}, {14, 7, c}, {15, 7, c}, {11, 8, c}, {12, 8, c}, {13, 8, c},
                                 {14, 8, c}, {15, 8, c}, {17, 5, c}, {18, 5, c}, {19, 5, c}}));
    }
    {
        UnicodeSetStyle(0x8); // italic: row r of 5 shifts (5 - r - 1) / 2
        Canvas cv;
        UnicodeDrawString(cv.px.data(), Canvas::W, U("I").data(), 10, 0, c, cv.all());
        EXPECT_EQ(cv.ink(), (Ink{{12, 0, c}, {11, 1, c}, {11, 2, c}, {10, 3, c}, {10, 4, c}}));
    }
}

TEST_F(UnicodeFonts, AntiAliasedItalicHalvesTheShiftedFirstPixel) {
    using Ink = std::set<std::tuple<int, int, uint16_t>>;
    const uint16_t c = 0x7FFF, half = 0x3DEF;
    UnicodeSetStyle(0x8);
    UnicodeSetAntiAlias(1);
    Canvas cv;
    UnicodeDrawString(cv.px.data(), Canvas::W, U("J").data(), 10, 0, c, cv.all());
    // 3 rows: shifts 1, 0, 0.
    EXPECT_EQ(cv.ink(), (Ink{{11, 0, half}, {12, 0, c}, {10, 1, half}, {11, 1, c}, {10, 2, half}, {11, 2, c}}));
}

TEST_F(UnicodeFonts, UnderlineRunsUnderSpacesAndGlyphs) {
    UnicodeSetStyle(0x20);
    Canvas cv;
    const uint16_t c = 0x001F;
    UnicodeDrawString(cv.px.data(), Canvas::W, U("  B").data(), 4, 10, c, cv.all());
    // Two spaces (16) and 'B' (advance 3): the underline row 14 from x 4 to 23 exclusive.
    for (int x = 0; x < Canvas::W; ++x) EXPECT_EQ(cv.at(x, 24), (x >= 4 && x < 23) ? c : 0) << x;
    EXPECT_EQ(cv.at(20, 10), c); // 'B' itself at pen 20
}

TEST_F(UnicodeFonts, ClipAndHighlight) {
    Canvas cv;
    const ClipRect clip{12, 0, 15, 8}; // cuts 'A' (columns 11-14, rows 7-8) to x 12-14, row 7
    UnicodeDrawString(cv.px.data(), Canvas::W, U("A").data(), 10, 5, 0x7FFF, clip);
    EXPECT_EQ(cv.ink(), (std::set<std::tuple<int, int, uint16_t>>{{14, 7, 0x7FFF}}));
    // A clip reaching outside the target is cut to it.
    Canvas wide;
    UnicodeDrawString(wide.px.data(), Canvas::W, U("AAAAAAAAAAAAA").data(), -3, -4, 0x7FFF, {-100, -100, 500, Canvas::H});
    Canvas hl;
    UnicodeDrawStringHighlighted(hl.px.data(), Canvas::W, U("AB").data(), 0, 0, 0x1111, hl.all(), 0x2222, 1, 1);
    EXPECT_EQ(hl.at(1, 2), 0x1111);
    EXPECT_EQ(hl.at(6, 0), 0x2222); // 'B' at pen 6
}

TEST_F(UnicodeFonts, WrappedDrawingPlacesAndCentresLines) {
    Canvas cv;
    // "AA AA" at width 14: lines "AA" (12) and "AA"; centred at x + (14 - 12) / 2.
    UnicodeDrawStringWrap(cv.px.data(), 14, Canvas::W, U("AA AA").data(), 0, 0, 0x7FFF, cv.all(), 1);
    EXPECT_EQ(cv.at(2, 2), 0x7FFF);  // first 'A' ink at 1 + 1
    EXPECT_EQ(cv.at(2, 20), 0x7FFF); // second line 18 lower
    EXPECT_EQ(cv.at(1, 2), 0);
    Canvas hl;
    UnicodeDrawStringWrapHighlighted(hl.px.data(), 14, Canvas::W, U("AA AA").data(), 0, 0, 0x1111, hl.all(), 0x2222, 3,
                                     3);
    EXPECT_EQ(hl.at(1, 20), 0x2222); // unit 3 starts line 2
    EXPECT_EQ(hl.at(7, 20), 0x1111);
    // One unit wider than the width is drawn on one line.
    Canvas one;
    UnicodeDrawStringWrap(one.px.data(), 2, Canvas::W, U("A").data(), 0, 0, 0x7FFF, one.all(), 0);
    EXPECT_EQ(one.at(1, 2), 0x7FFF);
}

TEST_F(UnicodeFonts, GlyphsOutsideTheFileAreNotUsed) {
    std::vector<uint8_t> bad = bytes1;
    // Point 'C' past the end and 'D' at a header whose rows run past the end.
    auto put = [&](uint16_t unit, uint32_t off) {
        for (int i = 0; i < 4; ++i) bad[size_t(unit) * 4 + i] = uint8_t(off >> (8 * i));
    };
    put('C', uint32_t(bad.size()) + 10);
    put('D', uint32_t(bad.size()) - 4);
    bad[bad.size() - 2] = 16; // width 16
    bad[bad.size() - 1] = 4;  // height 4
    put('E', 0x80000000u);    // negative
    UnicodeSetFontData(1, bad.data(), int32_t(bad.size()));
    for (uint16_t u : {uint16_t('C'), uint16_t('D'), uint16_t('E')}) EXPECT_FALSE(UnicodeCharExists(u)) << u;
    Canvas cv;
    UnicodeDrawString(cv.px.data(), Canvas::W, U("CDE").data(), 0, 0, 0x7FFF, cv.all());
    // A too-short file is no font at all.
    UnicodeSetFontData(1, bad.data(), 100);
    EXPECT_FALSE(UnicodeFontIsMapped(1));
}

class UnicodeFontFiles : public DataFilesTest {
protected:
    void TearDown() override {
        UnloadUnicodeFonts();
        unicodeFont = 0;
        DataFilesTest::TearDown();
    }
    void writeFont(const char* name, const UnicodeGlyphs& g) {
        auto b = datagen::EncodeUnicodeFont(g);
        writeFile(std::string("hd/") + name, std::string(b.begin(), b.end()));
    }
};

TEST_F(UnicodeFontFiles, MapsTheThreeFilesOnFirstUse) {
    writeSettings(false);
    UnicodeGlyphs g0, g1, g2;
    g0['x'] = UnicodeGlyph::FromArt(0, 0, {"#"});
    g1['x'] = UnicodeGlyph::FromArt(0, 0, {"##"});
    g2['x'] = UnicodeGlyph::FromArt(0, 0, {"###"});
    writeFont("unifont.mul", g0);
    writeFont("UNIFONT1.MUL", g1); // found without regard to case
    writeFont("unifont2.mul", g2);
    FileManager::startup();
    UnloadUnicodeFonts();
    unicodeFont = 2;
    EXPECT_EQ(UnicodeGetCharWidth('x'), 4);
    EXPECT_TRUE(UnicodeFontsLoaded);
    UnicodeSetFont(1);
    EXPECT_EQ(UnicodeGetCharWidth('x'), 3);
}

TEST_F(UnicodeFontFiles, AMissingFileIsFatal) {
    writeSettings(false);
    UnicodeGlyphs g;
    writeFont("unifont.mul", g);
    writeFont("unifont1.mul", g);
    FileManager::startup();
    UnloadUnicodeFonts();
    EXPECT_THROW(LoadUnicodeFont(), FatalReport);
    EXPECT_EQ(count(NVREPORT_FATAL, "LoadUnicodeFont(): cannot open file 'unifont2.mul'.\n"), 1);
}

TEST(UnicodeFontWriter, RendersDejaVuGlyphsIntoOneBitRows) {
    const std::string folder = "/usr/share/fonts/truetype/dejavu";
    if (!std::filesystem::exists(folder + "/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu fonts";
    UnicodeGlyphs g = datagen::RenderUnicodeFont(folder, "DejaVuSans.ttf", 13);
    ASSERT_TRUE(g.count('A'));
    ASSERT_TRUE(g.count(0x00E9)); // e acute
    EXPECT_FALSE(g.count(' '));
    const UnicodeGlyph& a = g['A'];
    EXPECT_GT(a.width, 4);
    // Its bottom row sits on the base line: the bottom of row 13.
    EXPECT_EQ(a.yOffset + a.height, 14);
    int ink = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) ink += a.ink(x, y);
    EXPECT_GT(ink, 10);
    auto bytes = datagen::EncodeUnicodeFont(g);
    UnicodeSetFontData(1, bytes.data(), int32_t(bytes.size()));
    unicodeFont = 1;
    int xo, yo, w, h;
    EXPECT_NE(UnicodeGetGlyph('A', &xo, &yo, &w, &h), nullptr);
    EXPECT_EQ(w, a.width);
    UnloadUnicodeFonts();
    unicodeFont = 0;
}

} // namespace

// The journal window: where it starts, following new lines, keeping its place when scrolled
// away, the oldest line dropped under it, the arrows' 6-pixel steps down to the last pixel row,
// the track's 10-line pages and the thumb's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/TextManager.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "support/MemoryGumpArt.h"
#include "core/CApp.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/CTextGump.h"

namespace {

class TextGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Font 9: blocks 5 wide and 10 high: a short line is 10 rows high.
        std::vector<datagen::FontSlot> slots(25);
        slots[9] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 5; });
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        art.Solid(2080, 288, 40, 0x1111);
        art.Solid(2081, 260, 40, 0x2222);
        art.Solid(2082, 260, 40, 0x2223);
        art.Solid(2083, 288, 40, 0x3333);
        art.Solid(2093, 20, 12, 0x4444);
        art.Solid(2094, 20, 10, 0x4445);
        art.Solid(2088, 14, 16, 0x5555);
        for (int id : {2084, 2085, 2092}) art.Solid(id, 14, 14, 0x6666);
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        MouseManager::startup();
        TextManager::journal.clear();
        TextManager::barkPrefixMode = 1;
    }
    void TearDown() override {
        MouseManager::shutdown();
        CGumpManager::shutdown();
        TextManager::journal.clear();
        FontManager::clearFonts();
    }
    static void Add(int n, const std::string& stem = "line ") {
        for (int i = 0; i < n; ++i) TextManager::AddJournalLine(stem + std::to_string(i));
    }
    CTextGump* Open() {
        auto* g = new CTextGump(0, 0);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    testsupport::MemoryGumpArt art;
};

TEST_F(TextGumpTest, ThreeShortLinesStandFromTheTopOfTheTextArea) {
    Add(3);
    CTextGump* g = Open();
    EXPECT_EQ(g->width, 288);
    EXPECT_EQ(g->height, 300);
    // 38, 68, width - 49 (239, odd), height - 78.
    EXPECT_EQ(g->textLeft, 38);
    EXPECT_EQ(g->textTop, 68);
    EXPECT_EQ(g->textRight, 239);
    EXPECT_EQ(g->textBottom, 222);
    EXPECT_EQ(g->firstLine, 0);
    EXPECT_EQ(g->hiddenRows, 0);
    EXPECT_EQ(g->LineHeight(0), 10);
}

TEST_F(TextGumpTest, AFullJournalEndsAtTheBottomAndFollowsNewLines) {
    Add(40);
    CTextGump* g = Open();
    // space = 222 - 68 - 4 = 150: fifteen whole lines of 10 rows after the last pixel row of
    // line 24.
    EXPECT_EQ(g->firstLine, 24);
    EXPECT_EQ(g->hiddenRows, 9);
    TextManager::AddJournalLine("newest");
    EXPECT_EQ(g->firstLine, 25);
}

TEST_F(TextGumpTest, ScrolledAwayItKeepsItsLineAndTheDroppedOldestGivesWayToTheNext) {
    Add(100);
    CTextGump* g = Open();
    g->OnThumbMove(0, 100, g->thumb);  // to the oldest line; the end button is pressed
    ASSERT_EQ(g->firstLine, 0);
    EXPECT_EQ(g->endButton->curFrame, 1);
    TextManager::AddJournalLine("one more");
    ASSERT_EQ(TextManager::journal.size(), 100u);
    EXPECT_EQ(g->firstLine, 0);
    EXPECT_EQ(TextManager::Texts()[0], "line 1");  // the window now shows the next line
    g->OnThumbMove(50, 100, g->thumb);
    const int shown = g->firstLine;
    const std::string text = TextManager::Texts()[size_t(shown)];
    TextManager::AddJournalLine("and another");
    EXPECT_EQ(TextManager::Texts()[size_t(g->firstLine)], text);
    // Releasing the end button follows the newest line again.
    g->endButton->curFrame = 0;
    g->OnEndButton();
    EXPECT_EQ(g->firstLine, 84);
}

TEST_F(TextGumpTest, TheDownArrowStopsAtTheLastPixelRowOfTheNewestLine) {
    Add(20);
    CTextGump* g = Open();
    g->OnThumbMove(0, 100, g->thumb);
    g->ScrollDown();
    EXPECT_EQ(g->hiddenRows, 6);
    EXPECT_EQ(g->endButton->curFrame, 1);
    g->ScrollDown();  // 12 passes the 10 rows of the line: 2 into the next
    EXPECT_EQ(g->hiddenRows, 2);
    EXPECT_EQ(g->firstLine, 1);
    for (int i = 0; i < 100; ++i) g->ScrollDown();
    EXPECT_EQ(g->firstLine, 19);
    EXPECT_EQ(g->hiddenRows, 9);
    // Up by 6 and across lines; never above the oldest.
    g->ScrollUp();
    EXPECT_EQ(g->firstLine, 19);
    EXPECT_EQ(g->hiddenRows, 3);
    g->ScrollUp();
    EXPECT_EQ(g->firstLine, 18);
    EXPECT_EQ(g->hiddenRows, 7);
    for (int i = 0; i < 100; ++i) g->ScrollUp();
    EXPECT_EQ(g->firstLine, 0);
    EXPECT_EQ(g->hiddenRows, 0);
}

TEST_F(TextGumpTest, TheTrackPagesTenLinesAndTheThumbReachesBothEnds) {
    Add(60);
    CTextGump* g = Open();
    ASSERT_EQ(g->firstLine, 44);
    // Above the thumb (near the bottom of its track): ten lines older.
    g->PageOnTrack(g->width - 30, g->textTop + 4);
    EXPECT_EQ(g->firstLine, 34);
    EXPECT_EQ(g->endButton->curFrame, 1);
    // Outside the track's columns nothing happens.
    g->PageOnTrack(40, g->textTop + 4);
    EXPECT_EQ(g->firstLine, 34);
    g->OnThumbMove(1, 120, g->thumb);
    EXPECT_EQ(g->firstLine, 0);
    g->OnThumbMove(120, 120, g->thumb);
    EXPECT_EQ(g->firstLine, 59);
    EXPECT_EQ(g->hiddenRows, 9);
    // Half way: the line at half the total height (60 lines of 10: line 30).
    g->OnThumbMove(60, 120, g->thumb);
    EXPECT_EQ(g->firstLine, 30);
    EXPECT_EQ(g->hiddenRows, 0);
}

TEST_F(TextGumpTest, AnEmptyJournalDrawsNoLinesAndScrollsNowhere) {
    CTextGump* g = Open();
    EXPECT_EQ(g->firstLine, -1);
    g->ScrollDown();
    g->ScrollUp();
    g->PageOnTrack(g->width - 30, g->textTop + 4);
    EXPECT_EQ(g->firstLine, -1);
    Add(1);
    EXPECT_EQ(g->firstLine, 0);
    EXPECT_EQ(g->hiddenRows, 0);
}

TEST_F(TextGumpTest, ResizingKeepsTheControlsAtTheBottomEdge) {
    Add(10);
    CTextGump* g = Open();
    const int downY = g->downArrow->y, endY = g->endButton->y, trackEnd = g->thumb->maxY;
    g->Resize(g->width, 220, 0);
    EXPECT_EQ(g->height, 220);
    EXPECT_EQ(g->downArrow->y, downY - 80);
    EXPECT_EQ(g->endButton->y, endY - 80);
    EXPECT_EQ(g->thumb->maxY, trackEnd - 80);
    EXPECT_EQ(g->textBottom, 220 - 78);
}

// Each line is drawn in the hue it came with: a line without one in the font's own colour.
TEST_F(TextGumpTest, LinesAreDrawnInTheirOwnHue) {
    const HueEntry saved = HueManager::hueTable[0x22];
    const HueEntry savedBefore = HueManager::hueTable[0x21];
    for (uint16_t& c : HueManager::hueTable[0x22].colors) c = 0x1234;
    for (uint16_t& c : HueManager::hueTable[0x21].colors) c = 0x1234;
    TextManager::AddJournalLine("plain");
    TextManager::AddJournalLine("hued", 0x22);
    CTextGump* g = Open();
    const BMP* bmp = g->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    // The colours in the rows of line n (10 rows each from the top of the text area).
    auto coloursOfLine = [&](int n) {
        std::vector<uint16_t> seen;
        for (int y = g->textTop + 10 * n; y < g->textTop + 10 * (n + 1); ++y)
            for (int x = g->textLeft; x <= g->textRight; ++x) seen.push_back(bmp->pixels()[size_t(y) * bmp->width + x]);
        return seen;
    };
    const std::vector<uint16_t> plain = coloursOfLine(0), hued = coloursOfLine(1);
    EXPECT_NE(std::find(plain.begin(), plain.end(), uint16_t(0x7FFF)), plain.end());
    EXPECT_EQ(std::find(plain.begin(), plain.end(), uint16_t(0x1234)), plain.end());
    EXPECT_NE(std::find(hued.begin(), hued.end(), uint16_t(0x1234)), hued.end());
    EXPECT_EQ(std::find(hued.begin(), hued.end(), uint16_t(0x7FFF)), hued.end());
    EXPECT_EQ(TextManager::HueOf(1), 0x22);
    HueManager::hueTable[0x22] = saved;
    HueManager::hueTable[0x21] = savedBefore;
}

// An 8-bit line longer than the text area is wrapped: each of its rows stands one measured line
// below the one before (10 rows of font 9 here), and the next journal line below the last row.
// A fixed advance of 2 pixels would lay the rows over each other.
TEST_F(TextGumpTest, AWrappedLineDrawsEachRowAFullLineBelowTheOneBefore) {
    std::string words;
    for (int i = 0; i < 12; ++i) words += i ? " abcd" : "abcd";  // 59 blocks of 5: two rows of 202
    TextManager::AddJournalLine(words);
    TextManager::AddJournalLine("next");
    CTextGump* g = Open();
    EXPECT_EQ(g->LineHeight(0), 20);
    EXPECT_EQ(g->LineHeight(1), 10);
    const BMP* bmp = g->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    auto at = [&](int x, int y) { return bmp->pixels()[size_t(y) * bmp->width + x]; };
    // The first block of each row, and of the next line, is inked over its whole height.
    for (int y = g->textTop; y < g->textTop + 30; ++y) EXPECT_EQ(at(g->textLeft + 2, y), 0x7FFF) << "row " << y;
    // The first row runs to the text area's right part; the short line below it does not.
    EXPECT_EQ(at(g->textLeft + 190, g->textTop + 5), 0x7FFF);
    EXPECT_NE(at(g->textLeft + 190, g->textTop + 25), 0x7FFF);
}

// A UTF-16 line is measured and drawn in the Unicode font, whole, in colour 30 of the hue entry
// after its own (and in the back buffer's 5-6-5 form with use565), beside an 8-bit line.
TEST_F(TextGumpTest, AUnicodeLineIsMeasuredAndDrawnInTheUnicodeFont) {
    datagen::UnicodeGlyphs glyphs;
    glyphs[0x263A] = datagen::UnicodeGlyph::FromArt(0, 0, {"####", "####", "####"});
    const std::vector<uint8_t> font = datagen::EncodeUnicodeFont(glyphs);
    for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
    UnicodeSetFont(1);
    // Hue 7 of the line: entry 8, that is hueTable[7], colour 30.
    const HueEntry saved = HueManager::hueTable[7];
    for (uint16_t& c : HueManager::hueTable[7].colors) c = 0x0001;
    HueManager::hueTable[7].colors[30] = 0x4210;
    TextManager::AddJournalLine("plain");
    TextManager::AddJournalLineUnicode(u"\u263A", 7);
    CTextGump* g = Open();
    EXPECT_EQ(g->LineHeight(0), 10);
    EXPECT_EQ(g->LineHeight(1), 18) << "a line of the Unicode font";
    const BMP* bmp = g->frames[0].pBMP;
    ASSERT_NE(bmp, nullptr);
    // The glyph's 4 x 3 block at the start of the second line.
    const int top = g->textTop + 10;
    auto at = [&](int x, int y) { return bmp->pixels()[size_t(y) * bmp->width + x]; };
    for (int y = top; y < top + 3; ++y)
        for (int x = g->textLeft; x < g->textLeft + 4; ++x) EXPECT_EQ(at(x, y), 0x4210) << x << "," << y;
    EXPECT_NE(at(g->textLeft + 4, top), 0x4210);

    CApp::use565 = 1;
    g->Redraw();
    // r 16, g 16, b 16: red and green one bit higher.
    EXPECT_EQ(at(g->textLeft, top), 0x8410);
    CApp::use565 = 0;
    HueManager::hueTable[7] = saved;
    UnloadUnicodeFonts();
}
} // namespace

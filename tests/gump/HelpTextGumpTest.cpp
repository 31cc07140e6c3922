// The popup help window: its parts laid out by the border art (text box beside the scroll bar
// inside the strips), texts of any length (none, one character, thousands), a long text that
// scrolls with the bar's steps, dragging by its text, and the sticky place kept for the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "gump/CHelpTextGump.h"
#include "render/UnicodeFont.h"
#include "support/WindowFixture.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

class HelpTextGumpTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        datagen::UnicodeGlyphs g;
        for (int c = 'a'; c <= 'z'; ++c) g[c] = datagen::UnicodeGlyph::FromArt(0, 2, std::vector<std::string>(8, "#####"));
        font = datagen::EncodeUnicodeFont(g);
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        art.Solid(2700, 40, 6, 0x4210);
        art.Solid(2701, 6, 40, 0x4210);
        for (int a = 250; a <= 256; ++a) art.Solid(a, 16, 16, 0x2108);
        CApp::popupHelpSticky = 0;
        CGumpManager::savedHelpX = CGumpManager::savedHelpY = -1;
    }
    void TearDown() override {
        UnloadUnicodeFonts();
        CApp::popupHelpSticky = 0;
        WindowFixture::TearDown();
    }
    std::vector<uint8_t> font;
};

TEST_F(HelpTextGumpTest, ThePartsAreLaidOutByTheBorderArtForTextsOfAnyLength) {
    for (size_t length : {size_t(0), size_t(1), size_t(12), size_t(6000)}) {
        std::u16string text;
        for (size_t i = 0; i < length; ++i) text += (i % 6 == 5) ? u' ' : char16_t(u'a' + i % 26);
        auto* h = new CHelpTextGump(100, 80, 160, 100, text.c_str());
        EXPECT_EQ(CGumpManager::firstGump, h) << length;
        EXPECT_EQ(h->text.size(), length);
        ASSERT_NE(h->textBox, nullptr);
        // T = 6 (art 2700's height), L = 6 (2701's width), S = 16 (252's width).
        EXPECT_EQ(h->textBox->x, 6 + 16);
        EXPECT_EQ(h->textBox->y, 6);
        EXPECT_EQ(h->textBox->width, 160 - 12 - 16);
        EXPECT_EQ(h->textBox->height, 100 - 12);
        EXPECT_EQ(h->scrollBar->x, 6);
        EXPECT_EQ(h->bottomBorder->y, 100 - 6);
        EXPECT_EQ(h->rightBorder->x, 160 - 6);
        EXPECT_EQ(h->leftBorder->height, 100 - 12);
        EXPECT_TRUE(h->HitTest(2, 2));    // on the top strip
        EXPECT_TRUE(h->HitTest(80, 50));  // on the text
        EXPECT_FALSE(h->HitTest(170, 50));
        delete h;
        EXPECT_EQ(CGumpManager::firstGump, nullptr);
    }
}

TEST_F(HelpTextGumpTest, DraggingMovesItAndAStickyWindowOpensWhereTheLastOneWas) {
    auto* h = new CHelpTextGump(100, 80, 160, 100, u"abc def");
    h->OnLButtonDown(20, 30);
    h->OnDrag(60, 10);  // moved by (40, -20)
    EXPECT_EQ(h->x, 140);
    EXPECT_EQ(h->y, 60);
    h->OnLButtonUp(60, 10);
    h->OnDrag(90, 90);  // no longer moving: stays, its place kept
    EXPECT_EQ(h->x, 140);
    EXPECT_EQ(CGumpManager::savedHelpX, 140);
    EXPECT_EQ(CGumpManager::savedHelpY, 60);
    delete h;
    CApp::popupHelpSticky = 1;
    auto* again = new CHelpTextGump(300, 300, 160, 100, u"x");
    EXPECT_EQ(again->x, 140);
    EXPECT_EQ(again->y, 60);
    delete again;
    CApp::popupHelpSticky = 0;
    auto* loose = new CHelpTextGump(300, 300, 160, 100, u"x");
    EXPECT_EQ(loose->x, 300);
    delete loose;
}

TEST_F(HelpTextGumpTest, ALongTextScrollsWithTheBarsSteps) {
    std::u16string text;
    for (int i = 0; i < 80; ++i) text += u"word ";
    auto* h = new CHelpTextGump(100, 80, 160, 100, text.c_str());
    const int before = h->textBox->scrollPos;
    h->OnScrollStep(1, h->scrollBar);
    EXPECT_GT(h->textBox->scrollPos, before);
    h->OnScrollStep(0, h->scrollBar);
    EXPECT_EQ(h->textBox->scrollPos, before);
    EXPECT_EQ(ChatTextBox::helpTextFontActive, 0);
    delete h;
}

}  // namespace

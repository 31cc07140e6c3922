// Server-described gumps: the layout parser over a table of layouts (broken ones too), the
// reply bytes, and the window's pages, switches, entries and closing by the mouse and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/GenericGump.h"
#include "gump/GenericGumpLayout.h"
#include "net/PacketManager.h"
#include "render/UnicodeFont.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

using E = GenericGumpElement;

GenericGumpLayout::Measures FakeMeasures() {
    GenericGumpLayout::Measures m;
    m.gumpArtSize = [](int art, int* w, int* h) { *w = art % 100, *h = art % 100 / 2; };
    m.tileArtSize = [](int, int* w, int* h) { *w = 44, *h = 30; };
    m.textSize = [](const std::u16string& t, int* w, int* h) { *w = int(t.size()) * 6, *h = 12; };
    return m;
}

std::vector<E*> PreOrder(const GenericGumpLayout& l) {
    std::vector<E*> all;
    GenericGumpLayout::ForEachPre(l.first, [&](E* e) { all.push_back(e); });
    return all;
}

struct LayoutCase {
    const char* layout;
    int elements;  // in the tree
    int firstType, firstX, firstY, firstW, firstH;
};

TEST(GenericGumpLayout, ParsesCommandsAndRefusesWhatIsOutOfBounds) {
    const std::vector<std::u16string> lines = {u"hello", u"x"};
    const LayoutCase cases[] = {
        {"{gumppic 10 20 150}", 1, E::GumpPic, 10, 20, 50, 25},
        {"{  GUMPPIC   10 20 150   }", 1, E::GumpPic, 10, 20, 50, 25},  // capitals, blanks trimmed
        {"junk {text 1 2 0 0} junk", 1, E::Text, 1, 2, 32, 14},        // 5 units x 6 + 2
        {"{text 1 2 0 99}", 1, E::Text, 1, 2, 2, 14},                   // line past the list: empty
        {"{text 1 2 0 -1}", 1, E::Text, 1, 2, 2, 14},
        {"{resizepic 0 0 5100 300 200}", 1, E::ResizePic, 0, 0, 300, 200},
        {"{resizepic 0 0 5100 1000 960}", 0, 0, 0, 0, 0, 0},            // 960000 pixels: refused
        {"{croppedtext 5 6 70 10 0 1}", 1, E::CroppedText, 5, 6, 72, 12},
        {"{textentry 5 6 70 10 0 3 0}", 1, E::TextEntry, 5, 6, 72, 12},
        {"{button 1 2}", 1, E::Button, 1, 2, 0, 0},                     // missing numbers are 0
        {"{button 99999999999 -99999999999 1 2 1 0 5}", 1, E::Button, 4096, -4096, 0, 0},  // ends at the edge
        {"{resizepic 0 0 5100 -5 99999}", 1, E::ResizePic, 0, 0, 0, 4096},
        {"{tilepic 3 4 100}", 1, E::TilePic, 3, 4, 44, 30},
        {"{bogus 1 2 3}{page 2}", 0, 0, 0, 0, 0, 0},
        {"{gumppic 1 2 3", 1, E::GumpPic, 1, 2, 3, 1},                  // unterminated: runs to the end
        {"{}{ }{{gumppic 1 1 1}", 0, 0, 0, 0, 0, 0},                    // the keyword is "{gumppic"
        {"{gumppic 1x2 3}", 1, E::GumpPic, 1, 0, 0, 0},                 // stops at the first misfit
        {"{group 5}{gumppic 1 1 1}", 2, E::Group, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.layout);
        GenericGumpLayout l;
        l.Parse(c.layout, lines, FakeMeasures());
        const auto all = PreOrder(l);
        ASSERT_EQ(int(all.size()), c.elements);
        if (!c.elements) continue;
        EXPECT_EQ(all[0]->type, c.firstType);
        EXPECT_EQ(all[0]->x, c.firstX);
        EXPECT_EQ(all[0]->y, c.firstY);
        EXPECT_EQ(all[0]->width, c.firstW);
        EXPECT_EQ(all[0]->height, c.firstH);
    }
}

// On a 640 x 480 screen every element lies within a screen of the origin and ends at the
// screen's right and bottom edges: x in -640 .. 640, width at most 640 - x (and so for y).
TEST(GenericGumpLayout, ElementsAreBoundToTheScreen) {
    const std::vector<std::u16string> lines = {u"hello", std::u16string(5000, u'w')};
    struct Case {
        const char* layout;
        int x, y, w, h;
        size_t textUnits;
    };
    const Case cases[] = {
        {"{croppedtext 0 0 4094 4094 0 0}", 0, 0, 640, 480, 5},           // 4096 x 4096 cut to the screen
        {"{croppedtext 600 470 4094 4094 0 0}", 600, 470, 40, 10, 5},     // ends at 640, 480
        {"{textentry -5000 -9000 30 20 0 1 0}", -640, -480, 32, 22, 5},   // placed a screen away at most
        {"{resizepic 4294967295 2147483647 5100 99999 99999}", 640, 480, 0, 0, 0},
        {"{resizepic -700 -10 5100 99999 200}", -640, -10, 1280, 200, 0},  // 1280 = 640 - (-640)
        {"{text 630 0 0 0}", 630, 0, 10, 14, 5},                          // 5 x 6 + 2 = 32, cut to 10
        {"{text 0 0 0 1}", 0, 0, 640, 14, 1024},                          // a long line keeps 1024 units
        {"{gumppic 620 475 150}", 620, 475, 20, 5, 0},                    // art 50 x 25
        {"{tilepic -3 -4 1}", -3, -4, 44, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        GenericGumpLayout::Measures m = FakeMeasures();
        m.screenWidth = 640;
        m.screenHeight = 480;
        GenericGumpLayout l;
        l.Parse(c.layout, lines, m);
        ASSERT_NE(l.first, nullptr);
        EXPECT_EQ(l.first->x, c.x);
        EXPECT_EQ(l.first->y, c.y);
        EXPECT_EQ(l.first->width, c.w);
        EXPECT_EQ(l.first->height, c.h);
        EXPECT_EQ(l.first->text.size(), c.textUnits);
    }
}

TEST(GenericGumpLayout, CommandLimitFlagsAndEntryTexts) {
    GenericGumpLayout l;
    std::string big = "{gumppic 1 1 1" + std::string(1100, ' ') + "x}{nomove}{NoClose}{nodispose}";
    std::u16string longLine(300, u'a');
    l.Parse(big.c_str(), {longLine}, FakeMeasures());
    EXPECT_EQ(l.first, nullptr);
    EXPECT_EQ(l.dropped, 1);
    EXPECT_FALSE(l.movable);
    EXPECT_FALSE(l.closable);
    EXPECT_FALSE(l.disposable);

    GenericGumpLayout e;
    e.Parse("{textentry 0 0 100 20 0 7 0}{button 0 0 1 2 1 3 4}{checkbox 0 0 1 2 1 9}", {longLine}, FakeMeasures());
    const auto all = PreOrder(e);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->text.size(), 239u);
    EXPECT_EQ(all[0]->replyId, 7);
    EXPECT_EQ(all[1]->buttonFlags, 3);
    EXPECT_EQ(all[1]->param, 3);
    EXPECT_EQ(all[1]->replyId, 4);
    EXPECT_EQ(all[2]->state, 1);
    EXPECT_EQ(all[2]->replyId, 9);
}

TEST(GenericGumpLayout, GroupsNestAndPagesStick) {
    GenericGumpLayout l;
    l.Parse("{page 1}{group 1}{radio 0 0 1 2 0 11}{page 2}{group 2}{radio 0 0 1 2 1 21}{group 0}{page 0}"
            "{gumppic 0 0 1}",
            {}, FakeMeasures());
    // group 1 at the top; its radio and group 2 inside; group 2 holds a radio and the empty group 0;
    // after "group 0" the picture is back at the top level.
    ASSERT_NE(l.first, nullptr);
    E* g1 = l.first;
    EXPECT_EQ(g1->type, E::Group);
    EXPECT_EQ(g1->groupId, 1);
    EXPECT_EQ(g1->page, 1);
    ASSERT_NE(g1->firstChild, nullptr);
    EXPECT_EQ(g1->firstChild->replyId, 11);
    E* g2 = g1->firstChild->next;
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->groupId, 2);
    EXPECT_EQ(g2->page, 2);
    EXPECT_EQ(g2->firstChild->replyId, 21);
    EXPECT_EQ(g2->firstChild->page, 2);
    E* pic = nullptr;
    for (E* e = l.first; e; e = e->next) pic = e;
    EXPECT_EQ(pic->type, E::GumpPic);
    EXPECT_EQ(pic->page, 0);
}

TEST(GenericGumpLayout, DropsElementsOfAMissingGroupAndCapsTheCount) {
    GenericGumpLayout l;
    std::string many;
    for (int i = 0; i < GenericGumpLayout::kMaxElements + 10; ++i) many += "{gumppic 0 0 1}";
    l.Parse(many.c_str(), {}, FakeMeasures());
    EXPECT_EQ(int(l.storage.size()), GenericGumpLayout::kMaxElements);
    EXPECT_EQ(l.dropped, 10);
}

TEST(GenericGumpReply, BytesFollowTheTreeInPostOrder) {
    GenericGumpLayout l;
    l.Parse("{checkbox 0 0 1 2 1 5}{group 3}{radio 0 0 1 2 1 6}{textentry 0 0 9 9 0 0x 0}{group 0}"
            "{checkbox 0 0 1 2 0 7}{textentry 0 0 9 9 0 65537 1}",
            {u"", u"AB"}, FakeMeasures());
    const std::vector<uint8_t> r = BuildGenericGumpResponse(0x01020304, 0x0A0B0C0D, 0x11, l.first);
    // switches: 5 (top), 6 (inside group 3); entries: id 0 (empty, in the group), then 65537 -> low 16 bits 1.
    const std::vector<uint8_t> expected = {
        0xB1, 0, 43, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0x11,  //
        0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 6,                                //
        0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 2, 0, 'A', 0, 'B'};
    EXPECT_EQ(r, expected);
}

class GenericGumps : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        art.Solid(100, 20, 10, 0x0101);  // button
        art.Solid(101, 20, 10, 0x0202);  // pressed
        art.Solid(200, 10, 10, 0x0303);  // box off
        art.Solid(201, 10, 10, 0x0404);  // box on
        for (int i = 0; i < 9; ++i) art.Solid(5100 + i, 8, 8, 0x0505);
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        // a small font with a 3 x 5 block for the letters and '!'
        datagen::UnicodeGlyphs glyphs;
        for (char16_t c = 'A'; c <= 'z'; ++c) glyphs[c] = datagen::UnicodeGlyph::FromArt(0, 0, {"###", "###", "###", "###", "###"});
        glyphs['!'] = glyphs['A'];
        font = datagen::EncodeUnicodeFont(glyphs);
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
    }
    void TearDown() override {
        CGumpManager::shutdown();
        PacketManager::setSendHook(nullptr);
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, nullptr, 0);
    }
    std::vector<uint8_t> font;
    GenericGump* Open(const char* layout, std::vector<std::u16string> lines = {}, uint32_t serial = 9) {
        std::vector<std::vector<uint16_t>> store;
        std::vector<const uint16_t*> ptrs;
        for (auto& l : lines) {
            store.emplace_back(l.begin(), l.end());
            store.back().push_back(0);
        }
        for (auto& s : store) ptrs.push_back(s.data());
        return new GenericGump(100, 100, layout, ptrs.data(), int(ptrs.size()), serial, 44);
    }
    void Click(GenericGump* g, int x, int y) {
        g->OnLButtonDown(x, y);
        g->OnLButtonUp(x, y);
    }
    testsupport::MemoryGumpArt art;
    std::vector<std::vector<uint8_t>> sent;
    // The gump's bitmap, row by row.
    static std::vector<uint16_t> Pixels(GenericGump* g) {
        const BMP* b = g->frames[0].pBMP;
        return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
    }
    static uint16_t Pixel(GenericGump* g, int px, int py) {
        const BMP* b = g->frames[0].pBMP;
        return b->pixels()[size_t(py) * b->width + px];
    }
};

// The position comes from the server as a 32-bit number: the gump stays within a screen of the
// origin, so its screen rectangle is computed without overflow, and its bitmap is never larger
// than the screen.
TEST_F(GenericGumps, PositionAndSizeAreBoundToTheScreen) {
    struct Case {
        uint32_t x, y;
        const char* layout;
        ClipRect screen;
    };
    const Case cases[] = {
        {0x7FFFFFF0u, 0x7FFFFFFFu, "{resizepic 0 0 5100 50 40}", {640, 480, 690, 520}},
        {0xFFFFFFF6u, 0x80000000u, "{resizepic 0 0 5100 50 40}", {-10, -480, 40, -440}},
        {0x80000000u, 5, "{resizepic 0 0 5100 5000 5000}", {-640, 5, 0, 485}},  // 640 x 480 at most
        {100, 100, "{croppedtext 0 0 4094 4094 0 0}", {100, 100, 740, 580}},
        {3, 4, "{gumppic 630 470 100}", {3, 4, 643, 484}},                         // the art cut at the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::vector<uint16_t> line = {'A', 'B', 0};
        const uint16_t* lines[] = {line.data()};
        auto* g = new GenericGump(int(c.x), int(c.y), c.layout, lines, 1, 9, 44);
        const ClipRect r = g->ScreenRect();
        EXPECT_EQ(r.left, c.screen.left);
        EXPECT_EQ(r.top, c.screen.top);
        EXPECT_EQ(r.right, c.screen.right);
        EXPECT_EQ(r.bottom, c.screen.bottom);
        EXPECT_EQ(g->frames[0].pBMP->width, c.screen.right - c.screen.left);
        EXPECT_EQ(g->frames[0].pBMP->height, c.screen.bottom - c.screen.top);
        delete g;
    }
}

// A cropped text wider than its element keeps the longest prefix that leaves room for "...":
// each letter is 4 pixels (3 of ink, 1 apart), the dots have no glyph (1 pixel each), so in 22
// pixels 4 letters fit (4 x 4 + 3 < 22, 5 x 4 + 3 is not). The letters are drawn from column 1.
TEST_F(GenericGumps, CroppedTextIsCutToItsWidth) {
    GenericGump* g = Open("{croppedtext 0 0 20 10 0 0}", {u"AAAAAAAAAA"});
    ASSERT_EQ(g->width, 22);
    EXPECT_NE(Pixel(g, 13, 3), 0);   // ink of the fourth letter
    EXPECT_EQ(Pixel(g, 16, 3), 1);   // its outline
    EXPECT_EQ(Pixel(g, 18, 3), 0);   // no fifth letter
    EXPECT_EQ(Pixel(g, 0, 3), 1);    // the outline left of the first
}

// A click or a key renews only what it changed; the result is the picture a whole redraw makes.
TEST_F(GenericGumps, APartialRedrawMatchesAWholeOne) {
    GenericGump* g = Open("{resizepic 0 0 5100 120 90}{checkbox 10 10 200 201 0 1}{group 1}{radio 30 10 200 201 1 2}"
                          "{radio 50 10 200 201 0 3}{group 0}{textentry 5 30 100 20 0 4 0}{button 60 60 100 101 0 0 5}"
                          "{text 8 32 0 1}",
                          {u"AB", u"zz"});
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<uint16_t> partial = Pixels(g);
        g->Redraw();
        EXPECT_EQ(partial, Pixels(g));
    };
    Click(g, 12, 12);
    same("check box");
    Click(g, 52, 12);
    same("radio");
    Click(g, 10, 35);
    same("entry focused");
    g->OnChar('z');
    g->OnChar('!');
    same("typed");
    g->OnChar(8);
    same("backspace");
    g->OnLButtonDown(65, 65);
    same("button held");
    g->OnLButtonUp(65, 65);
    same("button released, entry done");
}

// A pile of layers larger than the budget loses its lowest ones: the picture on top of nine
// window-sized frames (100 x 100, 8 x 10,000 pixels of budget) is still drawn.
TEST_F(GenericGumps, AnOverdrawnPileKeepsItsTopLayer) {
    std::string layout;
    for (int i = 0; i < 9; ++i) layout += "{resizepic 0 0 5100 100 100}";
    layout += "{gumppic 0 0 200}";
    GenericGump* g = Open(layout.c_str());
    EXPECT_EQ(g->width, 100);
    EXPECT_EQ(Pixel(g, 5, 5), 0x0303);
    EXPECT_EQ(Pixel(g, 50, 50), 0x0505);
}

TEST_F(GenericGumps, PagesFollowPageButtonsAndSizeFollowsThePage) {
    GenericGump* g = Open("{resizepic 0 0 5100 50 40}{page 1}{button 10 10 100 101 0 2 0}{page 2}"
                          "{checkbox 100 100 200 201 0 3}");
    EXPECT_EQ(g->width, 50);
    EXPECT_EQ(g->height, 40);
    EXPECT_TRUE(g->HitTest(15, 15));
    EXPECT_FALSE(g->HitTest(105, 105));
    Click(g, 15, 15);
    EXPECT_EQ(g->currentPage, 2);
    EXPECT_EQ(g->width, 110);
    EXPECT_EQ(g->height, 110);
    EXPECT_TRUE(g->HitTest(105, 105));
    EXPECT_TRUE(sent.empty());
}

TEST_F(GenericGumps, RadiosAreExclusiveWithinTheirGroupAndTheReplyCarriesSwitchesAndEntries) {
    GenericGump* g = Open("{group 1}{radio 0 0 200 201 1 1}{radio 20 0 200 201 0 2}{group 0}"
                          "{group 2}{radio 0 20 200 201 1 3}{radio 20 20 200 201 0 4}{group 0}"
                          "{checkbox 40 0 200 201 0 5}{textentry 0 40 60 12 0 8 0}{button 0 60 100 101 1 0 77}",
                          {u"ok"});
    Click(g, 25, 5);    // radio 2: radio 1 clears, group 2 stays
    Click(g, 45, 5);    // checkbox on
    Click(g, 45, 5);    // and off
    Click(g, 45, 5);    // and on again
    Click(g, 25, 5);    // clicking a set radio keeps it set
    Click(g, 5, 45);    // editing the entry
    EXPECT_EQ(CGumpManager::focusGump, g);
    g->OnChar('!');
    g->OnChar(8);
    g->OnChar(8);
    g->OnChar('K');
    g->OnChar(0xE025);  // arrows do nothing
    Click(g, 5, 65);    // the reply button closes with id 77
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> expected = {
        0xB1, 0, 43, 0, 0, 0, 9, 0, 0, 0, 44, 0, 0, 0, 77,  //
        0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5,      //
        0, 0, 0, 1, 0, 8, 0, 2, 0, 'o', 0, 'K'};
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
}

TEST_F(GenericGumps, RightClickRepliesZeroUnlessNoCloseAndSerialZeroSendsNothing) {
    GenericGump* stays = Open("{noclose}{gumppic 0 0 100}");
    stays->OnRButtonUp(1, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CGumpManager::firstGump, stays);
    delete stays;

    GenericGump* g = Open("{gumppic 0 0 100}{textentry 0 20 60 12 0 3 0}", {std::u16string(300, u'z')});
    g->OnRButtonUp(1, 1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), size_t(15 + 4 + 4 + 4 + 478));
    EXPECT_EQ(sent[0][14], 0);            // button 0
    EXPECT_EQ(sent[0][22], 1);   // one entry
    EXPECT_EQ(sent[0][24], 3);   // its id
    EXPECT_EQ(sent[0][25], 0);
    EXPECT_EQ(sent[0][26], 239);  // cut to 239 units

    GenericGump* quiet = Open("{gumppic 0 0 100}", {}, 0);
    quiet->OnRButtonUp(1, 1);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
}

TEST_F(GenericGumps, ClickOffTheEntryEndsEditingAndDragOnAButtonDoesNotMove) {
    GenericGump* g = Open("{resizepic 0 0 5100 100 80}{textentry 0 40 60 12 0 8 0}{button 0 60 100 101 1 0 77}",
                          {u""});
    Click(g, 5, 45);
    EXPECT_EQ(g->focusedEntry != nullptr, true);
    g->OnChar(8);  // backspace in an empty entry does nothing
    Click(g, 90, 5);
    EXPECT_EQ(g->focusedEntry, nullptr);
    g->OnLButtonDown(5, 65);
    g->OnDrag(30, 90);
    EXPECT_EQ(g->x, 100);
    g->OnLButtonUp(200, 200);  // released off the button: no reply
    EXPECT_TRUE(sent.empty());
    g->OnLButtonDown(90, 5);
    g->OnDrag(95, 15);
    EXPECT_EQ(g->x, 105);
    EXPECT_EQ(g->y, 110);
}

}  // namespace

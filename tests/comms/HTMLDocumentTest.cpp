// The HTML subset: parsing into runs and anchors, line layout at 18 pixels a line, link
// rectangles and hits, caret and selection cells, and hostile input.
//
// The font: every printable ASCII unit is a 4 x 2 block at x offset 0, y offset 2, so its
// advance is 4 + 1 = 5 (bold and italic add 1 each); the blank is 3 wide.
#include "comms/HTMLDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "render/UnicodeFont.h"
#include "support/BlockUnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

class HTMLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = std::make_unique<testsupport::BlockUnicodeFont>();
        HTMLHistory::Reset();
    }
    void TearDown() override {
        HTMLHistory::Reset();
        font.reset();
    }
    // Renders into a w x h buffer with no clip and returns the height.
    int Draw(HTMLDocument& d, int w, int h, int caret = -1, int selEnd = -1) {
        pixels.assign(size_t(w) * h, 0);
        width = w;
        return d.Render(pixels.data(), w, h, nullptr, 0, caret, selEnd, false);
    }
    uint16_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }

    std::unique_ptr<testsupport::BlockUnicodeFont> font;
    std::vector<uint16_t> pixels;
    int width = 0;
};

std::u16string Joined(const HTMLDocument& d) {
    std::u16string s;
    for (const HTMLRun& r : d.runs) s += r.text;
    return s;
}

TEST_F(HTMLDocumentTest, ParsesTagsIntoRunsWithStyles) {
    struct Case {
        std::u16string in;
        std::u16string shown;   // the runs' texts joined
        int32_t styleOfLast;    // style of the last non-empty run
    };
    const Case cases[] = {
        {u"<B>x</BIG>y", u"xy", 0},                 // a B element ends at a BIG closing tag
        {u"hi</B>there", u"hi", 0},                 // any closing tag at the top ends the text
        {u"a\"<b>\"c", u"a\"<b>\"c", 0},            // quoted "<" is text, quotes kept
        {u"<FOO>x &amp; y", u"x &amp; y", 0},       // unknown tags skipped, entities kept
        {u"<STRONG><EM>x", u"x", 0x40},             // EM clears STRONG
        {u"<SMALL><BIG>x", u"x", 0x4},              // BIG clears SMALL
        {u"<H1><H3>x", u"x", 0x400},                // a heading clears the others
        {u"<U><I>x", u"x", 0x28},
        {u"a<BR>b", u"a\nb", 0},
        {u"<BQ>x</BQ>", u"\nx\n", 0},
        {u"<P ALIGN=RIGHT>x</P>", u"\nx\n", 0x4000},
        {u"<DIV ALIGN=\"center\">x", u"\nx", 0x8000},
        {u"<B", u"", 0},                            // an unclosed tag runs to the end
        {u"<BASEFONT SIZE=2 COLOR=RED>x", u"x", 0x2},
    };
    for (const Case& c : cases) {
        HTMLDocument d(U(c.in), 0);
        EXPECT_EQ(Joined(d), c.shown) << std::string(c.in.begin(), c.in.end());
        int32_t style = 0;
        for (const HTMLRun& r : d.runs)
            if (!r.text.empty()) style = r.style;
        EXPECT_EQ(style, c.styleOfLast) << std::string(c.in.begin(), c.in.end());
    }
    HTMLDocument bq(U(u"<BQ>x"), 0);
    ASSERT_EQ(bq.runCount, 3);  // before the tag, the content, and the empty rest
    EXPECT_EQ(bq.runs[1].colour, 0x01E0);
    EXPECT_EQ(bq.runs[1].indent, 20);
    HTMLDocument basefont(U(u"<BASEFONT COLOR=RED>x"), 0);
    EXPECT_EQ(basefont.runs.back().colour, 0x7C00);
    HTMLDocument plain(U(u"<B>x</B>"), HBF_PLAIN_TEXT);
    ASSERT_EQ(plain.runCount, 1);
    EXPECT_EQ(Joined(plain), u"<B>x</B>");
    HTMLDocument forced(U(u"x"), HBF_FORCE_BOLD | HBF_FORCE_ITALIC);
    EXPECT_EQ(forced.runs[0].style, 0x10);
}

TEST_F(HTMLDocumentTest, HeadGivesTitleBodyColoursAndMargins) {
    HTMLDocument d(U(u"<TITLE>T</TITLE><BODY TEXT=RED>Hi</BODY> more words"), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(d.title)), u"T");
    EXPECT_EQ(Joined(d), u"Hi");
    EXPECT_EQ(d.textColour, 0x7C00);
    EXPECT_EQ(Draw(d, 40, 20), 18);
    EXPECT_EQ(At(0, 2), 0x7C00);

    HTMLDocument noBody(U(u"<TITLE>T</TITLE>Hi"), 0);  // TITLE tags are skipped; its closing ends the text
    EXPECT_EQ(Joined(noBody), u"T");
    HTMLDocument untitled(U(u"x"), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(untitled.title)), u"NORVANE ONLINE");

    const std::u16string longTitle(256, u'q');
    HTMLDocument t(U(u"<TITLE>" + longTitle + u"</TITLE>"), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t.title)).size(), 255u);

    HTMLDocument m(U(u"<BODY LEFTMARGIN=4 TOPMARGIN=2 BOTTOMMARGIN=3 RIGHTMARGIN=-7 LINK=#0000F0>ab"), 0);
    EXPECT_EQ(m.leftMargin, 4);
    EXPECT_EQ(m.rightMargin, 0);  // negative: ignored
    EXPECT_EQ(m.linkColour, 0x001E);  // 0xF0 >> 3
    // 2 + 3 + one line of 18; 'a' at x 4, its rows at 2 + 2
    EXPECT_EQ(Draw(m, 40, 30), 23);
    EXPECT_EQ(At(4, 4), 1);
    EXPECT_EQ(At(3, 4), 0);
    EXPECT_EQ(At(4, 3), 0);
}

// "aaa bbb ccc" in 40 pixels: aaa 0-15; the blank at 15 keeps bbb (15 + 3 + 15 = 33 < 40);
// the blank at 33 breaks (33 + 3 + 15 = 51), so ccc starts the second line at 0, y 18.
TEST_F(HTMLDocumentTest, WrapsAtBlanksInLinesOf18) {
    HTMLDocument d(U(u"aaa bbb ccc"), 0);
    EXPECT_EQ(Draw(d, 40, 40), 36);
    EXPECT_EQ(At(0, 2), 1);
    EXPECT_EQ(At(15, 2), 0);   // the blank
    EXPECT_EQ(At(18, 2), 1);   // b
    EXPECT_EQ(At(32, 3), 0);   // last column of the last b is 31
    EXPECT_EQ(At(31, 3), 1);
    EXPECT_EQ(At(0, 20), 1);   // c on the second line
    EXPECT_EQ(At(13, 21), 1);
    EXPECT_EQ(At(14, 21), 0);

    HTMLDocument noWrap(U(u"aaa bbb ccc"), HBF_NO_WRAP);
    EXPECT_EQ(Draw(noWrap, 40, 40), 18);
    HTMLDocument single(U(u"ab\ncd"), HBF_SINGLE_LINE);
    EXPECT_EQ(Draw(single, 40, 40), 18);
    EXPECT_EQ(At(10, 2), 1);   // c follows b on the same line
    HTMLDocument broken(U(u"ab\ncd"), 0);
    EXPECT_EQ(Draw(broken, 40, 40), 36);
    EXPECT_EQ(At(0, 20), 1);

    // Bold adds one to the advance and repeats each lit pixel to the right.
    HTMLDocument bold(U(u"<B>a</B>b"), 0);
    Draw(bold, 40, 20);
    EXPECT_EQ(At(4, 2), 1);
    EXPECT_EQ(At(5, 2), 0);
    EXPECT_EQ(At(6, 2), 1);
}

// "ab", a right-aligned P holding "cd", then "ef", 50 wide: cd's line has 50 - 10 - 1 = 39
// free pixels, so c starts at 39; ef starts the third line at 0.
TEST_F(HTMLDocumentTest, AlignsLinesButNeverTheFirst) {
    HTMLDocument d(U(u"ab<P ALIGN=RIGHT>cd</P>ef"), 0);
    EXPECT_EQ(Draw(d, 50, 60), 54);
    EXPECT_EQ(At(0, 2), 1);
    EXPECT_EQ(At(38, 20), 0);
    EXPECT_EQ(At(39, 20), 1);
    EXPECT_EQ(At(47, 20), 1);
    EXPECT_EQ(At(48, 20), 0);
    EXPECT_EQ(At(0, 38), 1);

    // Centred: the tag's line break leaves the first line empty; ab gets 39 / 2 = 19.
    HTMLDocument c(U(u"<CENTER>ab</CENTER>"), 0);
    EXPECT_EQ(Draw(c, 50, 60), 54);
    EXPECT_EQ(At(18, 20), 0);
    EXPECT_EQ(At(19, 20), 1);

    // A centred first line is not moved.
    HTMLDocument first(U(u"<B>x"), 0);
    first.runs[1].style |= 0x8000;
    Draw(first, 50, 20);
    EXPECT_EQ(At(0, 2), 1);
}

// "x " then the link "ab" then " y": x 0-5, the blank to 8, ab 8-18, underlined at row 14.
TEST_F(HTMLDocumentTest, LinkRectanglesHitsAndVisitedColour) {
    HTMLDocument d(U(u"x <A HREF=\"u\">ab</A> y"), 0);
    ASSERT_EQ(d.anchorCount, 1);
    Draw(d, 100, 20);
    const HTMLAnchor& a = d.anchors[0];
    ASSERT_EQ(a.rectCount, 1);
    EXPECT_EQ(a.rects[0].left, 8);
    EXPECT_EQ(a.rects[0].top, 0);
    EXPECT_EQ(a.rects[0].right, 18);
    EXPECT_EQ(a.rects[0].bottom, 18);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(At(8, 2), 0x001F);
    EXPECT_EQ(At(8, 14), 0x001F);
    EXPECT_EQ(At(17, 14), 0x001F);
    EXPECT_EQ(At(18, 14), 0);

    uint16_t address[256];
    EXPECT_EQ(d.HitTestLink(18, 5, address), -1);  // right side exclusive
    EXPECT_EQ(d.HitTestLink(8, 0, address), 0);
    EXPECT_EQ(address[0], u'u');
    EXPECT_EQ(address[1], 0);
    EXPECT_EQ(HTMLHistory::historyCount, 1);
    EXPECT_EQ(HTMLHistory::historyPos, -1);  // the count before the push, less one
    Draw(d, 100, 20);
    EXPECT_EQ(At(8, 2), 0x7C00);  // visited

    // Another document's link to the same address is visited through the history.
    HTMLDocument other(U(u"<A HREF=\"U\">ab</A>"), 0);
    Draw(other, 100, 20);
    EXPECT_EQ(At(0, 2), 0x7C00);

    // Internal links answer 1.
    HTMLDocument internal(U(u"<A INT HREF=\"v\">ab</A>"), 0);
    Draw(internal, 100, 20);
    EXPECT_EQ(internal.HitTestLink(1, 1, address), 1);
}

TEST_F(HTMLDocumentTest, LinkWrappingOverTwoLinesAndNamedTargets) {
    // aa 0-10; the blank breaks (10 + 3 + 10 = 23 >= 20); bb on the second line 0-10.
    HTMLDocument d(U(u"<A HREF=\"u\">aa bb</A>"), 0);
    Draw(d, 20, 40);
    const HTMLAnchor& a = d.anchors[0];
    ASSERT_EQ(a.rectCount, 2);
    EXPECT_EQ(a.rects[0].right, 10);
    EXPECT_EQ(a.rects[1].left, 0);
    EXPECT_EQ(a.rects[1].top, 18);
    EXPECT_EQ(a.rects[1].right, 10);
    uint16_t address[256];
    EXPECT_EQ(d.HitTestLink(5, 20, address), 0);

    // A "#name" link gives the named anchor's y, -1 before it was drawn.
    HTMLDocument n(U(u"<A HREF=\"#there\">go</A><BR><BR><A NAME=\"THERE\">x</A>"), 0);
    n.anchors[0].rectCount = 1;
    n.anchors[0].rects[0] = HTMLRect{0, 0, 10, 18};
    EXPECT_EQ(n.HitTestLink(1, 1, address), -1);
    Draw(n, 100, 60);
    EXPECT_EQ(n.HitTestLink(1, 1, address), 36);
    EXPECT_EQ(address[0], 0);
}

TEST_F(HTMLDocumentTest, AnchorsNestedMissingQuotesAndLimits) {
    HTMLDocument nested(U(u"<A HREF=\"u\">a<A HREF=\"v\">b</A>c</A>d"), 0);
    EXPECT_EQ(nested.anchorCount, 1);
    EXPECT_EQ(Joined(nested), u"abc");  // the inner closing tag ends the outer link
    for (const HTMLRun& r : nested.runs) {
        if (r.text == u"b") {
            EXPECT_EQ(r.link, 0);
        } else if (r.text == u"c") {
            EXPECT_EQ(r.link, -1);
        }
    }

    HTMLDocument bare(U(u"<A NAME>x</A>"), 0);
    ASSERT_EQ(bare.anchorCount, 1);
    EXPECT_TRUE(bare.anchors[0].name.empty());
    EXPECT_EQ(Joined(bare), u"x");
    EXPECT_EQ(bare.runs.back().style & 0x10000, 0);

    HTMLDocument noLinks(U(u"<A HREF=\"u\">x</A>"), HBF_NO_LINKS);
    EXPECT_EQ(noLinks.anchorCount, 0);

    std::u16string many;
    for (int i = 0; i < 501; ++i) many += u"<A HREF=\"u\">x</A>";
    HTMLDocument m(U(many), 0);
    EXPECT_EQ(m.anchorCount, 500);
    EXPECT_EQ(m.runs.back().text, u"x");
    EXPECT_EQ(m.runs.back().link, -1);

    std::u16string runs;
    for (int i = 0; i < 2100; ++i) runs += u"a<BR>";
    HTMLDocument r(U(runs), 0);
    EXPECT_EQ(r.runCount, 2000);
    EXPECT_FALSE(r.AddRun(U(u"z"), U(u"z") + 1, 0, -1, -1, 0));
}

// Caret and selection cells on "ab": each cell is 5 x 18 from the line top.
TEST_F(HTMLDocumentTest, CaretAndSelectionInvertCells) {
    HTMLDocument d(U(u"ab"), 0);
    Draw(d, 20, 20, 1, 1);  // caret before b (x 5)
    EXPECT_EQ(At(5, 0), 0x7FFF);
    EXPECT_EQ(At(5, 17), 0x7FFF);
    EXPECT_EQ(At(5, 2), 0x7FFE);
    EXPECT_EQ(At(6, 0), 0);
    EXPECT_EQ(At(4, 0), 0);
    Draw(d, 20, 20, 2, 2);  // after the last character
    EXPECT_EQ(At(10, 0), 0x7FFF);
    Draw(d, 20, 20, 0, 1);  // a selected
    EXPECT_EQ(At(0, 0), 0x7FFF);
    EXPECT_EQ(At(4, 17), 0x7FFF);
    EXPECT_EQ(At(0, 2), 0x7FFE);
    EXPECT_EQ(At(5, 0), 0);
}

TEST_F(HTMLDocumentTest, IndexAndPointFollowTheLayout) {
    HTMLDocument d(U(u"aaa bbb ccc"), 0);
    const HTMLRect rect{0, 0, 40, 100};
    struct P { int index, x, y; };
    for (const P& p : {P{0, 0, 0}, P{4, 18, 0}, P{7, 33, 0}, P{8, 0, 18}, P{11, 15, 18}}) {
        int x = -9, y = -9;
        ASSERT_TRUE(d.PointOfIndex(p.index, &x, &y, rect, 0)) << p.index;
        EXPECT_EQ(x, p.x) << p.index;
        EXPECT_EQ(y, p.y) << p.index;
    }
    EXPECT_EQ(d.IndexAtPoint(20, 5, rect, 0), 4);
    EXPECT_EQ(d.IndexAtPoint(39, 5, rect, 0), 8);   // beyond the line: where it wraps
    EXPECT_EQ(d.IndexAtPoint(5, -1, rect, 0), -1);  // above
    EXPECT_EQ(d.IndexAtPoint(5, 40, rect, 0), 11);  // below the last line
    EXPECT_EQ(d.IndexAtPoint(6, 20, rect, 0), 9);
    HTMLDocument ro(U(u"abc"), HBF_READ_ONLY);
    int x, y;
    EXPECT_EQ(ro.IndexAtPoint(1, 1, rect, 0), -1);
    EXPECT_FALSE(ro.PointOfIndex(0, &x, &y, rect, 0));
    EXPECT_FALSE(d.PointOfIndex(-1, &x, &y, rect, 0));
}

// Eight units of advance 5 with the right edge at 40 - 10 = 30: a, b and c fit (x + the
// next three advances stays below 30); at x 15 the next three reach 30, so three dots stand
// at 15, 20 and 25 and the rest of the line is skipped.
TEST_F(HTMLDocumentTest, EllipsisFirstRunOnlyClipAndBackground) {
    HTMLDocument e(U(u"<BODY RIGHTMARGIN=10>abcdefgh"), HBF_ELLIPSIS);
    EXPECT_EQ(Draw(e, 40, 20), 18);
    EXPECT_EQ(At(25, 2), 1);
    EXPECT_EQ(At(30, 2), 0);
    HTMLDocument full(U(u"<BODY RIGHTMARGIN=10>abcdefgh"), HBF_NO_WRAP);
    Draw(full, 40, 20);
    EXPECT_EQ(At(30, 2), 1);

    HTMLDocument first(U(u"ab<B>cd"), HBF_FIRST_RUN_ONLY);
    Draw(first, 40, 20);
    EXPECT_EQ(At(5, 2), 1);
    EXPECT_EQ(At(10, 2), 0);

    HTMLDocument bg(U(u"<BODY BGCOLOR=BLUE>ab"), 0);
    pixels.assign(40 * 30, 0);
    width = 40;
    const HTMLRect clip{2, 1, 12, 19};
    EXPECT_EQ(bg.Render(pixels.data(), 40, 30, &clip, 0, -1, -1, true), 18);
    EXPECT_EQ(At(0, 0), 0);
    EXPECT_EQ(At(2, 1), 0x001F);
    EXPECT_EQ(At(11, 18), 0x001F);
    EXPECT_EQ(At(12, 1), 0);
    EXPECT_EQ(At(2, 3), 1);   // a at the clip's left, rows at its top + 2
    EXPECT_EQ(At(10, 3), 1);  // b's last column
    EXPECT_EQ(At(12, 3), 0);
}

// A small font of 2-wide glyphs (advance 3) as font 2: a large run of four a's (20 pixels)
// does not fit 15; neither does the normal font (the same 20), so it is drawn small (12).
TEST_F(HTMLDocumentTest, ShrinkToFitDrawsOneSizeSmaller) {
    datagen::UnicodeGlyphs small;
    for (int c = 33; c < 127; ++c) small[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"##", "##"});
    const std::vector<uint8_t> smallFont = datagen::EncodeUnicodeFont(small);
    UnicodeSetFontData(2, smallFont.data(), int32_t(smallFont.size()));
    HTMLDocument d(U(u"<BIG>aaaa</BIG>"), HBF_SHRINK_TO_FIT);
    Draw(d, 15, 20);
    EXPECT_EQ(At(1, 2), 1);
    EXPECT_EQ(At(2, 2), 0);
    EXPECT_EQ(At(3, 2), 1);
    EXPECT_EQ(At(9, 2), 1);
    EXPECT_EQ(At(12, 2), 0);
    EXPECT_EQ(d.runs[1].style, 0x4);  // the stored style is kept
    HTMLDocument fits(U(u"<BIG>aa</BIG>"), HBF_SHRINK_TO_FIT);
    Draw(fits, 15, 20);
    EXPECT_EQ(At(2, 2), 1);
    UnicodeSetFontData(2, nullptr, 0);
}

// A pass after the first draws only the lines in view from what the first laid out: at every
// scroll position, caret and selection it gives the pixels, height and link rectangles of a
// document drawn for the first time.
TEST_F(HTMLDocumentTest, LaterPassesDrawWhatAFreshLayoutDraws) {
    font.reset();
    font = std::make_unique<testsupport::BlockUnicodeFont>(true);  // lines also break between CJK units
    const std::u16string text =
        u"<BODY LEFTMARGIN=2 TOPMARGIN=3>aaa bbb ccc ddd<BR>eee <A HREF=\"u\">fff ggg \u4E00\u4E01\u4E02\u4E03"
        u"\u4E04\u4E05\u4E06\u4E07\u4E08 hhh</A> iii<P ALIGN=RIGHT>jj kk</P><CENTER>ll mm \u4E10\u4E11\u4E12\u4E13"
        u"\u4E14\u4E15\u4E16\u4E17\u4E18\u4E19\u4E1A nn oo</CENTER><BQ>pp qq rr ss tt</BQ>"
        u"<B>uu vv</B> ww\nxx \u4E05wwwwwwwwwwwwwwww yy zz \u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06\u4E07\u4E08\u4E09\u4E0A\u4E0B";
    const int w = 60, h = 120;
    const HTMLRect clip{3, 5, 50, 45};
    HTMLDocument kept(U(text), 0);
    std::vector<uint16_t> a(size_t(w) * h), b(size_t(w) * h);
    kept.Render(a.data(), w, h, &clip, 0, -1, -1, false);
    for (int scroll = 0; scroll < 420; scroll += 7)
        for (int caret : {-1, 0, 3, 4, 15, 16, 30, 47, 48, 70}) {
            const int selectionEnd = caret < 0 ? -1 : (caret * 3) % 71;
            std::fill(a.begin(), a.end(), uint16_t(0x1234));
            std::fill(b.begin(), b.end(), uint16_t(0x1234));
            HTMLDocument fresh(U(text), 0);
            const int hk = kept.Render(a.data(), w, h, &clip, scroll, caret, selectionEnd, false);
            const int hf = fresh.Render(b.data(), w, h, &clip, scroll, caret, selectionEnd, false);
            ASSERT_EQ(hk, hf) << scroll << " " << caret;
            ASSERT_EQ(a, b) << scroll << " " << caret << " " << selectionEnd;
            ASSERT_EQ(kept.anchorCount, fresh.anchorCount);
            for (int k = 0; k < kept.anchorCount; ++k) {
                const HTMLAnchor& ka = kept.anchors[size_t(k)];
                const HTMLAnchor& fa = fresh.anchors[size_t(k)];
                ASSERT_EQ(ka.y, fa.y);
                ASSERT_EQ(ka.rectCount, fa.rectCount) << scroll;
                for (int r = 0; r < ka.rectCount; ++r) {
                    EXPECT_EQ(ka.rects[r].left, fa.rects[r].left);
                    EXPECT_EQ(ka.rects[r].top, fa.rects[r].top);
                    EXPECT_EQ(ka.rects[r].right, fa.rects[r].right);
                    EXPECT_EQ(ka.rects[r].bottom, fa.rects[r].bottom);
                }
            }
        }
    // The pen before every character of an editable text of one run, found from the lines the
    // last pass laid out, is where a layout of its own puts it.
    const std::u16string editable =
        u"aaa bbb ccc\n\nddd \u4E05wwwwwwwwwwwwwwww e \u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06\u4E07\u4E08\u4E09 ff ";
    for (int32_t flags : {int32_t(HBF_PLAIN_TEXT), int32_t(HBF_PLAIN_TEXT | HBF_SINGLE_LINE)}) {
        HTMLDocument drawn(U(editable), flags);
        HTMLDocument alone(U(editable), flags);
        drawn.Render(a.data(), w, h, &clip, 11, -1, -1, false);
        for (int index = 0; index <= int(editable.size()) + 2; ++index) {
            int dx = 0, dy = 0, ax = 0, ay = 0;
            ASSERT_TRUE(drawn.PointOfIndex(index, &dx, &dy, clip, 11));
            ASSERT_TRUE(alone.PointOfIndex(index, &ax, &ay, clip, 11));
            EXPECT_EQ(dx, ax) << flags << " " << index;
            EXPECT_EQ(dy, ay) << flags << " " << index;
        }
    }

    // A run changed in place and announced is laid out again.
    kept.runs[0].text = u"zzzzzzzzzzzz zzzz";
    kept.Changed();
    HTMLDocument changed(U(text), 0);
    changed.runs[0].text = kept.runs[0].text;
    std::fill(a.begin(), a.end(), uint16_t(0));
    std::fill(b.begin(), b.end(), uint16_t(0));
    EXPECT_EQ(kept.Render(a.data(), w, h, &clip, 0, -1, -1, false), changed.Render(b.data(), w, h, &clip, 0, -1, -1, false));
    EXPECT_EQ(a, b);
}

TEST_F(HTMLDocumentTest, HostileInputGivesAClearResult) {
    // 10,000 nested elements: bounded depth, linear work.
    std::u16string deep;
    for (int i = 0; i < 10000; ++i) deep += u"<B>";
    deep += u"x";
    HTMLDocument d(U(deep), 0);
    EXPECT_EQ(d.runCount, 2000);
    EXPECT_LT(d.parseSteps, 20LL * (long long)deep.size());
    Draw(d, 100, 20);

    std::u16string divs;
    for (int i = 0; i < 10000; ++i) divs += u"<DIV ALIGN=RIGHT><A HREF=\"q\">";
    HTMLDocument dv(U(divs), 0);
    EXPECT_LT(dv.parseSteps, 20LL * (long long)divs.size());
    Draw(dv, 100, 20);

    // A 64 KB single word after a few short ones.
    std::u16string word = u"a b " + std::u16string(65536, u'w') + u" c";
    HTMLDocument w(U(word), 0);
    EXPECT_EQ(w.runCount, 1);
    EXPECT_LT(w.parseSteps, 3LL * (long long)word.size());
    EXPECT_EQ(Draw(w, 100, 100), 54);  // a b / the word / c
    HTMLDocument ellipsis(U(word), HBF_ELLIPSIS);
    EXPECT_EQ(Draw(ellipsis, 100, 100), 18);

    // Lone surrogates are units without glyphs: one pixel each.
    const std::u16string lone{char16_t(0xD800), u'a', char16_t(0xDC00), u'b'};
    HTMLDocument s(U(lone), 0);
    EXPECT_EQ(Draw(s, 40, 20), 18);
    EXPECT_EQ(At(1, 2), 1);
    EXPECT_EQ(At(7, 2), 1);

    // Unclosed quotes, a lone "<" and a stray backslash at the end.
    for (const char16_t* t : {u"\"<B>x", u"<", u"x\\", u"<A HREF=\"", u"<BODY TEXT=", u"</", u""}) {
        HTMLDocument e(U(t), 0);
        Draw(e, 30, 30);
        uint16_t address[256];
        e.HitTestLink(1, 1, address);
    }
    HTMLDocument empty(U(u""), 0);
    EXPECT_EQ(empty.Render(nullptr, 2, 2, nullptr, 0, -1, -1, false), 0);
}

} // namespace

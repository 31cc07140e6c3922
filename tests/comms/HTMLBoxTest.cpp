// The HTML box: its text rectangle and frame, scrolling in pixels, links, and the editing keys,
// selection and shared clipboard of an editable box.
//
// The font: every printable ASCII unit is a 4 x 2 block at x offset 0, y offset 2, so its
// advance is 4 + 1 = 5; the blank is 3 wide. The frame pieces are solid: corners 4 x 4, edges
// 4 pixels thick, a 8 x 8 centre; the scroll arrows (art 252) are 10 wide.
#include "comms/HTMLBox.h"

#include "comms/ChatScrollBar.h"
#include "gump/CThumbGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/BlockUnicodeFont.h"
#include "support/WindowFixture.h"

namespace {

constexpr uint16_t kCorner = 0x0421, kTop = 0x0842, kLeft = 0x0C63, kCentre = 0x6318, kRight = 0x1084,
                   kBottom = 0x14A5;

struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {}
    bool UsesColorKey() const override { return false; }
    bool IsChatFamilyGump() const override { return chatFamily; }
    void HandleButtonPress(int id) override { pressed.push_back(id); }
    void OnTab() override { ++tabs; }
    void OnRButtonUp(int x, int y) override { rightUps.push_back({x, y}); }
    void OnLButtonDown(int x, int y) override { downs.push_back({x, y}); }
    bool chatFamily = false;
    std::vector<int> pressed;
    int tabs = 0;
    std::vector<std::pair<int, int>> rightUps, downs;
};

std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
}
int RecordOpen(const char* address) {
    Opened().emplace_back(address);
    return 1;
}

const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

class HTMLBoxTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        MouseManager::startup();
        font = std::make_unique<testsupport::BlockUnicodeFont>();
        HTMLHistory::Reset();
        HTMLBox::clipboard.clear();
        HTMLBox::openWebPage = RecordOpen;
        Opened().clear();
        shiftKeyDown = ctrlKeyDown = altKeyDown = 0;
        for (int base : {3000, 3500}) {
            art.Solid(base + 0, 4, 4, kCorner);
            art.Solid(base + 1, 8, 4, kTop);
            art.Solid(base + 2, 4, 4, kCorner);
            art.Solid(base + 3, 4, 8, kLeft);
            art.Solid(base + 4, 8, 8, kCentre);
            art.Solid(base + 5, 4, 8, kRight);
            art.Solid(base + 6, 4, 4, kCorner);
            art.Solid(base + 7, 8, 4, kBottom);
            art.Solid(base + 8, 4, 4, kCorner);
        }
        // The scroll bar: arrows 10 x 10, a thumb 8 x 8, a track 10 wide.
        for (int a = 250; a <= 253; ++a) art.Solid(a, 10, 10, 0x7FFF);
        art.Solid(254, 8, 8, 0x03E0);
        art.Solid(256, 10, 10, 0x4210);
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
    }
    void TearDown() override {
        delete owner;
        HTMLBox::openWebPage = nullptr;
        HTMLBox::clipboard.clear();
        shiftKeyDown = 0;
        HTMLHistory::Reset();
        font.reset();
        MouseManager::shutdown();
        WindowFixture::TearDown();
    }
    // A box at 10, 20 in the owner, 100 x 60: with the frame its text rectangle is
    // {4, 4, 100 - 4 - 10, 56}.
    HTMLBox* Box(int32_t flags, const std::u16string& text, int w = 100, int h = 60, int tabFocus = 0) {
        auto* b = new HTMLBox(owner, 7, flags, tabFocus);
        b->SetRect(10, 20, w, h);
        b->SetText(U(text));
        return b;
    }
    static uint16_t At(const HTMLBox* b, int x, int y) {
        const BMP* bmp = b->frames[0].pBMP;
        return bmp->pixels()[size_t(y) * bmp->width + x];
    }
    static void Keys(HTMLBox* b, const std::u16string& typed) {
        for (char16_t c : typed) b->OnChar(int(c));
    }
    static void Key(HTMLBox* b, int code, bool shift = false) {
        shiftKeyDown = shift ? 1 : 0;
        b->OnChar(code);
        shiftKeyDown = 0;
    }

    Owner* owner = nullptr;
    std::unique_ptr<testsupport::BlockUnicodeFont> font;
};

TEST_F(HTMLBoxTest, TextRectangleAndFrameArtFollowTheFlags) {
    struct Case {
        int32_t flags;
        HTMLRect rect;
        int frameBase;
    };
    const Case cases[] = {
        {0x0, {4, 4, 86, 56}, 3500},
        {HBF_SINGLE_LINE, {4, 4, 86, 56}, 3000},
        {HBF_ALT_FRAME | HBF_READ_ONLY, {4, 4, 86, 56}, 3000},
        {HBF_NO_SCROLLBAR, {4, 4, 96, 56}, 3500},
        {HBF_NO_FRAME, {0, 0, 90, 60}, 3500},
        {HBF_NO_FRAME | HBF_NO_SCROLLBAR, {0, 0, 100, 60}, 3500},
    };
    for (const Case& c : cases) {
        HTMLBox* b = Box(c.flags, u"x");
        EXPECT_EQ(b->textRect.left, c.rect.left) << c.flags;
        EXPECT_EQ(b->textRect.top, c.rect.top) << c.flags;
        EXPECT_EQ(b->textRect.right, c.rect.right) << c.flags;
        EXPECT_EQ(b->textRect.bottom, c.rect.bottom) << c.flags;
        EXPECT_EQ(b->frameArt[0], c.frameBase) << c.flags;
        EXPECT_EQ(b->frameArt[8], c.frameBase + 8) << c.flags;
        EXPECT_EQ(b->x, 10);
        EXPECT_EQ(b->y, 20);
        EXPECT_EQ(b->caret, -1);
        EXPECT_EQ(b->parent, owner);
        EXPECT_EQ(b->scrollBar != nullptr, !(c.flags & HBF_NO_SCROLLBAR)) << c.flags;
        delete b;
    }
}

// The frame covers 0 .. 90 (the scroll bar's strip 90 .. 100 stays clear); the text "ab"
// starts at the text rectangle's corner 4, 4 with its rows at 4 + 2.
TEST_F(HTMLBoxTest, RedrawPaintsTheFrameThenTheDocument) {
    HTMLBox* b = Box(0, u"ab");
    EXPECT_EQ(At(b, 0, 0), kCorner);
    EXPECT_EQ(At(b, 86, 0), kCorner);    // the top-right corner ends the frame at 90
    EXPECT_EQ(At(b, 40, 0), kTop);
    EXPECT_EQ(At(b, 0, 30), kLeft);
    EXPECT_EQ(At(b, 89, 30), kRight);
    EXPECT_EQ(At(b, 40, 58), kBottom);
    EXPECT_EQ(At(b, 3, 59), kCorner);
    EXPECT_EQ(At(b, 50, 30), kCentre);
    EXPECT_EQ(At(b, 95, 30), 0);         // the scroll bar's strip
    EXPECT_EQ(At(b, 4, 6), 1);           // a
    EXPECT_EQ(At(b, 12, 7), 1);          // b's last column
    EXPECT_EQ(At(b, 13, 6), kCentre);
    EXPECT_EQ(At(b, 4, 5), kCentre);

    // A redraw paints the frame again under text that went away.
    b->document->runs[0].text = u"";
    b->document->Changed();
    b->Redraw();
    EXPECT_EQ(At(b, 4, 6), kCentre);

    // Highlighted rows invert the text rectangle only.
    b->highlighted = 1;
    b->Redraw();
    EXPECT_EQ(At(b, 50, 30), uint16_t(~kCentre & 0x7FFF));
    EXPECT_EQ(At(b, 0, 30), kLeft);
    delete b;

    // Without a frame the box is filled with the document's background.
    HTMLBox* plain = Box(HBF_NO_FRAME, u"<BODY BGCOLOR=BLUE>a");
    EXPECT_EQ(At(plain, 0, 0), 0x001F);
    EXPECT_EQ(At(plain, 89, 59), 0x001F);
    EXPECT_EQ(At(plain, 0, 2), 1);
    delete plain;
}

// Ten lines of 18 are 180 high; the text rectangle is 52, so the range is 128.
TEST_F(HTMLBoxTest, ScrollsInPixelsWithinTheRange) {
    std::u16string tenLines = u"a";
    for (int i = 0; i < 9; ++i) tenLines += u"<BR>a";
    HTMLBox* b = Box(HBF_READ_ONLY, tenLines);
    EXPECT_EQ(b->scrollRange, 128);
    EXPECT_EQ(b->scrollPos, 0);
    b->OnScrollStep(1, nullptr);
    EXPECT_EQ(b->scrollPos, 18);
    EXPECT_EQ(At(b, 4, 6), 1);         // the second line stands where the first stood
    b->OnScrollTrack(9, 128, nullptr);
    EXPECT_EQ(b->scrollPos, 9);
    EXPECT_EQ(At(b, 4, 6), kCentre);   // the first line's rows at 4 - 9 + 2 are cut off
    EXPECT_EQ(At(b, 4, 15), 1);        // the second line's at 4 + 18 - 9 + 2
    EXPECT_EQ(At(b, 4, 14), kCentre);
    b->OnScrollStep(0, nullptr);
    b->OnScrollStep(0, nullptr);
    EXPECT_EQ(b->scrollPos, 0);
    b->OnScrollTrack(50, 100, nullptr);
    EXPECT_EQ(b->scrollPos, 64);
    b->OnScrollTrack(150, 100, nullptr);
    EXPECT_EQ(b->scrollPos, 128);
    b->OnScrollTrack(10, 0, nullptr);  // no range: nothing
    EXPECT_EQ(b->scrollPos, 128);
    for (int i = 0; i < 10; ++i) b->OnScrollStep(1, nullptr);
    EXPECT_EQ(b->scrollPos, 128);
    // New text starts at the top.
    b->SetText(U(u"short"));
    EXPECT_EQ(b->scrollPos, 0);
    EXPECT_EQ(b->scrollRange, 1);      // shorter than the rectangle
    delete b;
}

// The bar stands along the right edge, 10 wide over the box's 60: arrows at 0 and 50, the
// thumb (8 high) on the track 10 .. 42. A press on the down arrow steps 18 pixels and the thumb
// shows 18 of 128 at 10 + 18 * 33 / 128 = 14; dragged to the track's end it scrolls to the end.
TEST_F(HTMLBoxTest, ItsScrollBarScrollsIt) {
    std::u16string tenLines = u"a";
    for (int i = 0; i < 9; ++i) tenLines += u"<BR>a";
    HTMLBox* b = Box(HBF_READ_ONLY, tenLines);
    ASSERT_NE(b->scrollBar, nullptr);
    EXPECT_EQ(b->scrollBar->x, 90);
    EXPECT_EQ(b->scrollBar->y, 0);
    EXPECT_EQ(b->scrollBar->height, 60);
    ASSERT_NE(b->scrollBar->thumb, nullptr);
    EXPECT_EQ(b->scrollBar->thumb->y, 10);
    auto tick = [](int x, int y) {
        MouseManager::OnMouseMove(x, y);
        MouseManager::Update();
    };
    // The box is at 10, 20 on the screen, so the down arrow covers 100 .. 110, 70 .. 80.
    tick(105, 75);
    MouseManager::OnLButtonDown(105, 75);
    MouseManager::OnLButtonUp(105, 75);
    EXPECT_EQ(b->scrollPos, 18);
    EXPECT_EQ(b->scrollBar->thumb->y, 14);
    // The thumb at 34 .. 42 on the screen, dragged 40 pixels down.
    tick(105, 37);
    MouseManager::OnLButtonDown(105, 37);
    tick(105, 77);
    MouseManager::OnLButtonUp(105, 77);
    EXPECT_EQ(b->scrollPos, 128);
    EXPECT_EQ(b->scrollBar->thumb->y, 42);
    // The frame leaves the bar's strip to the bar, which the box draws over its buffer.
    EXPECT_EQ(At(b, 95, 30), 0);
    delete b;
}

// "hello" at 4: its cells are 4, 9, 14, 19, 24 wide 5.
TEST_F(HTMLBoxTest, FirstClickClearsThePlaceholderThenPlacesTheCaret) {
    HTMLBox* b = Box(0, u"[Enter message subject here.]");
    b->OnLButtonDown(50, 10);
    EXPECT_EQ(b->EditableText(), u"");
    EXPECT_EQ(b->caret, 0);
    EXPECT_EQ(CGumpManager::focusGump, b);
    Keys(b, u"hello");
    EXPECT_EQ(b->EditableText(), u"hello");
    EXPECT_EQ(b->caret, 5);
    b->OnLButtonDown(11, 10);          // the second click keeps the text
    EXPECT_EQ(b->EditableText(), u"hello");
    EXPECT_EQ(b->caret, 1);
    EXPECT_EQ(b->selectionEnd, 1);
    // The caret column before e: x 9 from the line top 4 for 18 rows, inverted.
    EXPECT_EQ(At(b, 9, 4), uint16_t(~kCentre & 0x7FFF));
    EXPECT_EQ(At(b, 9, 21), uint16_t(~kCentre & 0x7FFF));
    EXPECT_EQ(At(b, 10, 4), kCentre);
    // A drag selects from the caret to the point: "el".
    b->OnDrag(20, 10);
    EXPECT_EQ(b->caret, 1);
    EXPECT_EQ(b->selectionEnd, 3);
    EXPECT_EQ(At(b, 9, 4), uint16_t(~kCentre & 0x7FFF));
    EXPECT_EQ(At(b, 18, 4), uint16_t(~kCentre & 0x7FFF));
    EXPECT_EQ(At(b, 19, 4), kCentre);
    Keys(b, u"X");                     // typing replaces the selection
    EXPECT_EQ(b->EditableText(), u"hXlo");
    EXPECT_EQ(b->caret, 2);
    delete b;

    // A read-only box keeps its text and takes no caret.
    HTMLBox* ro = Box(HBF_READ_ONLY, u"keep");
    ro->OnLButtonDown(11, 10);
    EXPECT_EQ(ro->EditableText(), u"keep");
    EXPECT_EQ(ro->caret, -1);
    Keys(ro, u"z");
    EXPECT_EQ(ro->EditableText(), u"keep");
    delete ro;
}

TEST_F(HTMLBoxTest, CaretKeysWithAndWithoutShift) {
    HTMLBox* b = Box(0, u"");
    b->OnLButtonDown(50, 10);
    Keys(b, u"abcdef");
    struct Step {
        int code;
        bool shift;
        int caret, selectionEnd;
    };
    // Without Shift, Left and Right move both ends, a selection with them, until the caret
    // meets an end of the text.
    const Step steps[] = {
        {HTMLBox::kKeyLeft, false, 5, 5},   {HTMLBox::kKeyLeft, true, 5, 4},  {HTMLBox::kKeyLeft, true, 5, 3},
        {HTMLBox::kKeyLeft, false, 4, 2},   {HTMLBox::kKeyRight, false, 5, 3}, {HTMLBox::kKeyRight, false, 6, 4},
        {HTMLBox::kKeyRight, false, 6, 6},  {HTMLBox::kKeyRight, false, 6, 6}, {HTMLBox::kKeyRight, true, 6, 6},
        {HTMLBox::kKeyHome, true, 6, 0},    {HTMLBox::kKeyLeft, true, 6, 0},  {HTMLBox::kKeyEnd, false, 6, 6},
        {HTMLBox::kKeyHome, false, 0, 0},   {HTMLBox::kKeyLeft, false, 0, 0}, {HTMLBox::kKeyEnd, true, 0, 6},
        {HTMLBox::kKeyRight, true, 0, 6},
        // A selection end at the text's end stays there while the caret moves right to it.
        {HTMLBox::kKeyRight, false, 1, 6},  {HTMLBox::kKeyHome, true, 1, 0},  {HTMLBox::kKeyLeft, false, 0, 0},
    };
    for (const Step& s : steps) {
        Key(b, s.code, s.shift);
        EXPECT_EQ(b->caret, s.caret) << s.code << " " << s.shift;
        EXPECT_EQ(b->selectionEnd, s.selectionEnd) << s.code << " " << s.shift;
    }
    // Shift with Ctrl down counts as no Shift.
    ctrlKeyDown = 1;
    Key(b, HTMLBox::kKeyLeft, true);
    ctrlKeyDown = 0;
    EXPECT_EQ(b->caret, 0);
    EXPECT_EQ(b->selectionEnd, 0);
    delete b;
}

// "aaa bbb ccc" in a text rectangle 40 wide ({4, 4, 44, ...}): aaa 4-19, the blank to 22, bbb
// 22-37; the blank at 37 breaks (37 + 3 + 15 reaches 44), so ccc (index 8) starts the second
// line at 4, y 22.
TEST_F(HTMLBoxTest, UpAndDownMoveByALine) {
    HTMLBox* b = Box(HBF_NO_SCROLLBAR, u"", 48, 80);
    ASSERT_EQ(b->textRect.right, 44);
    b->OnLButtonDown(10, 10);
    Keys(b, u"aaa bbb ccc");
    Key(b, HTMLBox::kKeyHome);
    Key(b, HTMLBox::kKeyDown);          // from 0 (x 4) to the first cell of the second line
    EXPECT_EQ(b->caret, 8);
    Key(b, HTMLBox::kKeyRight);
    Key(b, HTMLBox::kKeyUp);            // from 9 (x 9) to the cell at x 9 above: index 1
    EXPECT_EQ(b->caret, 1);
    EXPECT_EQ(b->selectionEnd, 1);
    Key(b, HTMLBox::kKeyUp);            // nothing above: the selection collapses
    EXPECT_EQ(b->caret, 1);
    Key(b, HTMLBox::kKeyDown, true);    // only the selection end moves
    EXPECT_EQ(b->caret, 1);
    EXPECT_EQ(b->selectionEnd, 9);
    delete b;

    HTMLBox* single = Box(HBF_SINGLE_LINE, u"");
    single->OnLButtonDown(10, 10);
    Keys(single, u"ab");
    Key(single, HTMLBox::kKeyUp);
    EXPECT_EQ(single->caret, 2);
    Key(single, 13);                    // Enter does nothing in a single-line box
    EXPECT_EQ(single->EditableText(), u"ab");
    delete single;
}

TEST_F(HTMLBoxTest, DeletingCuttingAndPastingShareOneClipboard) {
    HTMLBox* a = Box(0, u"");
    HTMLBox* b = Box(0, u"");
    a->OnLButtonDown(10, 10);
    Keys(a, u"hello world");
    // Select "world" and cut it with Shift+Delete.
    Key(a, HTMLBox::kKeyEnd);
    for (int i = 0; i < 5; ++i) Key(a, HTMLBox::kKeyLeft, true);
    Key(a, HTMLBox::kKeyDelete, true);
    EXPECT_EQ(a->EditableText(), u"hello ");
    EXPECT_EQ(HTMLBox::clipboard, u"world");
    EXPECT_EQ(a->caret, 6);
    // Paste it at the start with Shift+Insert, then into the other box.
    Key(a, HTMLBox::kKeyHome);
    Key(a, HTMLBox::kKeyInsert, true);
    EXPECT_EQ(a->EditableText(), u"worldhello ");
    EXPECT_EQ(a->caret, 5);
    Key(a, HTMLBox::kKeyInsert);        // Insert without Shift does nothing
    EXPECT_EQ(a->EditableText(), u"worldhello ");
    b->OnLButtonDown(10, 10);
    Key(b, HTMLBox::kKeyInsert, true);
    EXPECT_EQ(b->EditableText(), u"world");
    // Delete alone loses a selection; Delete without one removes the character at the caret.
    Key(b, HTMLBox::kKeyHome);
    Key(b, HTMLBox::kKeyRight, true);
    Key(b, HTMLBox::kKeyDelete);
    EXPECT_EQ(b->EditableText(), u"orld");
    EXPECT_EQ(HTMLBox::clipboard, u"world");
    Key(b, HTMLBox::kKeyDelete);
    EXPECT_EQ(b->EditableText(), u"rld");
    Key(b, HTMLBox::kKeyEnd);
    Key(b, HTMLBox::kKeyDelete);        // at the end: nothing
    EXPECT_EQ(b->EditableText(), u"rld");
    // Backspace removes the character before the caret, or the selection.
    Key(b, 8);
    EXPECT_EQ(b->EditableText(), u"rl");
    EXPECT_EQ(b->caret, 2);
    Key(b, HTMLBox::kKeyHome, true);
    Key(b, 8);
    EXPECT_EQ(b->EditableText(), u"");
    EXPECT_EQ(b->caret, 0);
    Key(b, 8);                          // nothing left: nothing happens
    EXPECT_EQ(b->caret, 0);
    delete a;
    delete b;
}

TEST_F(HTMLBoxTest, TabEnterEscapeAndCharactersTheFontLacks) {
    HTMLBox* b = Box(0, u"");
    b->OnLButtonDown(10, 10);
    Keys(b, u"a\tb\rc");
    EXPECT_EQ(b->EditableText(), u"a    b\nc");
    Keys(b, std::u16string(1, char16_t(0x4E00)));  // no glyph in this font
    EXPECT_EQ(b->EditableText(), u"a    b\nc");
    Keys(b, u" ");
    EXPECT_EQ(b->EditableText(), u"a    b\nc ");
    Key(b, 27);
    EXPECT_EQ(b->caret, -1);
    EXPECT_EQ(b->selectionEnd, -1);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    Keys(b, u"z");                      // no caret: nothing
    EXPECT_EQ(b->EditableText(), u"a    b\nc ");
    delete b;

    HTMLBox* tabbing = Box(0, u"", 100, 60, 1);
    tabbing->OnLButtonDown(10, 10);
    Key(tabbing, 9);
    EXPECT_EQ(tabbing->EditableText(), u"");
    EXPECT_EQ(owner->tabs, 1);
    delete tabbing;
}

TEST_F(HTMLBoxTest, LengthLimitsRefuseInsertion) {
    HTMLBox* b = Box(HBF_SINGLE_LINE, u"");
    b->OnLButtonDown(10, 10);
    Keys(b, std::u16string(100, u'q'));
    EXPECT_EQ(b->TextLength(), 100);
    Keys(b, u"r");                      // 100 accepts one more
    EXPECT_EQ(b->TextLength(), 101);
    Keys(b, u"s");                      // 101 refuses
    EXPECT_EQ(b->TextLength(), 101);
    delete b;

    HTMLBox* big = Box(HBF_PLAIN_TEXT, std::u16string(30001, u'w'));
    big->caret = big->selectionEnd = 5;
    Keys(big, u"x");
    EXPECT_EQ(big->TextLength(), 30001);
    delete big;
}

// Each Enter adds a line of 18; the text rectangle shows 52 pixels. With the caret on the
// fourth line (top 4 + 54) its bottom 76 passes 56 by 20, so the box scrolls by 20.
TEST_F(HTMLBoxTest, TypingScrollsTheCaretIntoView) {
    HTMLBox* b = Box(0, u"");
    b->OnLButtonDown(10, 10);
    Keys(b, u"a\rb\rc");
    EXPECT_EQ(b->scrollPos, 2);         // the third line's bottom 58 passes 56 by 2
    Keys(b, u"\rd");
    EXPECT_EQ(b->scrollPos, 20);
    EXPECT_EQ(b->scrollRange, 20);
    Key(b, HTMLBox::kKeyHome);          // back to the top line: scrolled up by the difference
    EXPECT_EQ(b->scrollPos, 0);
    delete b;
}

// "x " then the link "ab" at 4 + 8 .. 4 + 18 on the first line.
TEST_F(HTMLBoxTest, LinksOpenInTheBrowserOrScrollToTheirAnchor) {
    HTMLBox* b = Box(HBF_READ_ONLY, u"x <A HREF=\"http://norvane.invalid/a\">ab</A> y");
    b->OnLButtonUp(14, 10);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], "http://norvane.invalid/a");
    EXPECT_EQ(At(b, 12, 6), 0x7C00);    // drawn in the visited colour at once
    b->OnLButtonUp(24, 10);             // beside the link: nothing
    EXPECT_EQ(Opened().size(), 1u);
    delete b;

    // Links are not followed in plain or link-less boxes.
    HTMLBox* none = Box(HBF_READ_ONLY | HBF_NO_LINKS, u"<A HREF=\"http://x.invalid\">ab</A>");
    none->OnLButtonUp(5, 10);
    EXPECT_EQ(Opened().size(), 1u);
    delete none;

    // A "#name" link above the view scrolls back up to it: the anchor's line is the second
    // (y 4 + 18 = 22 as drawn while scrolled, document y 22).
    std::u16string page = u"top<BR><A NAME=\"here\">here</A>";
    for (int i = 0; i < 10; ++i) page += u"<BR>line";
    page += u"<BR><A HREF=\"#here\">back</A>";
    HTMLBox* s = Box(HBF_READ_ONLY, page);
    s->OnScrollTrack(1, 1, nullptr);    // to the bottom: the link is on the last line
    ASSERT_EQ(s->scrollPos, s->scrollRange);
    const int linkY = 4 + 12 * 18 - s->scrollPos + 5;
    s->OnLButtonUp(6, linkY);
    EXPECT_EQ(s->scrollPos, 22);
    EXPECT_TRUE(Opened().size() == 1u);
    delete s;
}

TEST_F(HTMLBoxTest, OwnerHearsRightClicksAndNotifyingPresses) {
    HTMLBox* b = Box(HBF_READ_ONLY | HBF_CLICK_NOTIFIES, u"row");
    b->OnLButtonDown(20, 10);
    ASSERT_EQ(owner->pressed.size(), 1u);
    EXPECT_EQ(owner->pressed[0], 7);
    EXPECT_EQ(owner->pressedButtonId, 7);
    b->OnLButtonDown(1, 1);              // on the frame: not in the text rectangle
    EXPECT_EQ(owner->pressed.size(), 1u);
    EXPECT_TRUE(owner->downs.empty());   // not a chat-family owner
    b->OnRButtonUp(3, 4);
    ASSERT_EQ(owner->rightUps.size(), 1u);
    EXPECT_EQ(owner->rightUps[0], std::make_pair(13, 24));
    owner->chatFamily = true;
    b->OnLButtonDown(20, 10);
    ASSERT_EQ(owner->downs.size(), 1u);
    EXPECT_EQ(owner->downs[0], std::make_pair(30, 30));
    delete b;
}


// Bad input reaches the box as pages and mail do: a clear result each time, never a crash.
TEST_F(HTMLBoxTest, HostileTextGivesAClearResult) {
    // A 64 KB single word is shown and scrolls; past 30,000 units nothing more is typed, but
    // the text can still be cut down.
    HTMLBox* word = Box(HBF_PLAIN_TEXT, std::u16string(65536, u'w'));
    word->caret = word->selectionEnd = 10;
    Keys(word, u"x");
    EXPECT_EQ(word->TextLength(), 65536);
    Key(word, 8);
    EXPECT_EQ(word->TextLength(), 65535);
    EXPECT_EQ(word->caret, 9);
    Key(word, HTMLBox::kKeyEnd);
    EXPECT_EQ(word->caret, 65535);
    delete word;

    // 10,000 nested elements: the page is shown and its end reached by the bar's steps.
    std::u16string deep;
    for (int i = 0; i < 10000; ++i) deep += u"<B><A HREF=\"u\">";
    HTMLBox* nested = Box(HBF_READ_ONLY, deep + u"x");
    EXPECT_GE(nested->scrollRange, 1);
    nested->OnScrollStep(1, nullptr);
    nested->OnLButtonUp(5, 10);
    delete nested;

    // An A tag without a value links nowhere; an address beyond 8 bits is not opened.
    HTMLBox* bare = Box(HBF_READ_ONLY, u"<A HREF>ab</A>");
    ASSERT_EQ(bare->document->anchorCount, 1);
    bare->OnLButtonUp(6, 10);
    HTMLBox* wide = Box(HBF_READ_ONLY, u"<A HREF=\"http://n\u0167rvane.invalid/\">cd</A>");
    wide->OnLButtonUp(6, 10);
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(wide->document->anchors[0].visited, 1);
    delete bare;
    delete wide;

    // Lone surrogates are code units like any other: the caret passes them and Delete removes
    // them; typed, a unit the font has no glyph for is refused.
    const std::u16string lone{char16_t(0xD800), u'a', char16_t(0xDC00)};
    HTMLBox* s = Box(HBF_PLAIN_TEXT, lone);
    s->caret = s->selectionEnd = 0;
    Key(s, HTMLBox::kKeyRight);
    Key(s, HTMLBox::kKeyRight);
    EXPECT_EQ(s->caret, 2);
    Key(s, HTMLBox::kKeyDelete);
    EXPECT_EQ(s->EditableText(), (std::u16string{char16_t(0xD800), u'a'}));
    Keys(s, std::u16string(1, char16_t(0xDBFF)));
    EXPECT_EQ(s->TextLength(), 2);
    delete s;
}

} // namespace

// The text-box engine: line heights when wrapping, bottom anchoring, the scroll range and
// position as lines come and go, hover inversion, reported clicks, and the one-line editor.
// The font: every printable character is a 4 x 2 block at rows 2-3 of its line, 5 pixels
// wide with its gap; a blank is 6 (the chat blank width).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/ChatTextBox.h"
#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/GumpInputFixture.h"
#include "support/Utf16Text.h"

namespace {

using nvtest::FromU16;
using nvtest::U16;

struct Window : ChatControl {
    Window() : ChatControl(0, 0, nullptr, nullptr, 0, 400, 400) {}
    void OnScrollChanged(int position, int range, int senderId) override {
        changes.push_back({position, range});
        lastId = senderId;
    }
    bool OnLineEntered(const uint16_t* text, ChatControl*) override {
        entered.push_back(FromU16(text));
        return accept;
    }
    void OnLineClicked(const uint16_t* text, ChatControl* sender) override {
        clicked.push_back(FromU16(text));
        clickSender = sender;
    }
    std::vector<std::pair<int, int>> changes;
    int lastId = -1;
    bool accept = true;
    std::vector<std::u16string> entered, clicked;
    ChatControl* clickSender = nullptr;
};

constexpr uint16_t kBack = 0x0005, kInk = 0x7C00;

class TextBox : public nvtest::ChatFamilyTest {
protected:
    void SetUp() override {
        ChatFamilyTest::SetUp();
        CApp::chatAntiAlias = 0;
        UnicodeSetFontData(1, font.data(), int32_t(font.size()));
        UnicodeSetFont(1);
        UnicodeSetSpaceWidth(3);
        window = new Window;
        CGumpManager::AddGump(window, nullptr);
    }
    void TearDown() override {
        ChatFamilyTest::TearDown();
        UnicodeSetFontData(1, nullptr, 0);
    }
    ChatTextBox* Make(int wrap, int selectable, int maxLines, int w, int h, int background = kBack) {
        auto* b = new ChatTextBox(window, wrap, selectable, maxLines, 7, background);
        b->SetRect(0, 0, w, h);
        return b;
    }
    static void Add(ChatTextBox* b, const std::u16string& s) { b->AddLine(U16(s).data(), kInk, 0x03E0, -1, -1, nullptr); }
    static uint16_t At(ChatTextBox* b, int x, int y) {
        const BMP* bmp = b->frames[0].pBMP;
        return bmp->pixels()[size_t(y) * bmp->width + x];
    }
    Window* window = nullptr;
};

TEST_F(TextBox, WrappedLineHeights) {
    // A box 64 wide wraps at 60: "aaaa bbbb" is 46 pixels and the next word would pass 60.
    struct Case {
        std::u16string text;
        int wrapped, oneRow;
    } cases[] = {
        {u"a", 18, 18},
        {u"aaaa bbbb cccc dddd", 36, 18},
        {u"aaaaaaaaaaaaa", 36, 18},  // 13 characters, 65 pixels: 12 fit
        {u"aaaaaaaaaaaa", 18, 18},   // 60 pixels exactly
        {u"aaaa bbbb cccc dddd eeee ffff gggg", 72, 18},
        {u"", 18, 18},
    };
    for (const Case& c : cases) {
        ChatTextBox* w = Make(1, 0, 10, 64, 100);
        ChatTextBox* o = Make(0, 0, 10, 64, 100);
        Add(w, c.text);
        Add(o, c.text);
        EXPECT_EQ(w->newest->height, c.wrapped) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(o->newest->height, c.oneRow);
        EXPECT_EQ(w->scrollRange, c.wrapped - 100);
        delete w;
        delete o;
    }
    // The font settings of the caller come back after measuring and drawing.
    EXPECT_EQ(UnicodeGetFont(), 1);
    EXPECT_EQ(UnicodeGetSpaceWidth(), 3);
}

TEST_F(TextBox, LinesAreAnchoredAtTheBottom) {
    ChatTextBox* b = Make(1, 0, 10, 64, 100);
    EXPECT_EQ(b->scrollRange, -100);
    EXPECT_EQ(b->scrollPos, -100);
    Add(b, u"a");
    EXPECT_EQ(b->scrollRange, -82);
    EXPECT_EQ(b->scrollPos, -82);
    // The newest line's top is 100 - 18 = 82; its ink at rows 84 and 85 from x 2.
    EXPECT_EQ(At(b, 2, 84), kInk);
    EXPECT_EQ(At(b, 5, 85), kInk);
    EXPECT_EQ(At(b, 6, 84), kBack);
    EXPECT_EQ(At(b, 2, 83), kBack);
    EXPECT_EQ(At(b, 1, 84), kBack);
    Add(b, u"aaaa bbbb cccc");  // two rows: top 64, the older line moves up to 46
    EXPECT_EQ(At(b, 2, 66), kInk);
    EXPECT_EQ(At(b, 2, 84), kInk);  // "cccc" on the second row
    EXPECT_EQ(At(b, 30, 84), kBack);
    EXPECT_EQ(At(b, 30, 66), kInk);  // "bbbb" on the first
    EXPECT_EQ(At(b, 2, 48), kInk);  // "a"
    EXPECT_EQ(At(b, 2, 30), kBack);
    EXPECT_EQ(window->changes.back(), std::make_pair(-46, -46));
    EXPECT_EQ(window->lastId, 7);
    // 565 displays get the background converted.
    CApp::use565 = 1;
    auto* red = Make(0, 0, 4, 10, 10, 0x7C00);
    EXPECT_EQ(At(red, 0, 0), 0xF800);
    CApp::use565 = 0;
}

TEST_F(TextBox, ScrollRangeAndPosition) {
    ChatTextBox* b = Make(0, 0, 100, 64, 100);
    for (int i = 0; i < 10; ++i) Add(b, u"a");
    EXPECT_EQ(b->scrollRange, 80);
    EXPECT_EQ(b->scrollPos, 80);
    b->ScrollTo(0);  // the oldest line at the top: its ink at row 2
    EXPECT_EQ(At(b, 2, 2), kInk);
    EXPECT_EQ(At(b, 2, 1), kBack);
    const size_t told = window->changes.size();
    b->ScrollStep(0);  // already at the top: no change, nobody told
    EXPECT_EQ(b->scrollPos, 0);
    EXPECT_EQ(window->changes.size(), told);
    b->ScrollStep(1);
    EXPECT_EQ(b->scrollPos, 18);
    EXPECT_EQ(window->changes.back(), std::make_pair(18, 80));
    for (int i = 0; i < 6; ++i) b->ScrollStep(1);
    EXPECT_EQ(b->scrollPos, 80);
    b->ScrollToFraction(1, 2);
    EXPECT_EQ(b->scrollPos, 40);
    EXPECT_EQ(window->changes.size(), told + 5);  // the fraction came from the bar: not told back
    b->ScrollToFraction(1, 0);
    EXPECT_EQ(b->scrollPos, 40);

    // Scrolled up, a new line leaves the view where it is; at the bottom, the view follows.
    Add(b, u"b");
    EXPECT_EQ(b->scrollPos, 40);
    EXPECT_EQ(b->scrollRange, 98);
    b->ScrollTo(98);
    Add(b, u"c");
    EXPECT_EQ(b->scrollPos, 116);
    EXPECT_EQ(b->scrollRange, 116);
    // While the lines fit the box there is nowhere to scroll.
    ChatTextBox* few = Make(0, 0, 100, 64, 100);
    Add(few, u"a");
    few->ScrollStep(1);
    few->ScrollStep(0);
    EXPECT_EQ(few->scrollPos, -82);
    few->ScrollTo(0);  // the lines from the top of the box, as a menu shows them
    EXPECT_EQ(few->scrollPos, 0);
    EXPECT_EQ(At(few, 2, 2), kInk);
    few->ScrollTo(-500);
    EXPECT_EQ(few->scrollPos, -82);
    few->ScrollTo(500);
    EXPECT_EQ(few->scrollPos, 0);
}

TEST_F(TextBox, TheHundredAndFirstLineDropsTheOldest) {
    ChatTextBox* b = Make(0, 0, 100, 64, 100);
    for (int i = 0; i < 100; ++i) Add(b, u"line" + std::u16string(1, char16_t('0' + i % 10)));
    EXPECT_EQ(b->lineCount, 100);
    EXPECT_EQ(b->scrollRange, 1700);
    b->ScrollTo(500);
    TextBoxLine* second = b->oldest->newer;
    Add(b, u"new");
    EXPECT_EQ(b->lineCount, 100);
    EXPECT_EQ(b->oldest, second);
    EXPECT_EQ(b->scrollRange, 1700);
    EXPECT_EQ(b->scrollPos, 482);
    // At the bottom the view keeps following.
    b->ScrollTo(1700);
    Add(b, u"newer");
    EXPECT_EQ(b->scrollPos, 1700);
    EXPECT_EQ(FromU16(b->newest->Text()), u"newer");
    // Scrolled to the top, the position stays at 0.
    b->ScrollTo(0);
    Add(b, u"newest");
    EXPECT_EQ(b->scrollPos, 0);
}

TEST_F(TextBox, RemoveUpdateAndClear) {
    ChatTextBox* b = Make(0, 0, 10, 64, 100);
    Add(b, u"one");
    Add(b, u"two");
    Add(b, u"one");
    b->RemoveLine(U16(u"three").data());
    EXPECT_EQ(b->lineCount, 3);
    b->UpdateLine(U16(u"one").data(), 0x001F, 0x0010, 0, 1);
    EXPECT_EQ(b->oldest->colour, 0x001F);  // the oldest of the two
    EXPECT_EQ(b->newest->colour, kInk);
    EXPECT_EQ(b->lineCount, 3);
    b->UpdateLine(U16(u"four").data(), 0x001F, 0x0010, -1, -1);
    EXPECT_EQ(b->lineCount, 4);
    EXPECT_EQ(FromU16(b->newest->Text()), u"four");
    b->RemoveLine(U16(u"one").data());
    EXPECT_EQ(b->lineCount, 3);
    EXPECT_EQ(FromU16(b->oldest->Text()), u"two");
    EXPECT_EQ(b->scrollRange, 3 * 18 - 100);
    EXPECT_EQ(b->scrollPos, b->scrollRange);
    b->Clear();
    EXPECT_EQ(b->lineCount, 0);
    EXPECT_EQ(b->newest, nullptr);
    EXPECT_EQ(b->scrollRange, -100);
    EXPECT_EQ(b->scrollPos, 0);
}

TEST_F(TextBox, MarkedCharactersAndBackgroundArt) {
    art.Solid(300, 4, 4, 0x1234);
    ChatTextBox* b = Make(0, 0, 10, 64, 40, -300);
    b->AddLine(U16(u"abc").data(), kInk, 0x03E0, 1, 1, "enu");
    EXPECT_STREQ(b->newest->languageCode, "enu");
    // The line's top is 22: "a" in the text colour, "b" marked, "c" in the text colour again.
    EXPECT_EQ(At(b, 2, 24), kInk);
    EXPECT_EQ(At(b, 7, 24), 0x03E0);
    EXPECT_EQ(At(b, 12, 24), kInk);
    EXPECT_EQ(At(b, 40, 5), 0x1234);
    // A missing art makes the background black.
    ChatTextBox* missing = Make(0, 0, 10, 20, 20, -301);
    EXPECT_EQ(missing->background, 0);
    EXPECT_EQ(At(missing, 10, 10), 0);
}

TEST_F(TextBox, HoverInvertsExactlyTheRowsOfTheLineUnderThePointer) {
    ChatTextBox* b = Make(0, 1, 10, 64, 100);
    Add(b, u"a");  // top 46
    Add(b, u"b");  // top 64
    Add(b, u"c");  // top 82
    MouseManager::OnMouseMove(30, 70);
    MouseManager::Update();
    EXPECT_EQ(b->GetLineUnderMouse(), b->newest->older);
    const uint16_t inverted = uint16_t(~kBack & 0x7FFF);
    EXPECT_EQ(At(b, 30, 63), kBack);
    EXPECT_EQ(At(b, 30, 64), inverted);
    EXPECT_EQ(At(b, 30, 81), inverted);
    EXPECT_EQ(At(b, 30, 82), kBack);
    EXPECT_EQ(At(b, 2, 66), uint16_t(~kInk & 0x7FFF));
    EXPECT_EQ(At(b, 1, 70), kBack);   // outside the clip
    EXPECT_EQ(At(b, 62, 70), kBack);
    EXPECT_EQ(At(b, 61, 70), inverted);
    // A click reports the line under the pointer.
    MouseManager::OnLButtonDown(30, 70);
    MouseManager::OnLButtonUp(30, 70);
    ASSERT_EQ(window->clicked.size(), 1u);
    EXPECT_EQ(window->clicked[0], u"b");
    EXPECT_EQ(window->clickSender, b);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    // Above the oldest line nothing is under the pointer; leaving the box clears the hover.
    MouseManager::OnMouseMove(30, 20);
    MouseManager::Update();
    EXPECT_EQ(b->GetLineUnderMouse(), nullptr);
    EXPECT_EQ(At(b, 30, 70), kBack);
    MouseManager::OnMouseMove(30, 70);
    MouseManager::Update();
    MouseManager::OnMouseMove(300, 300);
    MouseManager::Update();
    EXPECT_EQ(At(b, 30, 70), kBack);
}

TEST_F(TextBox, TheEditorTypesMovesAndDeletes) {
    ChatTextBox* b = Make(1, 0, 10, 64, 40);
    Add(b, u"");
    b->ShowCaret();
    EXPECT_EQ(b->caret, 0);
    for (int c : {int('a'), int('b'), int('c'), 0xE025, 0xE025, int('x')}) b->OnChar(c);
    EXPECT_EQ(FromU16(b->GetInputText()), u"axbc");
    EXPECT_EQ(b->caret, 2);
    b->OnChar(8);
    EXPECT_EQ(FromU16(b->GetInputText()), u"abc");
    EXPECT_EQ(b->caret, 1);
    b->OnChar(0xE024);  // Home
    b->OnChar(8);       // nothing left of the caret
    EXPECT_EQ(FromU16(b->GetInputText()), u"abc");
    b->OnChar(0xE02E);  // Delete
    EXPECT_EQ(FromU16(b->GetInputText()), u"bc");
    b->OnChar(0xE023);  // End
    EXPECT_EQ(b->caret, 2);
    b->OnChar(0xE027);  // Right at the end: stays
    EXPECT_EQ(b->caret, 2);
    b->OnChar(0xE026);  // Up: to the start
    EXPECT_EQ(b->caret, 0);
    b->OnChar(0xE028);  // Down: to the end
    EXPECT_EQ(b->caret, 2);
    b->OnChar(9);       // Tab: nothing
    b->OnChar(0x4E00);  // no glyph in the font: refused
    b->OnChar(0xE070);  // a key without a character
    EXPECT_EQ(FromU16(b->GetInputText()), u"bc");
    b->OnChar(' ');
    EXPECT_EQ(FromU16(b->GetInputText()), u"bc ");
    EXPECT_EQ(b->GetInputWidth(), 5 + 5 + 6 + 4);
    // The caret after "bc " at x 2 + 16, on the line's top row 22 (ink of "_" at rows 24-25).
    EXPECT_EQ(At(b, 18, 24), 0x7FFF);
    EXPECT_EQ(At(b, 17, 24), kBack);
    // Typing until the line wraps re-measures it.
    for (int i = 0; i < 12; ++i) b->OnChar('d');
    EXPECT_EQ(b->GetInputHeight(), 36);
    EXPECT_EQ(b->scrollRange, 36 - 40);
    EXPECT_EQ(b->scrollPos, b->scrollRange);
}

TEST_F(TextBox, EnterAsksTheParentAndStartsANewLine) {
    ChatTextBox* b = Make(1, 0, 10, 64, 40);
    b->AddLine(U16(u"").data(), 0x7FFF, 0x03E0, -1, -1, "deu");
    b->ShowCaret();
    for (int c : {'h', 'i'}) b->OnChar(c);
    window->accept = false;
    b->OnChar(13);
    EXPECT_EQ(window->entered, (std::vector<std::u16string>{u"hi"}));
    EXPECT_EQ(FromU16(b->GetInputText()), u"hi");  // refused: text and caret kept
    EXPECT_EQ(b->caret, 2);
    EXPECT_EQ(b->lineCount, 1);
    window->accept = true;
    b->OnChar(13);
    EXPECT_EQ(b->lineCount, 2);
    EXPECT_EQ(FromU16(b->GetInputText()), u"");
    EXPECT_EQ(FromU16(b->newest->older->Text()), u"hi");  // the entered line stays above
    EXPECT_EQ(b->newest->colour, 0x7FFF);
    EXPECT_EQ(b->newest->markColour, 0x03E0);
    EXPECT_STREQ(b->newest->languageCode, "");
    EXPECT_EQ(b->caret, 0);
    EXPECT_EQ(b->GetInputWidth(), 0);
    // A pasted text ending in '$' is sent without it; one without stays in the line.
    b->SetInputText(U16(u"go$").data());
    EXPECT_EQ(window->entered.back(), u"go");
    EXPECT_EQ(FromU16(b->GetInputText()), u"");
    b->SetInputText(U16(u"ab").data());
    b->AppendInputText(U16(u"cd").data());
    EXPECT_EQ(FromU16(b->GetInputText()), u"abcd");
    EXPECT_EQ(b->caret, 4);
    b->AppendInputText(U16(u"e$").data());
    EXPECT_EQ(window->entered.back(), u"abcde");
    // Escape gives up the keyboard focus, which hides the caret.
    CGumpManager::SetFocus(b);
    b->OnChar(27);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    EXPECT_EQ(b->caret, -1);
}

TEST_F(TextBox, TheCaretStaysInsideTheInputLine) {
    ChatTextBox* b = Make(1, 0, 10, 64, 40);
    Add(b, u"ab");
    Add(b, u"abcdef");
    b->ShowCaret();
    EXPECT_EQ(b->caret, 6);
    // The input line removed: the older line is the input now, the caret at its end.
    b->RemoveLine(U16(u"abcdef").data());
    EXPECT_EQ(b->caret, 2);
    b->OnChar('x');
    EXPECT_EQ(FromU16(b->GetInputText()), u"abx");
    b->Clear();
    EXPECT_EQ(b->caret, 0);
    b->OnChar('y');
    EXPECT_EQ(FromU16(b->GetInputText()), u"y");
    EXPECT_EQ(b->caret, 1);
}

TEST_F(TextBox, InputStopsAt1023Characters) {
    ChatTextBox* b = Make(1, 0, 4, 64, 40);
    Add(b, u"");
    b->ShowCaret();
    for (int i = 0; i < 1030; ++i) b->OnChar('a');
    EXPECT_EQ(int(FromU16(b->GetInputText()).size()), 1023);
    EXPECT_EQ(b->caret, 1023);
    b->OnChar(0xE024);
    b->OnChar('b');
    EXPECT_EQ(FromU16(b->GetInputText())[0], u'a');
    std::u16string longer(1500, u'c');
    b->SetInputText(U16(longer).data());
    EXPECT_EQ(int(FromU16(b->GetInputText()).size()), 1023);
}

TEST_F(TextBox, TranslatedLines) {
    ChatTextBox* b = Make(0, 0, 10, 200, 40);
    LanguageTranslationServer::setUserLanguageCode("fra");
    AddTranslatedLine(b, U16(u"Ann").data(), U16(u"salut").data());
    EXPECT_EQ(FromU16(b->newest->Text()), u"Ann: salut");
    EXPECT_EQ(b->newest->colour, CApp::chatColorText);
    EXPECT_EQ(b->newest->markStart, -1);
    EXPECT_STREQ(b->newest->languageCode, "fra");
    AddTranslatedLine(b, nullptr, U16(u"plain").data());
    EXPECT_EQ(FromU16(b->newest->Text()), u"plain");
    AddTranslatedLine(b, nullptr, U16(u"").data());
    AddTranslatedLine(nullptr, nullptr, U16(u"x").data());
    EXPECT_EQ(b->lineCount, 2);
}

}  // namespace

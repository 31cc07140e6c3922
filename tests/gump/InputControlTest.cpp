// The 8-bit input field: the length limits, the cursor and the view's scrolling, number and
// masked fields, the character filters, the fit tests, what reaches the owner, focus by click,
// pasting from the clipboard, and the click scheme (single, double, held, drag start).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/ClickSequence.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "tools/datagen/lib/FontWriter.h"

namespace {

// Font 1: every character a block 6 pixels wide, the asterisk 4.
int blockWidth(int ch) { return ch == '*' ? 4 : 6; }

// Stands in for the window that owns the fields. Its overrides append a word to calls in the order
// they arrive, so a test can compare the whole sequence. Accepted edits add "Changed" too, which
// is why tests that type first clear calls before they look at clicks or keys.
struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 300, 200) {}
    void OnTab() override { calls.push_back("Tab"); }
    void OnEnter() override { calls.push_back("Enter"); }
    void OnEscape() override { calls.push_back("Escape"); }
    void OnChildChanged(CGump*) override { calls.push_back("Changed"); }
    void OnFieldClick(CGump*) override { calls.push_back("Click"); }
    void OnFieldDoubleClick(CGump*) override { calls.push_back("Double"); }
    void OnFieldListRequest(CGump*) override { calls.push_back("List"); }
    std::vector<std::string> calls;
};

// Fonts, the hue table, the managers and the screen size are global, so SetUp builds them for each
// test and TearDown undoes the font, hue and manager state.
class InputControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fields here draw with font 1, so the other slots stay empty. Fixed widths let a test
        // work out positions by hand: n unmasked characters take 6n pixels.
        std::vector<datagen::FontSlot> slots(25);
        slots[1] = datagen::MakeBlockFont(10, 2, 0x7FFF, blockWidth);
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        // The cursor's hue 902 (entry 901) in one colour.
        std::fill_n(HueManager::hueTable[901].colors, 32, uint16_t(0x7C00));
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        MouseManager::startup();
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
    }
    void TearDown() override {
        // The hue entry outlives the fixture, so it is zeroed by hand. The managers then stop in
        // the reverse of their start order, and the fonts go last, after the gumps that draw with
        // them.
        std::fill_n(HueManager::hueTable[901].colors, 32, uint16_t(0));
        MouseManager::shutdown();
        CGumpManager::shutdown();
        FontManager::clearFonts();
    }
    // maxLength has two meanings: a character count for text fields, but the largest accepted
    // value for kInputNumber, as in field(100, kInputNumber, 100).
    CInputControlGump* field(int w, int mode = kInputText, int maxLength = 183) {
        auto* f = new CInputControlGump(10, 10, owner, w, 20, mode, maxLength, 1, 0, 1, 0, 0);
        CGumpManager::AddGump(f, owner);
        return f;
    }
    // Going through unsigned char keeps codes above 127 positive. Cursor keys such as 0xE025 do
    // not fit in a char, so tests pass them to OnChar directly.
    static void type(CInputControlGump* f, const std::string& s) {
        for (unsigned char c : s) f->OnChar(c);
    }
    // Whether column x of the field's bitmap holds any ink.
    static bool inked(CInputControlGump* f, int x) {
        // Letters and the cursor count alike as ink, so a test for the cursor must pick columns
        // beyond the text. x must be below the bitmap's width, as nothing here checks it.
        const BMP* b = f->frames[0].pBMP;
        for (int y = 0; y < b->height; ++y)
            if (b->pixels()[size_t(y) * b->width + x]) return true;
        return false;
    }
    Owner* owner = nullptr;
};

TEST_F(InputControlTest, TypingStopsAtTheLimits) {
    CInputControlGump* f = field(2000, kInputText, 5);
    type(f, "abcdefg");
    EXPECT_STREQ(f->text, "abcde");
    EXPECT_EQ(f->cursor, 5);
    CInputControlGump* big = field(2000, kInputText, 400);
    EXPECT_EQ(big->maxLength, 183);
    type(big, std::string(200, 'x'));
    EXPECT_EQ(big->TextLength(), 183);
    EXPECT_EQ(owner->calls.size(), 5u + 183u) << "one change per accepted character";
}

TEST_F(InputControlTest, CursorKeysEditAtTheCursor) {
    CInputControlGump* f = field(2000);
    type(f, "abcd");
    // The low byte is the Windows virtual-key code. Two steps left take the cursor from 4 to 2, so
    // X lands between b and c and the cursor moves on to 3.
    f->OnChar(0xE025);  // Left
    f->OnChar(0xE025);
    type(f, "X");
    EXPECT_STREQ(f->text, "abXcd");
    EXPECT_EQ(f->cursor, 3);
    f->OnChar(8);  // Backspace removes the X
    EXPECT_STREQ(f->text, "abcd");
    f->OnChar(0xE023);  // End
    EXPECT_EQ(f->cursor, 4);
    f->OnChar(0xE02E);  // Delete at the end: nothing
    EXPECT_STREQ(f->text, "abcd");
    f->OnChar(0xE024);  // Home, then Delete takes the first character
    EXPECT_EQ(f->cursor, 0);
    f->OnChar(0xE02E);
    EXPECT_STREQ(f->text, "bcd");
    EXPECT_EQ(f->cursor, 0);
    f->OnChar(8);  // at 0: nothing
    EXPECT_STREQ(f->text, "bcd");
    f->OnChar(0xE027);  // Right
    EXPECT_EQ(f->cursor, 1);
    f->OnChar(0xE026);  // Up and Down do nothing
    f->OnChar(0xE028);
    EXPECT_EQ(f->cursor, 1);
}

TEST_F(InputControlTest, TheViewScrollsByWholeCharactersAndJumpsBackByEight) {
    // 60 wide: 48 pixels (8 characters) count for keeping the cursor in view.
    CInputControlGump* f = field(60);
    type(f, "abcdefgh");
    EXPECT_EQ(f->firstShown, 0);
    // Nine characters need 54 pixels, more than 48, so one scrolls off. After twelve, four are
    // hidden and eight remain in view.
    type(f, "i");
    EXPECT_EQ(f->firstShown, 1);
    type(f, "jkl");
    EXPECT_EQ(f->firstShown, 4);
    for (int i = 0; i < 8; ++i) f->OnChar(0xE025);
    EXPECT_EQ(f->cursor, 4);
    EXPECT_EQ(f->firstShown, 4);
    // At 4 the cursor still stood on the first shown character. This step takes it to 3, out of
    // view, and a jump of eight back from 4 stops at 0.
    f->OnChar(0xE025);
    EXPECT_EQ(f->firstShown, 0);
}

TEST_F(InputControlTest, NumberFieldsKeepTheirValueInRange) {
    CInputControlGump* f = field(100, kInputNumber, 100);
    EXPECT_EQ(f->cursor, 1);
    // Digits build the value in decimal: 1, then x is refused, then 0 gives 10. The next 0 gives
    // 100, which equals the limit and is still accepted.
    type(f, "1x0");
    EXPECT_EQ(f->value, 10);
    type(f, "0");
    EXPECT_EQ(f->value, 100);
    type(f, "1");
    EXPECT_EQ(f->value, 100) << "1001 is above 100";
    CInputControlGump* g = field(100, kInputNumber, 9);
    type(g, "7");
    g->OnChar(8);
    EXPECT_EQ(g->value, 0);
    g->OnChar(8);
    EXPECT_EQ(g->value, 0);
    CInputControlGump* h = field(100, kInputNumber, 2147483647);
    // The tenth 9 would make 9999999999. Wrapped to 32 bits that is 1410065407, which is below the
    // limit, so the range must be tested before the value can wrap.
    type(h, "99999999999");
    EXPECT_EQ(h->value, 999999999) << "no overflow past the largest value";
}

TEST_F(InputControlTest, MaskedTextPlacesTheCursorByTheAsterisks) {
    CInputControlGump* f = field(200);
    f->masked = 1;
    type(f, "abc");
    // The cursor is drawn only with the focus, and setting masked is a plain assignment, so Redraw
    // must run before the bitmap is read.
    CGumpManager::SetFocus(f);
    f->Redraw();
    // Margin 3, three asterisks of 4: the cursor's block starts at 15.
    EXPECT_TRUE(inked(f, 15));
    EXPECT_TRUE(inked(f, 20));
    EXPECT_FALSE(inked(f, 21));
    f->masked = 0;
    f->Redraw();
    // Three letters of 6 after the margin of 3 put the cursor's block at columns 21 to 26.
    EXPECT_TRUE(inked(f, 26)) << "unmasked letters are 6 wide: cursor at 21";
    CGumpManager::KillFocus();
    f->Redraw();
    EXPECT_FALSE(inked(f, 21)) << "no cursor without the focus";
}

TEST_F(InputControlTest, FiltersRefuseCharacters) {
    CInputControlGump* name = field(2000);
    name->nameCharsOnly = 1;
    type(name, "Jo-el O'Neil.2!?");
    EXPECT_STREQ(name->text, "Jo-el O'Neil.2");
    CInputControlGump* alnum = field(2000);
    alnum->alphanumericOnly = 1;
    type(alnum, "a b-9Z");
    EXPECT_STREQ(alnum->text, "ab9Z");
    type(alnum, "\x01\x1F");
    EXPECT_STREQ(alnum->text, "ab9Z");
}

TEST_F(InputControlTest, BoxedFieldRefusesTheCharacterThatWouldOverflow) {
    // 40 wide: text plus "_" may not reach 34 pixels, so 4 characters fit (5 + 1 = 36).
    CInputControlGump* f = field(40);
    f->fitToBox = 1;
    type(f, "abcdefg");
    // Four characters and the underscore take 30 pixels. The limit applies to the whole text, so
    // the view never has to scroll.
    EXPECT_STREQ(f->text, "abcd");
    EXPECT_EQ(f->cursor, 4);
    EXPECT_EQ(f->firstShown, 0);
}

TEST_F(InputControlTest, KeysReachTheOwnerUnlessDisabled) {
    CInputControlGump* f = field(100);
    f->OnChar(9);
    f->OnChar(13);
    f->OnChar(27);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Tab", "Enter", "Escape"}));
    owner->calls.clear();
    f->disabled = 1;
    f->OnChar(9);
    f->OnChar(13);
    type(f, "abc");
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_STREQ(f->text, "");
}

TEST_F(InputControlTest, ClickFocusesAnEditableFieldOrAsksForAList) {
    CInputControlGump* f = field(200);
    type(f, "abcdef");
    owner->calls.clear();
    f->OnLButtonDown(3 + 13, 5); // 13 pixels in: two characters
    EXPECT_EQ(CGumpManager::focusGump, f);
    EXPECT_EQ(f->cursor, 2);
    // Built directly because field() passes 1, 0 where this one needs 0, 1 in the arguments before
    // the last.
    auto* choice = new CInputControlGump(10, 40, owner, 100, 20, kInputChoice, 50, 1, 0, 0, 1, 0);
    CGumpManager::AddGump(choice, owner);
    choice->OnLButtonDown(5, 5);
    EXPECT_EQ(CGumpManager::focusGump, f) << "a choice field that is not editable takes no focus";
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Click", "Click", "List"}));
}

TEST_F(InputControlTest, PasteTypesIntoTheFocusedField) {
    auto platform = std::make_unique<nvplatform::Platform>();
    auto clip = std::make_unique<nvplatform::NullClipboard>();
    // The raw pointer is taken before the move and stays valid while the test's platform is
    // installed. It must not be used once the old platform is put back.
    auto* clipboard = clip.get();
    platform->clipboard = std::move(clip);
    platform->clock = std::make_unique<nvplatform::ManualClock>(1000);
    auto old = nvplatform::Install(std::move(platform));
    CInputControlGump* f = field(2000);
    CGumpManager::SetFocus(f);
    clipboard->text = std::string(100, 'p');
    PasteClipboardText();
    EXPECT_EQ(f->TextLength(), 80) << "single-line fields take 80 characters of a paste";
    f->SetText("");
    // The paste ends at the carriage return: cd is dropped, not joined on to ab.
    clipboard->text = "ab\rcd";
    PasteClipboardText();
    EXPECT_STREQ(f->text, "ab");
    nvplatform::Install(std::move(old));
}

// One object runs through all the scenarios, so each must finish its press before the next begins.
TEST(ClickSequence, SingleDoubleHeldAndDragged) {
    ClickSequence c;
    c.Press(10, 10, 1000);
    EXPECT_EQ(c.clickState, ClickSequence::Waiting);
    EXPECT_EQ(c.Release(), ClickSequence::Result::None);
    EXPECT_EQ(c.Tick(1500, 500), ClickSequence::Result::None) << "exactly the double-click time: still waiting";
    EXPECT_EQ(c.Tick(1501, 500), ClickSequence::Result::SingleClick);
    EXPECT_EQ(c.clickState, ClickSequence::Idle);

    c.Press(10, 10, 2000);
    c.Release();
    c.Press(11, 10, 2300);
    EXPECT_EQ(c.clickState, ClickSequence::Double);
    EXPECT_EQ(c.Release(), ClickSequence::Result::DoubleClick);

    c.Press(10, 10, 3000);
    // With the button still down the timeout starts a drag instead of reporting a single click,
    // and the later release then reports nothing.
    EXPECT_EQ(c.Tick(3501, 500), ClickSequence::Result::DragStart) << "held past the time";
    EXPECT_EQ(c.Release(), ClickSequence::Result::None);
    EXPECT_EQ(c.heldPastDoubleClick, 0);

    c.Press(10, 10, 4000);
    EXPECT_EQ(c.Move(14, 6), ClickSequence::Result::None) << "4 pixels on either axis is no drag";
    EXPECT_EQ(c.Move(10, 15), ClickSequence::Result::DragStart);
    EXPECT_EQ(c.Release(), ClickSequence::Result::None);

    // A tick counter that wraps between press and tick.
    c.Press(0, 0, 0xFFFFFF00u);
    // Unsigned subtraction survives the wrap: 0x80 - 0xFFFFFF00 is 0x180, or 384 ms, still within
    // 500. At 0x101 it is 513.
    EXPECT_EQ(c.Tick(0x80u, 500), ClickSequence::Result::None);
    EXPECT_EQ(c.Tick(0x101u, 500), ClickSequence::Result::DragStart);
}

TEST_F(InputControlTest, DoubleClickReachesTheOwnerButAHeldPressDoesNot) {
    CInputControlGump* f = field(200);
    owner->calls.clear();
    f->OnLButtonDown(5, 5);
    f->OnLButtonUp(5, 5);
    f->OnLButtonDown(5, 5);
    f->OnLButtonUp(5, 5);
    // Both presses report Click at once, while Double waits for the second release.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Click", "Click", "Double"}));
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    owner->calls.clear();
    // Press is called directly to give it an old time, which bypasses OnLButtonDown, so buttonDown
    // is set by hand. The tick then sees a press held too long, and the release is no click.
    f->click.Press(5, 5, 0);  // pressed long ago and held
    f->click.buttonDown = 1;
    f->OnMouseTick();
    f->OnLButtonUp(5, 5);
    EXPECT_TRUE(owner->calls.empty());
}
} // namespace

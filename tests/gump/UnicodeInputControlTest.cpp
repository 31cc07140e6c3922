// The UTF-16 field: number mode (the largest value as its limit, Backspace dividing by ten),
// Backspace and Delete on an empty field still telling the owner, a choice field that takes no
// typing asking its owner for a list, the boxed field's fit limit, and the background art
// chosen by the field's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CUnicodeInputControlGump.h"
#include "gump/CInputControlGump.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 300, 200) {}
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
    void OnChildChanged(CGump*) override { calls.push_back("Changed"); }
    void OnFieldClick(CGump*) override { calls.push_back("Click"); }
    void OnFieldListRequest(CGump*) override { calls.push_back("List"); }
    std::vector<std::string> calls;
};

// Every digit, small letter and '_' a 4 x 6 block, 5 pixels apart.
datagen::UnicodeGlyphs Blocks() {
    datagen::UnicodeGlyphs g;
    std::string chars = "0123456789_";
    for (char c = 'a'; c <= 'z'; ++c) chars.push_back(c);
    for (char c : chars) g[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 0, std::vector<std::string>(6, "####"));
    return g;
}

class UnicodeInputControl : public ::testing::Test {
protected:
    void SetUp() override {
        fontBytes = datagen::EncodeUnicodeFont(Blocks());
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, fontBytes.data(), int32_t(fontBytes.size()));
        UnicodeSetStyle(0);
        screenWidth = 640;
        screenHeight = 480;
        gumpOffsetX = gumpOffsetY = 0;
        CGumpManager::startup();
        MouseManager::startup();
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
    }
    void TearDown() override {
        MouseManager::shutdown();
        CGumpManager::shutdown();
        UnloadUnicodeFonts();
    }
    CUnicodeInputControlGump* Field(int mode, int maxLength, int editable = 1) {
        auto* f = new CUnicodeInputControlGump(10, 10, owner, 80, 20, mode, maxLength, 1, 0, editable, 0, 0);
        CGumpManager::AddGump(f, owner);
        return f;
    }
    testsupport::MemoryGumpArt art;
    std::vector<uint8_t> fontBytes;
    Owner* owner = nullptr;
};

TEST_F(UnicodeInputControl, NumberModeKeepsTheValueWithinTheLargestAllowed) {
    CUnicodeInputControlGump* f = Field(kInputNumber, 100);
    EXPECT_EQ(f->cursor, 1);
    f->OnChar('1');
    f->OnChar('x');  // not a digit
    f->OnChar('0');
    EXPECT_EQ(f->value, 10);
    f->OnChar('0');
    EXPECT_EQ(f->value, 100);
    f->OnChar('5');  // 1005 > 100
    EXPECT_EQ(f->value, 100);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Changed", "Changed", "Changed"}));
    EXPECT_EQ(f->text[0], 0) << "a number field keeps no text";

    // A number field of 500 takes more than 183: the limit is a value there, not a length.
    CUnicodeInputControlGump* big = Field(kInputNumber, 500);
    for (char c : std::string("499")) big->OnChar(c);
    EXPECT_EQ(big->value, 499);

    CUnicodeInputControlGump* seven = Field(kInputNumber, 100);
    seven->OnChar('7');
    owner->calls.clear();
    seven->OnChar(8);
    EXPECT_EQ(seven->value, 0);
    seven->OnChar(8);  // nothing left to take
    EXPECT_EQ(seven->value, 0);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Changed", "Changed"}));
    // Home and Left belong to text fields only.
    seven->OnChar('4');
    const int at = seven->cursor;
    seven->OnChar(0xE024);
    seven->OnChar(0xE025);
    EXPECT_EQ(seven->cursor, at);
}

TEST_F(UnicodeInputControl, BackspaceOnAnEmptyFieldStillTellsTheOwner) {
    CUnicodeInputControlGump* f = Field(kInputText, 20);
    f->OnChar(8);
    f->OnChar(0xE02E);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Changed", "Changed"}));
    EXPECT_EQ(f->TextLength(), 0);
    EXPECT_EQ(f->cursor, 0);

    // Delete at the end changes nothing, at the start removes the first unit.
    const uint16_t abc[] = {'a', 'b', 'c', 0};
    f->SetText(abc);
    f->cursor = 3;
    f->OnChar(0xE02E);
    EXPECT_EQ(f->TextLength(), 3);
    f->cursor = 0;
    f->OnChar(0xE02E);
    EXPECT_EQ(f->TextLength(), 2);
    EXPECT_EQ(f->text[0], 'b');
}

TEST_F(UnicodeInputControl, ABoxedFieldRefusesTheCharacterThatWouldReachItsEdge) {
    // 80 wide: the text and "_" may not reach 74 pixels; 13 blocks and the "_" take 69 or 70.
    CUnicodeInputControlGump* f = Field(kInputText, 100);
    f->fitToBox = 1;
    for (int i = 0; i < 20; ++i) f->OnChar('a' + i);
    EXPECT_EQ(f->TextLength(), 13);
    EXPECT_EQ(f->cursor, 13);
    EXPECT_EQ(f->firstShown, 0) << "a boxed field never scrolls";
    EXPECT_EQ(f->text[12], 'm');

    // An open field scrolls instead: the view moves by whole characters to keep the cursor in.
    CUnicodeInputControlGump* open = Field(kInputText, 100);
    for (int i = 0; i < 20; ++i) open->OnChar('a' + i);
    EXPECT_EQ(open->TextLength(), 20);
    EXPECT_GT(open->firstShown, 0);
    // A unit the font has no glyph for is refused; a blank is always taken.
    open->OnChar(0x4E00);
    EXPECT_EQ(open->TextLength(), 20);
    open->OnChar(' ');
    EXPECT_EQ(open->TextLength(), 21);
}

TEST_F(UnicodeInputControl, AChoiceFieldThatTakesNoTypingAsksForAList) {
    CUnicodeInputControlGump* choice = Field(kInputChoice, 20, 0);
    MouseManager::OnLButtonDown(15, 15);
    MouseManager::OnLButtonUp(15, 15);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Click", "List"}));
    EXPECT_NE(CGumpManager::focusGump, choice);
    owner->calls.clear();
    choice->editable = 1;
    MouseManager::OnLButtonDown(15, 15);
    MouseManager::OnLButtonUp(15, 15);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"Click"}));
    EXPECT_EQ(CGumpManager::focusGump, choice);
}

TEST_F(UnicodeInputControl, TheBackgroundArtFollowsTheState) {
    art.Solid(50, 80, 20, 0x1111);  // normal
    art.Solid(51, 80, 20, 0x2222);  // disabled
    art.Solid(52, 80, 20, 0x3333);  // empty
    art.Solid(53, 80, 20, 0x4444);  // hover
    art.Solid(54, 80, 20, 0x5555);  // selected
    CUnicodeInputControlGump* f = Field(kInputText, 20, 0);
    auto corner = [&] { return f->frames[0].pBMP->pixels()[0]; };
    EXPECT_EQ(corner(), 0) << "no art: transparent";
    f->noArt = 0;
    f->artId = 50;
    f->disabledArt = 51;
    f->Redraw();
    EXPECT_EQ(corner(), 0x1111);
    f->disabled = 1;
    f->Redraw();
    EXPECT_EQ(corner(), 0x2222);
    f->emptyArt = 52;
    f->Redraw();
    EXPECT_EQ(corner(), 0x3333) << "the empty art comes before the disabled one";
    f->hoverArt = 53;
    const int before = f->repaints;
    MouseManager::OnMouseMove(20, 20);
    MouseManager::Update();
    EXPECT_EQ(f->hovered, 1);
    EXPECT_EQ(f->repaints, before + 1);
    EXPECT_EQ(corner(), 0x4444);
    f->selectedArt = 54;
    f->selected = 1;
    f->Redraw();
    EXPECT_EQ(corner(), 0x5555);
    f->selected = 0;
    MouseManager::OnMouseMove(300, 300);
    MouseManager::Update();
    EXPECT_EQ(f->hovered, 0);
    EXPECT_EQ(corner(), 0x3333);
}

} // namespace

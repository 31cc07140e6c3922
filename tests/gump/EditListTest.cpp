// The edit lists: where rows stand, the arrows, the fresh last row, rows that go when emptied,
// Delete on a selected mobile row, Tab, and limits that hold against pasted text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CButtonGump.h"
#include "gump/CEditListGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

// Stands in for the window that holds an edit list. It counts the reports the list passes up, so a
// test can tell an edit that was announced from one that was silently ignored.
struct Owner : CGump {
    Owner() : CGump(0, 0, nullptr, nullptr, 1, 400, 400) {}
    void OnChildChanged(CGump*) override { ++changes; }
    int changes = 0;
};

// Every test gets block fonts, solid art of known sizes and an owner at the top of the gump tree.
// The 170 x 130 background gives the list its size, so the expected arrow places and hidden rows
// follow from these numbers.
class EditListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<datagen::FontSlot> slots(25);
        slots[1] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 6; });
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        // A Unicode font with a block glyph for the printable ASCII range.
        datagen::UnicodeGlyphs glyphs;
        // Codes 33 to 126 get a glyph; the space, 32, has none.
        for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
        unicodeFile = datagen::EncodeUnicodeFont(glyphs);
        // The bytes live in a member, so they outlast the test body and stay valid until TearDown
        // replaces the pointer with null.
        UnicodeSetFontData(0, unicodeFile.data(), int32_t(unicodeFile.size()));
        UnicodeSetFont(0);
        art.Solid(700, 170, 130, 0x1111);  // the list's background, 130 high
        art.Solid(701, 170, 130, 0x2222);  // its row stripe
        art.Solid(699, 170, 130, 0x3333);  // the Unicode list's stripe
        art.Solid(5031, 136, 16, 0x4444);  // the row separator: a row step of 17
        for (int id = 2435; id <= 2438; ++id) art.Solid(id, 10, 10, 0x5555);
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        MouseManager::startup();
        owner = new Owner;
        CGumpManager::AddGump(owner, nullptr);
    }
    void TearDown() override {
        MouseManager::shutdown();
        CGumpManager::shutdown();
        UnicodeSetFontData(0, nullptr, 0);
        FontManager::clearFonts();
    }
    // Collects the row offsets in list order. They are relative to the list, not the screen: the
    // list stands at y 10, yet its first mobile row reads 3.
    template <class List>
    static std::vector<int> RowYs(List* list) {
        std::vector<int> ys;
        for (auto* n = list->firstNode; n; n = n->next) ys.push_back(n->control->y);
        return ys;
    }
    template <class List>
    static std::vector<bool> Shown(List* list) {
        std::vector<bool> v;
        for (auto* n = list->firstNode; n; n = n->next) v.push_back(n->control->visible != 0);
        return v;
    }
    // Narrows each unit to a char up to the terminating zero, which is enough for the ASCII these
    // tests type.
    static std::string Text(CUnicodeInputControlGump* row) {
        std::string s;
        for (int i = 0; row->text[i]; ++i) s += char(row->text[i]);
        return s;
    }
    // The list becomes a child of the owner, which is how its changes reach the owner's counter.
    CEditListGump* MobileList(int maxRows = 20) {
        auto* list = new CEditListGump(10, 10, 0, 0, 700, maxRows);
        CGumpManager::AddGump(list, owner);
        return list;
    }
    CUnicodeEditListGump* WordList(int maxRows = 20, int maxLength = 20) {
        auto* list = new CUnicodeEditListGump(10, 10, 0, 0, 700, maxRows, maxLength);
        CGumpManager::AddGump(list, owner);
        return list;
    }
    testsupport::MemoryGumpArt art;
    std::vector<uint8_t> unicodeFile;
    Owner* owner = nullptr;
};

TEST_F(EditListTest, MobileRowsStandAtTheirFixedPlacesAndHideBelowTheList) {
    CEditListGump* list = MobileList();
    // Eight rows are just enough to pass the foot of the list: the seventh, at 105, ends at 122,
    // while the eighth, at 122, would end at 139.
    for (int i = 0; i < 8; ++i) list->AddRow("(mobile)", 100 + i);
    // k x 17 + 3, with 38, 55 and 73 in place of 37, 54 and 71.
    EXPECT_EQ(RowYs(list), (std::vector<int>{3, 20, 38, 55, 73, 88, 105, 122}));
    // Hidden when y + the step (17) passes the height 130.
    EXPECT_EQ(Shown(list), (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(list->firstNode->control->x, 10);
    // The number given to AddRow is kept as the row's value.
    EXPECT_EQ(list->firstNode->control->value, 100);
    EXPECT_FALSE(list->firstNode->control->editable);
    EXPECT_TRUE(list->firstNode->control->pickMobile);
}

TEST_F(EditListTest, ArrowsShowWhereThereIsSomewhereToScroll) {
    CEditListGump* list = MobileList();
    EXPECT_FALSE(list->upArrow->visible);
    EXPECT_FALSE(list->downArrow->visible);
    list->AddRow("(new)", 0);
    EXPECT_FALSE(list->downArrow->visible);
    list->AddRow("(mobile)", 1);
    // Both rows fit within the 130 pixels, yet the arrow shows: what counts is a row after the
    // first shown one, not whether rows overflow.
    EXPECT_TRUE(list->downArrow->visible);
    EXPECT_EQ(list->upArrow->x, 170 - 14);
    EXPECT_EQ(list->downArrow->y, 130 - 20);
    list->ScrollDown();
    EXPECT_EQ(list->firstShownIndex, 1);
    EXPECT_TRUE(list->upArrow->visible);
    EXPECT_FALSE(list->downArrow->visible);
    // Scrolling moves every row up one step of 17, so the first lands at -14 and is hidden above
    // the top, and the second takes its place at 3.
    EXPECT_EQ(RowYs(list), (std::vector<int>{3 - 17, 20 - 17}));
    EXPECT_EQ(Shown(list), (std::vector<bool>{false, true}));
    list->ScrollDown();  // nothing past the last row
    EXPECT_EQ(list->firstShownIndex, 1);
    list->ScrollUp();
    EXPECT_EQ(list->firstShownIndex, 0);
    EXPECT_FALSE(list->upArrow->visible);
    EXPECT_EQ(RowYs(list), (std::vector<int>{3, 20}));
}

TEST_F(EditListTest, DeleteRemovesASelectedMobileRowButNeverTheNewRow) {
    CEditListGump* list = MobileList();
    list->AddRow("(mobile)", 7);
    list->AddRow("(new)", 0);
    // A click selects the row and marks it with hue 88; Delete then acts on that selection.
    list->OnFieldClick(list->lastNode->control);
    EXPECT_EQ(list->lastNode->control->hue, 88);
    // The key is swallowed on the new row: no row goes and the owner hears nothing.
    list->OnChar(0xE02E);
    EXPECT_EQ(list->rowCount, 2);
    EXPECT_EQ(owner->changes, 0);
    // Selecting another row gives the first its hue back.
    list->OnFieldClick(list->firstNode->control);
    EXPECT_EQ(list->lastNode->control->hue, 902);
    list->OnChar(0xE02E);
    EXPECT_EQ(list->rowCount, 1);
    EXPECT_EQ(owner->changes, 1);
    // The selection is cleared along with the row, so no pointer to the removed node remains.
    EXPECT_EQ(list->selectedNode, nullptr);
    EXPECT_EQ(std::string(list->firstNode->control->text), "(new)");
    EXPECT_EQ(list->firstNode->control->y, 3);  // closed up
}

TEST_F(EditListTest, PickingAMobileForTheNewRowAddsAnotherNewRow) {
    CEditListGump* list = MobileList();
    list->AddRow("(new)", 0);
    CInputControlGump* row = list->lastNode->control;
    // The value and text are filled in before the list is told, because the list reacts to a row
    // that already holds its mobile.
    row->value = 0x2001;
    row->SetText("(mobile)");
    list->OnChildChanged(row);
    ASSERT_EQ(list->rowCount, 2);
    EXPECT_EQ(std::string(list->lastNode->control->text), "(new)");
    EXPECT_EQ(list->lastNode->control->value, 0);
    EXPECT_EQ(owner->changes, 1);
}

TEST_F(EditListTest, AFullListAddsNoFreshRow) {
    CUnicodeEditListGump* list = WordList(20);
    // Nineteen words and one empty row make exactly the limit of 20. Typing into the empty last
    // row would normally grow another; here the letter is kept and the count stays.
    for (int i = 0; i < 19; ++i) list->AddRowAscii("word", 0);
    list->AddRowAscii("", 0);
    ASSERT_EQ(list->rowCount, 20);
    CUnicodeInputControlGump* last = list->lastNode->control;
    CGumpManager::SetFocus(last);
    last->OnChar('x');
    EXPECT_EQ(list->rowCount, 20);
    EXPECT_EQ(Text(last), "x");
    list->AddRowAscii("more", 0);
    EXPECT_EQ(list->rowCount, 20);
}

TEST_F(EditListTest, EmptyingARowRemovesItAndFocusesItsNeighbour) {
    CUnicodeEditListGump* list = WordList();
    list->AddRowAscii("a", 0);
    list->AddRowAscii("", 0);
    EXPECT_EQ(RowYs(list), (std::vector<int>{7, 36}));
    CUnicodeInputControlGump* first = list->firstNode->control;
    CGumpManager::SetFocus(first);
    // The cursor goes behind the "a", so that the backspace, character 8, has a letter to remove
    // and leaves the row empty.
    first->cursor = 1;
    first->OnChar(8);
    ASSERT_EQ(list->rowCount, 1);
    // The list is read afresh here, since the row held in first has left it. The old second row is
    // now the first, has the focus and has moved up from 36 to 7.
    EXPECT_EQ(CGumpManager::focusGump, list->firstNode->control);
    EXPECT_EQ(list->firstNode->control->y, 7);
    // Only a lower bound: the test does not fix how many reports one removal makes.
    EXPECT_GE(owner->changes, 1);
    // Filling the fresh row grows a new empty one; Tab moves to it.
    CUnicodeInputControlGump* only = list->firstNode->control;
    only->OnChar('b');
    ASSERT_EQ(list->rowCount, 2);
    EXPECT_EQ(Text(list->lastNode->control), "");
    list->OnTab();
    EXPECT_EQ(CGumpManager::focusGump, list->lastNode->control);
}

TEST_F(EditListTest, PastedTextStopsAtTheRowLimit) {
    CUnicodeEditListGump* list = WordList(20, 12);
    list->AddRowAscii("", 0);
    CUnicodeInputControlGump* row = list->lastNode->control;
    // The paste goes to the focused gump, so the focus must be set first.
    CGumpManager::SetFocus(row);
    auto platform = std::make_unique<nvplatform::Platform>();
    auto clip = std::make_unique<nvplatform::NullClipboard>();
    // The text breaks the limit in two ways: 26 letters for a row of 12, then a carriage return
    // with more behind it.
    clip->text = "abcdefghijklmnopqrstuvwxyz\rmore";
    platform->clipboard = std::move(clip);
    platform->clock = std::make_unique<nvplatform::ManualClock>(1000);
    // Install hands back the platform it replaces. It is put back right after the paste, before
    // the checks, so later tests do not run on this clipboard and fixed clock.
    auto old = nvplatform::Install(std::move(platform));
    PasteClipboardText();
    nvplatform::Install(std::move(old));
    EXPECT_EQ(Text(row), "abcdefghijkl");
    EXPECT_EQ(list->rowCount, 2);  // one fresh row, not one per character
    // Added text is cut to the row's capacity too.
    list->AddRowAscii(std::string(300, 'z').c_str(), 0);
    EXPECT_EQ(list->lastNode->control->TextLength(), 12);
}

}  // namespace

// The book window: spreads and page corners, page requests of a read-only book, the editor's
// wrapping across lines and pages, Backspace joins, Enter at the foot of a page, what goes to
// the server when pages turn, and limits that hold against a long pasted text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "media/SoundManager.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "windows/CBookGump.h"

using namespace nvtest;

namespace {

constexpr uint32_t kBook = 0x40000500u;
constexpr uint16_t kBaseColour = 0x1111, kPrevColour = 0x2222, kNextColour = 0x3333;

class BookGumpTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Font 4: blocks 10 wide and 40 high (4 lines a page, 15 characters a line); font 9
        // for the page numbers.
        std::vector<datagen::FontSlot> slots(25);
        slots[4] = datagen::MakeBlockFont(40, 4, 0x7FFF, [](int) { return 10; });
        slots[9] = datagen::MakeBlockFont(8, 1, 0x7FFF, [](int) { return 5; });
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        art.Solid(510, 400, 240, kBaseColour);
        art.Solid(511, 30, 30, kPrevColour);
        art.Solid(512, 30, 30, kNextColour);
        Route(Bytes().u8(0x1A).u16(0).u32(kBook).u16(0x0FF0).u16(1041).u16(1057).u8(0).var());
        ASSERT_NE(Find(kBook), nullptr);
    }
    void TearDown() override {
        WorldFixture::TearDown();
        FontManager::clearFonts();
    }
    CBookGump* Open(int pages, int writable) {
        auto* book = new CBookGump(0, 0, 510, Find(kBook), "Tales", "Anon", pages, writable, writable);
        CGumpManager::AddGump(book, nullptr, 1);
        return book;
    }
    // A writable book on the spread showing `page`, the caret there at line 0.
    CBookGump* Writing(int pages, int page) {
        CBookGump* book = Open(pages, 1);
        while (book->leftPage + 1 < page) book->NextPage();
        CGumpManager::SetFocus(book);
        book->caretPage = page;
        book->caretLine = book->caretColumn = 0;
        return book;
    }
    static void Type(CBookGump* book, const std::string& s) {
        for (unsigned char c : s) book->OnChar(c == '\n' ? 13 : c);
    }
    static std::vector<std::string> Lines(CBookGump* book, int page) {
        std::vector<std::string> out;
        const BookPage* p = book->PlaceIfMade(page - 1);
        for (int i = 0; p && i < p->lineCount; ++i) out.push_back(p->lines[i]);
        return out;
    }
    static void Fill(CBookGump* book, int page, const std::vector<std::string>& lines) {
        BookPage* p = book->Place(page - 1);
        p->lineCount = int(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) std::snprintf(p->lines[i], sizeof p->lines[i], "%s", lines[i].c_str());
    }
    uint16_t Pixel(CBookGump* book, int x, int y) const {
        return book->frames[0].pBMP->pixels()[size_t(y) * book->frames[0].pBMP->width + x];
    }
    std::vector<std::vector<uint8_t>> SentOf(uint8_t id) const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& p : sent)
            if (!p.empty() && p[0] == id) out.push_back(p);
        return out;
    }
    testsupport::MemoryGumpArt art;
};

TEST_F(BookGumpTest, AOnePageBookShowsPageOneOnTheCoverAndNoNextCorner) {
    CBookGump* book = Open(1, 0);
    EXPECT_EQ(book->width, 400);
    EXPECT_EQ(book->leftPage, 0);
    EXPECT_EQ(Pixel(book, 399, 0), kBaseColour);  // no next-page corner
    EXPECT_EQ(Pixel(book, 0, 0), kBaseColour);    // no previous-page corner on the cover
    EXPECT_TRUE(book->titleField->visible);
    EXPECT_STREQ(book->titleField->text, "Tales");
    // It asked for page 1: 0x66, serial, one page, page 1, line count 0xFFFF.
    const auto asked = SentOf(0x66);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Bytes().u8(0x66).u16(13).u32(kBook).u16(1).u16(1).u16(0xFFFF).b));
    EXPECT_EQ(SoundManager::lastPlayedSound, 85);
    book->NextPage();
    EXPECT_EQ(book->leftPage, 0);
    EXPECT_EQ(SentOf(0x66).size(), 1u);
}

TEST_F(BookGumpTest, ThreePagesMakeTwoSpreadsAndADoubleClickJumpsToTheLast) {
    CBookGump* book = Open(3, 0);
    EXPECT_EQ(Pixel(book, 399, 0), kNextColour);
    sent.clear();
    book->OnDoubleClick(395, 5);
    EXPECT_EQ(book->leftPage, 2);
    EXPECT_FALSE(book->titleField->visible);
    EXPECT_EQ(Pixel(book, 0, 0), kPrevColour);
    EXPECT_EQ(Pixel(book, 399, 0), kBaseColour);  // the last spread has no next corner
    const auto asked = SentOf(0x66);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0][10], 2);
    EXPECT_EQ(asked[1][10], 3);
    // A single click on the previous corner turns back to the cover; nothing past it.
    book->OnClick(5, 5);
    EXPECT_EQ(book->leftPage, 0);
    EXPECT_TRUE(book->titleField->visible);
    book->OnClick(5, 5);
    EXPECT_EQ(book->leftPage, 0);
}

// A key redraws the text over the spread's art as it was drawn: the art is drawn again only
// when the corners shown change (so art changed under the window shows only then).
TEST_F(BookGumpTest, TypingRedrawsTheTextOverTheKeptArt) {
    CBookGump* book = Writing(5, 3);
    ASSERT_EQ(book->leftPage, 2);
    EXPECT_EQ(Pixel(book, 0, 239), kBaseColour);
    auto inked = [&] {  // pixels of the right page's first line that are not the art's
        int n = 0;
        for (int y = CBookGump::kTextTop; y < CBookGump::kTextTop + 40; ++y)
            for (int x = CBookGump::kRightX; x < CBookGump::kRightX + 40; ++x) n += Pixel(book, x, y) != kBaseColour;
        return n;
    };
    const int before = inked();
    art.Solid(510, 400, 240, 0x4444);
    Type(book, "ab");
    EXPECT_EQ(Lines(book, 3), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Pixel(book, 0, 239), kBaseColour);
    EXPECT_GT(inked(), before);  // the new text is drawn
    book->NextPage();  // the last spread: no next corner
    EXPECT_EQ(Pixel(book, 0, 239), 0x4444);
    EXPECT_EQ(Pixel(book, 399, 0), 0x4444);
}

TEST_F(BookGumpTest, TypingPastAFullLeftPageGoesOnOnTheRightPage) {
    CBookGump* book = Writing(4, 2);
    ASSERT_EQ(book->LinesPerPage(), 4);
    std::string words;
    for (int i = 0; i < 13; ++i) words += "abcd ";
    Type(book, words);
    EXPECT_EQ(Lines(book, 2), (std::vector<std::string>(4, "abcd abcd abcd")));
    EXPECT_EQ(Lines(book, 3), (std::vector<std::string>{"abcd "}));
    EXPECT_EQ(book->caretPage, 3);
    EXPECT_EQ(book->caretLine, 0);
    EXPECT_EQ(book->caretColumn, 5);
    EXPECT_EQ(book->leftPage, 2);
    EXPECT_FALSE(book->caretOnLeft);
}

TEST_F(BookGumpTest, BackspaceAtTheTopOfTheRightPageJoinsTheLeftPagesLastLine) {
    CBookGump* book = Writing(4, 3);
    Fill(book, 2, {"a", "b", "c", "d"});
    Fill(book, 3, {"e"});
    book->OnChar(8);
    EXPECT_EQ(Lines(book, 2), (std::vector<std::string>{"a", "b", "c", "de"}));
    EXPECT_TRUE(Lines(book, 3).empty());
    EXPECT_EQ(book->caretPage, 2);
    EXPECT_EQ(book->caretLine, 3);
    EXPECT_EQ(book->caretColumn, 1);
    // Delete at the very end of the text removes nothing.
    book->OnChar(0xE023);
    book->OnChar(0xE02E);
    EXPECT_EQ(Lines(book, 2).back(), "de");
}

TEST_F(BookGumpTest, EnterPushesLinesDownAcrossPagesAndMovesTheCaretOn) {
    CBookGump* book = Writing(4, 2);
    Fill(book, 2, {"a", "b", "c", "d"});
    Fill(book, 3, {"e"});
    book->caretLine = 3;
    book->caretColumn = 0;
    book->OnChar(13);
    EXPECT_EQ(Lines(book, 2), (std::vector<std::string>{"a", "b", "c", ""}));
    EXPECT_EQ(Lines(book, 3), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(book->caretPage, 3);
    EXPECT_EQ(book->caretLine, 0);
}

TEST_F(BookGumpTest, TurningSendsEachEditedPageOnceAndTheChangedHeader) {
    CBookGump* book = Writing(4, 1);
    Type(book, "hello");
    book->titleField->SetText("New title");
    book->OnChildChanged(book->titleField);
    sent.clear();
    book->NextPage();
    const auto header = SentOf(0x93);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].size(), 99u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header[0].data()) + 9), "New title");
    const auto pages = SentOf(0x66);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Bytes().u8(0x66).u16(19).u32(kBook).u16(1).u16(1).u16(1).cstr("hello").b));
    sent.clear();
    book->PreviousPage();
    book->NextPage();
    EXPECT_TRUE(sent.empty());
}

// A book of many pages sends the pages written, each once, in the order of their numbers
// whatever the order they were written in.
TEST_F(BookGumpTest, ABookOfManyPagesSendsItsWrittenPagesInOrder) {
    CBookGump* book = Open(60000, 1);
    Fill(book, 50001, {"late"});
    Fill(book, 7, {"early"});
    book->Place(50001 - 1)->dirty = 1;
    book->Place(7 - 1)->dirty = 1;
    book->Place(300 - 1);  // made, never written
    sent.clear();
    book->NextPage();
    const auto pages = SentOf(0x66);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (Bytes().u8(0x66).u16(19).u32(kBook).u16(1).u16(7).u16(1).cstr("early").b));
    EXPECT_EQ(pages[1], (Bytes().u8(0x66).u16(18).u32(kBook).u16(1).u16(50001).u16(1).cstr("late").b));
    sent.clear();
    book->NextPage();
    EXPECT_TRUE(SentOf(0x66).empty());
}

TEST_F(BookGumpTest, ALongPasteFillsThePagesAndLosesOnlyWhatIsPastTheLast) {
    CBookGump* book = Writing(2, 1);
    std::string text;
    for (int i = 0; i < 300; ++i) text += (i % 17 == 16) ? "\n" : "wordy ";
    text += std::string(500, 'x');
    sent.clear();
    Type(book, text);
    for (int page = 1; page <= 2; ++page) {
        const BookPage* p = book->PlaceIfMade(page - 1);
        ASSERT_NE(p, nullptr);
        EXPECT_LE(p->lineCount, 4);
        for (int l = 0; l < p->lineCount; ++l)
            EXPECT_LE(FontManager::GetStringWidthN(4, 80, p->lines[l]), 156) << page << ":" << l;
    }
    EXPECT_EQ(book->PlaceIfMade(1)->lineCount, 4);
    EXPECT_LE(book->caretPage, 2);
    EXPECT_LE(book->caretLine, 3);
    delete book;  // the turn sent pages 1 and 2 as they stood, closing page 2 again
    const auto pages = SentOf(0x66);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][10], 1);
    EXPECT_EQ(pages.back()[10], 2);
    EXPECT_EQ(pages.back()[12], 4);
}

TEST_F(BookGumpTest, AReadOnlyBookTakesNoFocusAndSendsNoPages) {
    CBookGump* book = Open(2, 0);
    book->OnLButtonDown(60, 60);
    book->OnLButtonUp(60, 60);
    EXPECT_NE(CGumpManager::focusGump, book);
    sent.clear();
    book->OnChar('a');
    delete book;
    EXPECT_TRUE(SentOf(0x66).empty());
    EXPECT_EQ(Find(kBook)->IsDynamic() ? static_cast<CDynamicObj*>(Find(kBook))->windows[0] : nullptr, nullptr);
}

// Art from the data files narrower than the pages: the text stays inside the picture, in its
// own rows (a page past the right edge leaves no pixel; a line crossing it is cut there).
TEST_F(BookGumpTest, ArtNarrowerThanThePagesKeepsTheTextInsideThePicture) {
    art.Solid(510, 120, 240, kBaseColour);
    CBookGump* book = Writing(4, 1);
    ASSERT_EQ(book->width, 120);
    auto pixels = [&] {
        const BMP* b = book->frames[0].pBMP;
        return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
    };
    const std::vector<uint16_t> cover = pixels();
    Fill(book, 1, {"MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM"});
    book->Redraw();
    EXPECT_EQ(pixels(), cover) << "page 1 lies wholly right of the picture";
    // Pages 2 and 3: the left page's lines from x 38 are cut at 120; nothing left of x 38.
    book->NextPage();
    ASSERT_EQ(book->leftPage, 2);
    Fill(book, 2, {"MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMM"});
    book->Redraw();
    int inked = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < CBookGump::kLeftX; ++x)
            if (Pixel(book, x, y) != kBaseColour && Pixel(book, x, y) != kPrevColour) ++inked;
    EXPECT_EQ(inked, 0);
    EXPECT_NE(Pixel(book, CBookGump::kLeftX + 1, CBookGump::kTextTop + 20), kBaseColour) << "the lines are drawn";
}

// Books of the same art share the spread's picture under their text; a book opened after an item
// of the art or the pixel format changed shows the new picture; art with a bad row is drawn, and
// reported, for each book.
TEST_F(BookGumpTest, BooksOfTheSameArtShareItsPictureUntilTheArtChanges) {
    CBookGump* a = Open(6, 0);
    CBookGump* b = Open(6, 0);
    EXPECT_EQ(a->artLayer, b->artLayer);
    EXPECT_EQ(Pixel(b, 5, 100), kBaseColour);
    EXPECT_EQ(Pixel(b, 395, 5), kNextColour);
    art.Solid(510, 400, 240, 0x4444);
    CBookGump* c = Open(6, 0);
    EXPECT_NE(c->artLayer, a->artLayer);
    EXPECT_EQ(Pixel(c, 5, 100), 0x4444);
    EXPECT_EQ(Pixel(c, 395, 5), kNextColour);
    art.Solid(512, 30, 30, 0x5555);
    EXPECT_EQ(Pixel(Open(6, 0), 395, 5), 0x5555);
    // The last spread shows the previous corner only.
    CBookGump* last = Open(6, 0);
    last->NextPage();
    last->NextPage();
    last->NextPage();
    EXPECT_EQ(Pixel(last, 5, 5), kPrevColour);
    EXPECT_EQ(Pixel(last, 395, 5), 0x4444);
    CApp::use565 = 1;
    EXPECT_EQ(Pixel(Open(6, 0), 5, 100), 0x8884);  // 0x4444 as 5-6-5
    CApp::use565 = 0;
    EXPECT_EQ(Pixel(Open(6, 0), 5, 100), 0x4444);

    // Rows 0 and 1 of 4 x 2: the second's runs lie past the item.
    const std::vector<uint8_t> bad = {2, 0, 0, 0, 99, 0, 0, 0, 0x34, 0x12, 4, 0};
    art.Raw(510, bad, datagen::GumpArtExtra(4, 2));
    problems.clear();
    CBookGump* first = Open(1, 0);  // one page: no corners
    CBookGump* second = Open(1, 0);
    EXPECT_EQ(Pixel(second, 0, 0), 0x1234);
    EXPECT_NE(first->artLayer, second->artLayer);
    int reports = 0;
    for (const std::string& p : problems) reports += p.find("bad row") != std::string::npos;
    EXPECT_EQ(reports, 2);
}

// Font 4 of blocks 12 high and of the widths given, but for 'W' (30 high, in `tall`) and 'j'
// (hanging 16 rows below the baseline, in `low`); font 9 for the page numbers.
void LoadTallAndLowFont(int (*width)(int), uint16_t tallColour, uint16_t lowColour) {
    std::vector<datagen::FontSlot> slots(25);
    slots[4] = datagen::MakeBlockFont(12, 2, 0x7FFF, width);
    datagen::FontGlyph& tall = slots[4].glyphs['W' - 32];
    tall.height = 30;
    tall.pixels.assign(size_t(tall.width) * tall.height, tallColour);
    datagen::FontGlyph& low = slots[4].glyphs['j' - 32];
    low.descent = 16;
    low.height = 20;
    low.pixels.assign(size_t(low.width) * low.height, lowColour);
    slots[9] = datagen::MakeBlockFont(8, 1, 0x7FFF, [](int) { return 5; });
    const auto bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
}

// A key draws again only the rows it changed, over the kept art: after every key of a long mixed
// run (letters, spaces, Enter, Backspace, Delete, the caret keys) the window holds exactly what a
// whole redraw draws; `partial` counts the keys drawn in part.
void ExpectKeysDrawAsAWholeRedrawWould(CBookGump* book, int* partial) {
    auto pixels = [&] {
        const BMP* b = book->frames[0].pBMP;
        return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
    };
    const int keys[] = {'a', 'W', 'j', ' ', 'q', 'W', 'j', 8, 13, 0xE02E, 0xE025, 0xE027, 0xE026, 0xE028,
                        0xE024, 0xE023, 0xE021, 0xE022, 'm', ' ', 'j', 'W', 'x', 'x', 'x', 'x'};
    uint32_t state = 12345;  // a fixed little generator: the same run every time
    for (int i = 0; i < 1500; ++i) {
        state = state * 1103515245u + 12345u;
        const int key = keys[(state >> 16) % (sizeof keys / sizeof keys[0])];
        const int redrawsBefore = book->redraws;
        book->OnChar(key);
        const std::vector<uint16_t> drawn = pixels();
        book->Redraw();
        ASSERT_EQ(drawn, pixels()) << "key " << i << " (" << key << ") on page " << book->caretPage << " line "
                                   << book->caretLine;
        *partial += book->redraws - redrawsBefore == 2 ? 1 : 0;
    }
}

// With the fixture's font: the caret's underscore hangs 4 rows below its line, into the next.
TEST_F(BookGumpTest, AKeyDrawsOnlyWhatItChangedAndTheSpreadIsAsAWholeRedrawWouldDrawIt) {
    CBookGump* book = Writing(6, 3);
    int partial = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectKeysDrawAsAWholeRedrawWould(book, &partial));
    EXPECT_GT(partial, 0);
    EXPECT_GT(book->halfRedraws, 0) << "keys that drew one page's half of their rows";
    EXPECT_GT(Lines(book, 4).size() + Lines(book, 5).size(), 0u) << "pages on more than one spread";
}

// Characters of many widths: a changed line is drawn again from its first changed character,
// and the characters of the lines around it that lie across that column are drawn whole.
TEST_F(BookGumpTest, AKeyDrawsALineAgainFromItsFirstChangedCharacter) {
    std::vector<datagen::FontSlot> slots(25);
    slots[4] = datagen::MakeBlockFont(12, 2, 0x7FFF, [](int ch) { return 3 + ch % 7; });
    slots[9] = datagen::MakeBlockFont(8, 1, 0x7FFF, [](int) { return 5; });
    const auto bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
    CBookGump* book = Writing(6, 3);
    int partial = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectKeysDrawAsAWholeRedrawWould(book, &partial));
    EXPECT_GT(book->halfRedraws, 0);
}

// The same where lines reach into each other's rows, in colours that stay apart under the hue:
// a character passed over could lie under another line's, so such lines are drawn whole.
TEST_F(BookGumpTest, LinesThatReachIntoEachOtherAreDrawnWhole) {
    ASSERT_NO_FATAL_FAILURE(LoadTallAndLowFont([](int ch) { return 3 + ch % 7; }, 0x0400, 0x4000));
    // Each shade of the text's, the caret's and the labels' hues a colour of its own.
    const HueEntry saved[3] = {HueManager::hueTable[CBookGump::kTextHue - 1], HueManager::hueTable[CBookGump::kCaretHue - 1],
                               HueManager::hueTable[901]};
    for (int i = 0; i < 32; ++i) {
        HueManager::hueTable[CBookGump::kTextHue - 1].colors[i] = uint16_t(0x0100 + i);
        HueManager::hueTable[CBookGump::kCaretHue - 1].colors[i] = uint16_t(0x0200 + i);
        HueManager::hueTable[901].colors[i] = uint16_t(0x0300 + i);
    }
    CBookGump* book = Writing(6, 3);
    int partial = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectKeysDrawAsAWholeRedrawWould(book, &partial));
    EXPECT_GT(partial, 0);
    HueManager::hueTable[CBookGump::kTextHue - 1] = saved[0];
    HueManager::hueTable[CBookGump::kCaretHue - 1] = saved[1];
    HueManager::hueTable[901] = saved[2];
}

// A caret on a line longer than its page (from the server) lies across the parting of the
// spread's halves, or on the other page's half: a key that moves it draws both halves.
TEST_F(BookGumpTest, ACaretOnALongLineIsDrawnAgainWhereverItLies) {
    CBookGump* book = Writing(6, 3);
    Fill(book, 2, {std::string(79, 'x'), "ab"});
    Fill(book, 3, {"cd", "ef"});
    book->Redraw();
    book->caretPage = 2;
    book->caretLine = 0;
    book->caretColumn = 0;
    auto pixels = [&] {
        const BMP* b = book->frames[0].pBMP;
        return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
    };
    std::vector<int> keys(40, 0xE027);  // Right, past the parting and the right page
    keys.insert(keys.end(), 40, 0xE025);
    keys.insert(keys.end(), {0xE023, 0xE028, 0xE026, 0xE024, 0xE023, 0xE028, 0xE028});
    for (size_t i = 0; i < keys.size(); ++i) {
        book->OnChar(keys[i]);
        const std::vector<uint16_t> drawn = pixels();
        book->Redraw();
        ASSERT_EQ(drawn, pixels()) << "key " << i << " at column " << book->caretColumn << " of page "
                                   << book->caretPage;
    }
}

// Some glyphs reach far above and below the others ('W' and 'j'): a line's rows are the font's
// reach, not its line height.
TEST_F(BookGumpTest, AKeyDrawsAllTheRowsItsLinesGlyphsReach) {
    ASSERT_NO_FATAL_FAILURE(LoadTallAndLowFont([](int ch) { return ch == ' ' ? 4 : 6; }, 0x7C00, 0x03E0));
    CBookGump* book = Writing(6, 3);
    int partial = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectKeysDrawAsAWholeRedrawWould(book, &partial));
    EXPECT_GT(partial, 0);
}

}  // namespace

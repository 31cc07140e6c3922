// Books through the whole program: the player says "read book", the shard opens its read-only
// book, the pages it asks for arrive and are painted, a click on the page corner turns to the
// next spread (its pages asked for at the shard), a right click closes it; the writable book
// takes a click on its page and typed text, and turning the page sends the edited page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/TextWindowScript.h"
#include "windows/CBookGump.h"

namespace {
using namespace nvtest;

constexpr uint16_t kParchment = uint16_t(28 << 10 | 25 << 5 | 18);

CBookGump* OpenBook() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsBookGump()) return static_cast<CBookGump*>(g);
    return nullptr;
}

// The book packets (0x66) the shard received, with their page numbers.
std::vector<std::vector<uint8_t>> PagePackets(const testshard::ShardRecord& r) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (p.size() >= 13 && p[0] == 0x66) out.push_back(p);
    return out;
}
int PageOf(const std::vector<uint8_t>& p) { return p[9] << 8 | p[10]; }
int LinesOf(const std::vector<uint8_t>& p) { return p[11] << 8 | p[12]; }

// Whether the rectangle of the frame holds pixels other than the parchment (text).
bool Inked(const ProgramDriver& program, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (program.Pixel(x, y) != kParchment) return true;
    return false;
}

TEST(BookE2E, ReadPageByPageThenWriteInTheDiary) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));

    Say(program, "read book");
    ASSERT_TRUE(program.WaitUntil([] { return OpenBook() != nullptr; }));
    CBookGump* book = OpenBook();
    EXPECT_FALSE(book->writable);
    EXPECT_EQ(book->title, "The Norvane Primer");
    ASSERT_TRUE(program.WaitUntil([&] { return book->PlaceIfMade(1) && book->PlaceIfMade(1)->lineCount == 3; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("cover"));
    EXPECT_EQ(program.Pixel(300, 200), kParchment);
    EXPECT_TRUE(Inked(program, 224, 32, 380, 32 + book->LineHeight())) << "page 1's first line";
    EXPECT_FALSE(Inked(program, 224, 32 + 3 * book->LineHeight() + 2, 380, 190)) << "page 1 has three lines";
    ASSERT_EQ(PagePackets(program.ShardSeen()).size(), 1u);

    // One click on the next-page corner (it settles once the double-click time has passed).
    ClickAt(program, book->width - 8, 8);
    ASSERT_TRUE(program.WaitUntil([&] { return book->leftPage == 2; }));
    ASSERT_TRUE(program.WaitUntil([&] { return book->PlaceIfMade(1) && book->PlaceIfMade(1)->lineCount == 1; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("pages-2-3"));
    const auto asked = PagePackets(program.ShardSeen());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(PageOf(asked[1]), 2);
    EXPECT_EQ(PageOf(asked[2]), 3);
    EXPECT_EQ(LinesOf(asked[1]), 0xFFFF);
    EXPECT_TRUE(Inked(program, 38, 32, 194, 32 + book->LineHeight())) << "page 2 on the left";

    // A right click closes it.
    program.Run({InputStep::Move(100, 100), InputStep::Press(2), InputStep::Release(2)});
    ASSERT_TRUE(program.WaitUntil([] { return OpenBook() == nullptr; }));

    // The diary: a click below its first line on page 1, a typed line, the corner.
    CGumpManager::KillFocus();
    Say(program, "write book");
    ASSERT_TRUE(program.WaitUntil([] { return OpenBook() != nullptr; }));
    book = OpenBook();
    EXPECT_TRUE(book->writable);
    ASSERT_TRUE(program.WaitUntil([&] { return book->PlaceIfMade(0) && book->PlaceIfMade(0)->lineCount == 1; }));
    ClickAt(program, 260, 32 + book->LineHeight() + 3);
    EXPECT_EQ(CGumpManager::focusGump, book);
    EXPECT_EQ(book->caretLine, 1);
    program.Run({InputStep::Text("Fair at noon"), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("written"));
    const size_t before = PagePackets(program.ShardSeen()).size();
    ClickAt(program, book->width - 8, 8);
    ASSERT_TRUE(program.WaitUntil([&] { return PagePackets(program.ShardSeen()).size() > before; }));
    const std::vector<uint8_t> page = PagePackets(program.ShardSeen()).back();
    EXPECT_EQ(PageOf(page), 1);
    EXPECT_EQ(LinesOf(page), 2);
    const std::string lines(page.begin() + 13, page.end());
    EXPECT_EQ(lines, std::string("Day one.\0Fair at noon\0", 22));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(BookE2E, ADoubleClickOnTheBookInTheWorldOpensIt) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));
    int bx = 0, by = 0;
    ASSERT_TRUE(program.WaitUntil([&] { return ScreenPointOf(testshard::kReadBookSerial, &bx, &by); }, 50));
    DoubleClickAt(program, bx, by);
    ASSERT_TRUE(program.WaitUntil([] { return OpenBook() != nullptr; }));
    EXPECT_EQ(OpenBook()->title, "The Norvane Primer");
    ASSERT_TRUE(program.WaitUntil([] { return OpenBook()->PlaceIfMade(1) && OpenBook()->PlaceIfMade(1)->lineCount == 3; }));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("opened-by-double-click"));
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace

// The spellbook window over a book the server fills: its pages follow the count of spells it
// holds, the corners stop at the ends, a tab opens its circle's spread, a name on the index opens
// the spell's page, a double click casts (the text command, the book minimised, the last spell
// kept), a reopened book starts at the last spell's circle, and contents naming no spell are
// left out with a report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"
#include "windows/CSpellbookGump.h"
#include "windows/SpellTable.h"

namespace {

using nvtest::Bytes;
constexpr uint32_t kBook = 0x40000400u;
constexpr uint16_t kBookGraphic = 0x0EFA;
constexpr uint16_t kNextColour = 0x1234;

class SpellbookGumpTest : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetItem(kBookGraphic, 0x200000, "spellbook");
        art.Solid(CSpellbookGump::kBookArt, 370, 200, 0x2108);
        art.Solid(CSpellbookGump::kMinimizedArt, 40, 48, 0x3108);
        art.Solid(CSpellbookGump::kPreviousArt, 24, 24, 0x4321);
        art.Solid(CSpellbookGump::kNextArt, 24, 24, kNextColour);
        for (int k = 0; k < 8; ++k) art.Solid(CSpellbookGump::kFirstTabArt + k, 30, 18, uint16_t(0x0100 + k));
        for (int i = 0; i < kSpellCount; ++i) art.Solid(CSpellbookGump::kFirstIconArt + i, 44, 44, 0x0200);
        CApp::lastSpell = -1;
        Route(Bytes().u8(0x1A).u16(0).u32(kBook).u16(kBookGraphic).u16(1041).u16(1057).u8(0).var());
    }
    void TearDown() override {
        CApp::lastSpell = -1;
        WorldFixture::TearDown();
    }
    // The book's spells, as the server adds them, then its window.
    CSpellbookGump* Open(const std::vector<uint16_t>& numbers) {
        uint32_t serial = 0x40000500u;
        for (uint16_t n : numbers)
            Route(Bytes().u8(0x25).u32(serial++).u16(0x0EF3).u8(0).u16(n).u16(0).u16(0).u32(kBook).u16(0).b);
        return Reopen();
    }
    CSpellbookGump* Reopen() {
        Route(Bytes().u8(0x24).u32(kBook).u16(0xFFFF).b);
        auto* book = static_cast<CContainerObj*>(Find(kBook));
        CGump* g = book ? book->containerGump : nullptr;
        return g && g->IsSpellbookGump() ? static_cast<CSpellbookGump*>(g) : nullptr;
    }
    static uint16_t Pixel(const CSpellbookGump* g, int x, int y) {
        const BMP* bmp = g->frames[0].pBMP;
        return bmp->pixels()[size_t(y) * bmp->width + x];
    }
    std::vector<std::string> Casts() const {
        std::vector<std::string> out;
        for (const auto& p : sent)
            if (p.size() > 5 && p[0] == 0x12 && p[3] == CSpellbookGump::kCastCommand)
                out.emplace_back(p.begin() + 4, p.end() - 1);
        return out;
    }
    testsupport::MemoryGumpArt art;
};

TEST_F(SpellbookGumpTest, AnEmptyBookHasItsFourIndexSpreadsAndNoNextCornerOnTheLast) {
    CSpellbookGump* g = Open({});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 370);
    EXPECT_EQ(g->height, 220);
    EXPECT_EQ(g->pageCount, 8);
    EXPECT_EQ(g->leftPage, 1);
    EXPECT_EQ(Pixel(g, 321 + 5, 8 + 5), kNextColour);
    for (int spread : {3, 5, 7}) {
        g->NextPage();
        EXPECT_EQ(g->leftPage, spread);
    }
    EXPECT_NE(Pixel(g, 321 + 5, 8 + 5), kNextColour) << "no next corner on spread 7";
    g->NextPage();
    EXPECT_EQ(g->leftPage, 7);
    g->OnDoubleClick(50 + 3, 8 + 3);  // the previous corner jumps to the first spread
    EXPECT_EQ(g->leftPage, 1);
    g->PreviousPage();
    EXPECT_EQ(g->leftPage, 1);
}

TEST_F(SpellbookGumpTest, ThreeSpellsGiveElevenPagesAndTheLastSpreadHasNoRightPage) {
    CSpellbookGump* g = Open({12, 3, 9});  // kept in spell order: 3, 9, 12
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->pageCount, 11);
    EXPECT_EQ(g->Spells(), (std::vector<int>{2, 8, 11}));
    g->OnDoubleClick(330, 12);  // the next corner: the last spread
    EXPECT_EQ(g->leftPage, 11);
    g->OnDoubleClick(225 + 10, 40 + 10);  // where the missing right page's icon would be
    EXPECT_TRUE(Casts().empty());
    g->PreviousPage();
    EXPECT_EQ(g->leftPage, 9);
    g->OnDoubleClick(225 + 10, 40 + 10);  // the right page: the second spell, 9
    ASSERT_EQ(Casts().size(), 1u);
    EXPECT_EQ(Casts()[0], "9 " + std::to_string(kBook));
    EXPECT_EQ(CApp::lastSpell, 8);
    EXPECT_TRUE(g->minimized);
    // Reopened, the book starts at the index page of circle 2 (page 2, left as it is).
    delete g;
    g = Reopen();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->leftPage, 2);
}

TEST_F(SpellbookGumpTest, TabsOpenTheirCircleAndIndexNamesTheirPage) {
    CSpellbookGump* g = Open({1, 4, 18, 22});
    ASSERT_NE(g, nullptr);
    struct Case {
        int tab, spread;
    };
    for (const Case c : {Case{4, 3}, Case{1, 1}, Case{8, 7}, Case{3, 3}}) {
        g->OnClick(CSpellbookGump::kTabX[c.tab - 1] + 2, CSpellbookGump::kTabY + 4);
        EXPECT_EQ(g->leftPage, c.spread) << "tab " << c.tab;
    }
    // On spread 3 the left page lists circle 3: Fireball (18) then Teleport (22).
    EXPECT_EQ(g->SpellOfCircle(2, 0), 17);
    EXPECT_EQ(g->SpellOfCircle(2, 1), 21);
    EXPECT_EQ(g->SpellOfCircle(2, 2), -1);
    const int row = g->IndexHit(70, 48);
    EXPECT_EQ(row, 17);
    g->OnClick(70, 48);
    EXPECT_EQ(g->leftPage, 11) << "Fireball is the third spell: page 11";
    g->ShowPage(2);
    g->OnDoubleClick(70, 48);  // the index of circle 2 holds nothing: no cast
    EXPECT_TRUE(Casts().empty());
}

TEST_F(SpellbookGumpTest, ContentsNamingNoSpellAreLeftOutWithAReport) {
    CSpellbookGump* g = Open({5, 65, 64, 0xFFFF});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Spells(), (std::vector<int>{4, 63}));
    EXPECT_EQ(g->pageCount, 10);
    int reports = 0;
    for (const std::string& p : problems) reports += p.find("outside 1-64") != std::string::npos ? 1 : 0;
    EXPECT_GE(reports, 2);
    EXPECT_EQ(std::string(CircleName(8)), "Bad Circle");
    EXPECT_EQ(std::string(ReagentName('9')), "Bad reagent");
    EXPECT_EQ(SpellName(63), "Water Elemental");
    EXPECT_EQ(SpellName(39), "Summ. Creature");
    EXPECT_EQ(SpellAt(64), nullptr);
}

}  // namespace

// Status windows and health bars over small art fixtures: the side a dragged bar snaps to, the
// grid a dock closes, leaving a group, the eight-bar limit, the bar's filled width, and status
// packets that are cut short.
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"

#include <cstring>

#include "gump/CGumpManager.h"
#include "windows/CStatusGump.h"
#include "windows/StatusInfo.h"
#include "world/CMobile.h"

namespace {
using nvtest::Bytes;
using nvtest::kPlayerSerial;

constexpr int kBarW = 100, kBarH = 20;

class StatusBars : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        art.Solid(2050, 270, 140, 0x0842);
        art.Solid(2051, kBarW, kBarH, 0x0843);
        art.Solid(2052, kBarW, kBarH, 0x0844);
        art.Solid(2055, kBarW, kBarH, 0x0845);
        art.Solid(2053, 109, 11, 0x0001);
        art.Solid(2054, 109, 11, 0x001F);
    }
    CMobile* Mobile(uint32_t serial) {
        Route(Bytes().u8(0x78).u16(0).u32(serial).u16(200).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
                  .u32(0).var());
        return static_cast<CMobile*>(static_cast<CContainerObj*>(Find(serial)));
    }
    CStatusGump* Bar(uint32_t serial, int x, int y) {
        auto* g = new CStatusGump(Mobile(serial), 1);
        CGumpManager::AddGump(g, nullptr, 0);
        g->x = x;
        g->y = y;
        return g;
    }
    // Docks bar onto target on side, as a release after a snapping drag does.
    static void DockTo(CStatusGump* bar, CStatusGump* target, int side) {
        bar->snapTarget = target;
        bar->snapSide = side;
        bar->Dock();
    }
    testsupport::MemoryGumpArt art;
};

TEST_F(StatusBars, SnapSideByTheLargerOffsetAndOnlyToAFreeSide) {
    CStatusGump* other = Bar(0x501, 200, 200);
    CStatusGump* bar = Bar(0x502, 0, 0);
    ASSERT_EQ(bar->BarWidth(), kBarW);
    ASSERT_EQ(bar->BarHeight(), kBarH);
    struct Case {
        int dx, dy, side;
    };
    const Case cases[] = {{60, 5, 1},   {-60, 5, 2},   {5, 12, 4},     {5, -12, 8},  {0, 0, 4},
                          {99, 19, 1},  {100, 0, 0},   {0, 20, 0},     {-100, 3, 0}, {10, 10, 4},
                          {-10, -10, 8}};
    for (const Case& c : cases) {
        bar->x = other->x + c.dx;
        bar->y = other->y + c.dy;
        EXPECT_EQ(CStatusGump::SnapSide(bar, other), c.side) << c.dx << "," << c.dy;
    }
    // A side already taken refuses the dock.
    CStatusGump* right = Bar(0x503, 300, 200);
    DockTo(right, other, 1);
    bar->x = other->x + 60;
    bar->y = other->y + 5;
    EXPECT_EQ(CStatusGump::SnapSide(bar, other), 0);
    bar->x = other->x - 60;
    EXPECT_EQ(CStatusGump::SnapSide(bar, other), 2);
}

TEST_F(StatusBars, DockClosesTheGridAndLeavingUndoesIt) {
    // A B
    // C D   (A, then B right of A, C below A, D below B: D's left becomes C)
    CStatusGump* a = Bar(0x601, 100, 100);
    CStatusGump* b = Bar(0x602, 200, 100);
    CStatusGump* c = Bar(0x603, 100, 120);
    CStatusGump* d = Bar(0x604, 200, 120);
    DockTo(b, a, 1);
    DockTo(c, a, 4);
    DockTo(d, b, 4);
    EXPECT_EQ(a->rightNeighbour, b);
    EXPECT_EQ(b->leftNeighbour, a);
    EXPECT_EQ(a->bottomNeighbour, c);
    EXPECT_EQ(d->topNeighbour, b);
    EXPECT_EQ(d->leftNeighbour, c) << "the grid closed";
    EXPECT_EQ(c->rightNeighbour, d);
    for (CStatusGump* m : {a, b, c, d}) EXPECT_EQ(m->group, a);
    EXPECT_EQ(a->leftmost, a);
    EXPECT_EQ(a->rightmost, b);
    EXPECT_EQ(a->bottommost, c);

    // The head leaves: the next member heads the rest and no link points at the head.
    a->LeaveGroup();
    EXPECT_EQ(a->group, nullptr);
    EXPECT_EQ(b->leftNeighbour, nullptr);
    EXPECT_EQ(c->topNeighbour, nullptr);
    for (CStatusGump* m : {b, c, d}) EXPECT_EQ(m->group, b);
    EXPECT_EQ(b->leftmost, c);
    // Members go until one is left: it keeps no group and no neighbours.
    delete d;
    EXPECT_EQ(c->rightNeighbour, nullptr);
    c->LeaveGroup();
    EXPECT_EQ(b->group, nullptr);
    EXPECT_EQ(b->nextInGroup, nullptr);
    EXPECT_EQ(b->leftmost, nullptr);
}

TEST_F(StatusBars, NinthBarOfAnotherMobileClosesTheOldest) {
    std::vector<CStatusGump*> bars;
    for (uint32_t i = 0; i < 8; ++i) bars.push_back(Bar(0x700 + i, 0, 0));
    ASSERT_EQ(otherStatusGumpCount, 8);
    CStatusGump* ninth = Bar(0x708, 0, 0);
    EXPECT_EQ(otherStatusGumpCount, 8);
    EXPECT_EQ(otherStatusGumps[0], bars[1]);
    EXPECT_EQ(otherStatusGumps[7], ninth);
    int live = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) live += g->IsStatusGump();
    EXPECT_EQ(live, 8);
    // The player's own window does not count against the eight.
    auto* own = new CStatusGump(pPlayerObject, 0);
    CGumpManager::AddGump(own, nullptr, 0);
    EXPECT_EQ(otherStatusGumpCount, 8);
    EXPECT_EQ(otherStatusGumps[0], bars[1]);
    EXPECT_FALSE(own->minimized);
}

TEST_F(StatusBars, FilledWidthIsTheShareOfTheMaximum) {
    struct Case {
        int value, maximum, filled;
    };
    // floor(value / maximum * 109); the whole bar when the maximum is 0 or below the value.
    const Case cases[] = {{50, 100, 54}, {1, 3, 36}, {0, 10, 0}, {10, 10, 109}, {5, 0, 109}, {12, 10, 109}};
    for (const Case& c : cases) {
        BMP* b = CreateBMP(120, 11);
        std::fill_n(b->pixels(), b->pixelCount(), uint16_t(0));
        DrawStatusBar(b, 0, 0, 109, 11, c.value, c.maximum, 2054);
        int filled = 0;
        for (int x = 0; x < 120; ++x) filled += b->pixels()[5 * b->width + x] == 0x001F;
        EXPECT_EQ(filled, c.filled) << c.value << "/" << c.maximum;
        FreeBMP(b);
    }
}

TEST_F(StatusBars, StatusPacketsFillTheWindowAndCutShortOnesAreDropped) {
    auto* own = new CStatusGump(pPlayerObject, 0);
    CGumpManager::AddGump(own, nullptr, 0);
    auto status = [](uint8_t extended, int cut) {
        Bytes b;
        b.u8(0x11).u16(0).u32(kPlayerSerial).text("Tester", 30).u16(45).u16(60).u8(0).u8(extended);
        if (extended) b.u8(0).u16(50).u16(35).u16(20).u16(30).u16(35).u16(10).u16(20).u32(1234).u16(12).u16(80);
        std::vector<uint8_t> p = b.var();
        p.resize(p.size() - size_t(cut));
        p[1] = uint8_t(p.size() >> 8), p[2] = uint8_t(p.size());
        return p;
    };
    Route(status(1, 0));
    EXPECT_STREQ(own->info.name, "Tester");
    EXPECT_EQ(own->info.hits, 45);
    EXPECT_EQ(own->info.gold, 1234u);
    EXPECT_EQ(own->info.weight, 80);
    const int before = own->redraws;
    problems.clear();
    // The extended part announced but cut short: nothing of it is taken.
    Route(status(1, 5));
    EXPECT_EQ(own->redraws, before);
    EXPECT_EQ(own->info.gold, 1234u);
    EXPECT_EQ(statusInfo.gold, 1234u);
    EXPECT_FALSE(problems.empty()) << "reported";
    // Too short for even the name and hits.
    Route(Bytes().u8(0x11).u16(0).u32(kPlayerSerial).text("X", 10).var());
    EXPECT_EQ(own->redraws, before);
    EXPECT_STREQ(own->info.name, "Tester");
    // Without the extended part the extended fields are zero.
    Route(status(0, 0));
    EXPECT_EQ(own->info.gold, 0u);
    EXPECT_EQ(own->info.hits, 45);
}
}  // namespace

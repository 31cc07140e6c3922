// Windows that a world object points back to clear that pointer when they die, whatever their
// class: the server may open, the player close and the server reopen each of them.
#include "support/WorldFixture.h"

#include "gump/CGumpManager.h"
#include "windows/CBBGump.h"
#include "windows/CContainerGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CSpellbookGump.h"
#include "windows/CStatusGump.h"
#include "world/CMobile.h"

namespace {

using nvtest::Bytes;
using nvtest::kContainerGraphic;
using nvtest::kPlayerSerial;

class WindowBackReferences : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterInteractionHandlers();
        CGumpManager::noContainerPlaces = 1;
    }
    template <class T>
    static int Count() {
        int n = 0;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (dynamic_cast<T*>(g)) ++n;
        return n;
    }
    static void OpenContainer(uint32_t serial, uint16_t gumpId) {
        Route(Bytes().u8(0x24).u32(serial).u16(gumpId).b);
    }
    CContainerObj* AddContainer(uint32_t serial) {
        Route(Bytes().u8(0x1A).u16(0).u32(serial).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
        return static_cast<CContainerObj*>(Find(serial));
    }
};

// The bytes of the reported crash: a spellbook window on the player, closed by the player,
// then asked for again by the server.
TEST_F(WindowBackReferences, SpellbookClosedAndReopenedThroughTheOpenContainerPacket) {
    const std::vector<uint8_t> crash = {0x24, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF};
    Route(crash);
    auto* player = static_cast<CContainerObj*>(Find(kPlayerSerial));
    ASSERT_NE(player, nullptr);
    CGump* book = player->containerGump;
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsSpellbookGump());
    delete book;
    EXPECT_EQ(player->containerGump, nullptr);
    Route(crash);
    ASSERT_NE(player->containerGump, nullptr);
    EXPECT_EQ(Count<CSpellbookGump>(), 1);
    Route(crash);  // the open one is redrawn, not doubled
    EXPECT_EQ(Count<CSpellbookGump>(), 1);
    EXPECT_EQ(static_cast<CSpellbookGump*>(player->containerGump)->redraws, 1);
}

TEST_F(WindowBackReferences, ContainerWindowsClosedAndReopened) {
    CContainerObj* box = AddContainer(0x40000300);
    ASSERT_NE(box, nullptr);
    for (int round = 0; round < 3; ++round) {
        OpenContainer(0x40000300, 0x3C);
        ASSERT_NE(box->containerGump, nullptr) << round;
        EXPECT_TRUE(box->containerGump->IsContainerGump());
        EXPECT_EQ(Count<CContainerGump>(), 1);
        OpenContainer(0x40000300, 0x3C);  // already open: raised, not doubled
        EXPECT_EQ(Count<CContainerGump>(), 1);
        delete box->containerGump;
        EXPECT_EQ(box->containerGump, nullptr);
    }
    // The window closing with its container (the container leaves the world first).
    OpenContainer(0x40000300, 0x3C);
    ASSERT_EQ(Count<CContainerGump>(), 1);
    Route(Bytes().u8(0x1D).u32(0x40000300).b);
    EXPECT_EQ(Find(0x40000300), nullptr);
    EXPECT_EQ(Count<CContainerGump>(), 0);
}

TEST_F(WindowBackReferences, PaperdollAndStatusWindowsClosedAndReopened) {
    CObj* player = Find(kPlayerSerial);
    for (int round = 0; round < 2; ++round) {
        OpenContainer(kPlayerSerial, 10);
        ASSERT_EQ(Count<CPaperdollGump>(), 1) << round;
        CGump* status = CGumpManager::OpenGump(player, 8, nullptr, 0);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(CGumpManager::OpenGump(player, 8, nullptr, 0), status);  // found, not doubled
        EXPECT_EQ(Count<CPaperdollGump>(), 1);
        delete status;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsPaperdollGump()) {
                delete g;
                break;
            }
        EXPECT_EQ(Count<CPaperdollGump>(), 0);
        EXPECT_EQ(Count<CStatusGump>(), 0);
    }
}

// A paperdoll rebuilds its picture when its mobile puts on or loses an item; one of another
// mobile, and an item worn on layer 0, leave it alone.
TEST_F(WindowBackReferences, PaperdollInvalidatedWhenItsMobileWearsOrLosesAnItem) {
    OpenContainer(kPlayerSerial, 10);
    CPaperdollGump* doll = nullptr;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsPaperdollGump()) doll = static_cast<CPaperdollGump*>(g);
    ASSERT_NE(doll, nullptr);
    const int before = doll->invalidations;
    Route(Bytes().u8(0x2E).u32(0x40000951).u16(0x1518).u8(0).u8(6).u32(kPlayerSerial).u16(0).b);
    EXPECT_EQ(doll->invalidations, before + 1);
    Route(Bytes().u8(0x2E).u32(0x40000952).u16(0x1518).u8(0).u8(0).u32(kPlayerSerial).u16(0).b);
    EXPECT_EQ(doll->invalidations, before + 1);
    Route(Bytes().u8(0x1D).u32(0x40000951).b);
    EXPECT_EQ(doll->invalidations, before + 2);
}

// An item arriving in a container with an open window is painted in it.
TEST_F(WindowBackReferences, ContainerWindowPaintsAnArrivingItem) {
    CContainerObj* box = AddContainer(0x40000300);
    ASSERT_NE(box, nullptr);
    OpenContainer(0x40000300, 60);
    ASSERT_NE(box->containerGump, nullptr);
    ASSERT_TRUE(box->containerGump->IsContainerGump());
    auto* window = static_cast<CContainerGump*>(box->containerGump);
    const int before = window->itemRedraws;
    Route(Bytes().u8(0x25).u32(0x40000301).u16(0x0EED).u8(0).u16(5).u16(40).u16(50).u32(0x40000300).u16(0).b);
    EXPECT_EQ(window->itemRedraws, before + 1);
}

TEST_F(WindowBackReferences, BoardWindowClosedAndReopened) {
    CContainerObj* board = AddContainer(0x40000A00);
    for (int round = 0; round < 2; ++round) {
        Route(Bytes().u8(0x71).u16(0).u8(0).u32(0x40000A00).cstr("Town board").var());
        ASSERT_NE(board->containerGump, nullptr);
        EXPECT_TRUE(board->containerGump->IsBBGump());
        delete board->containerGump;
        EXPECT_EQ(board->containerGump, nullptr);
    }
}

// Every slot an object keeps for its windows is cleared by the window's death.
TEST_F(WindowBackReferences, EveryWindowSlotOfAnObjectIsCleared) {
    auto* mobile = static_cast<CMobile*>(Find(kPlayerSerial));
    CGump* slots[] = {new CGump, new CGump, new CGump, new CGump};
    for (CGump* g : slots) {
        g->object = mobile;
        CGumpManager::AddGump(g, nullptr);
    }
    mobile->windows[0] = slots[0];
    mobile->windows[1] = slots[1];
    mobile->amountWindow = slots[2];
    mobile->tradeWindow = slots[3];
    for (CGump* g : slots) delete g;
    EXPECT_EQ(mobile->windows[0], nullptr);
    EXPECT_EQ(mobile->windows[1], nullptr);
    EXPECT_EQ(mobile->amountWindow, nullptr);
    EXPECT_EQ(mobile->tradeWindow, nullptr);
}

}  // namespace

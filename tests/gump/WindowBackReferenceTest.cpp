// Windows that a world object points back to clear that pointer when they die, whatever their
// class: the server may open, the player close and the server reopen each of them.
#include "support/WorldFixture.h"

#include "gump/CGumpManager.h"
#include "windows/CBBGump.h"
#include "windows/CBookGump.h"
#include "windows/CContainerGump.h"
#include "windows/CCourseGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CSpellbookGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "windows/CTradeGump.h"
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
    CDynamicObj* AddItemTo(uint32_t container, uint32_t serial, uint16_t amount = 1) {
        Route(Bytes().u8(0x3C).u16(0).u16(1).u32(serial).u16(nvtest::kStackGraphic).u8(0).u16(amount).u16(10).u16(10)
                  .u32(container).u16(0).var());
        return static_cast<CDynamicObj*>(Find(serial));
    }
    template <class T>
    static T* First() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* t = dynamic_cast<T*>(g)) return t;
        return nullptr;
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
    const int paints = static_cast<CSpellbookGump*>(player->containerGump)->redraws;
    Route(crash);  // the open one is redrawn, not doubled
    EXPECT_EQ(Count<CSpellbookGump>(), 1);
    EXPECT_EQ(static_cast<CSpellbookGump*>(player->containerGump)->redraws, paints + 1);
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

// A book's item points at its window (slot 0): the server's header opens it, the player closes it
// and the server's next header opens a new one.
TEST_F(WindowBackReferences, BookWindowClosedAndReopened) {
    CContainerObj* book = AddContainer(0x40000900);
    const std::vector<uint8_t> header =
        Bytes().u8(0x93).u32(0x40000900).u8(1).u8(1).u16(4).text("Diary", 60).text("Mira", 30).b;
    for (int round = 0; round < 2; ++round) {
        Route(header);
        CBookGump* window = First<CBookGump>();
        ASSERT_NE(window, nullptr) << round;
        EXPECT_EQ(book->windows[0], window);
        delete window;
        EXPECT_EQ(book->windows[0], nullptr);
    }
}

// A board's messages point at their lines in the board (slot 0) and at their open message windows
// (slot 1): a message window is closed and opened again; closing the board releases its messages,
// and their windows go with them.
TEST_F(WindowBackReferences, BoardLinesAndMessageWindowsClosedAndReopened) {
    AddContainer(0x40000A00);
    auto body = [] {
        Bytes m = Bytes().u8(0x71).u16(0).u8(2).u32(0x40000A00).u32(0x40000A01).u8(3).text("Bob", 3).u8(2)
                      .text("Hi", 2).u8(1).text("t", 1).u16(0).u16(0).u8(1).u16(9).u16(9).u8(1);
        return m.u8(2).text("ok", 2).var();
    };
    for (int round = 0; round < 2; ++round) {
        CDynamicObj* message = AddItemTo(0x40000A00, 0x40000A01);
        ASSERT_NE(message, nullptr) << round;
        Route(Bytes().u8(0x71).u16(0).u8(0).u32(0x40000A00).cstr("Town board").var());
        Route(Bytes().u8(0x71).u16(0).u8(1).u32(0x40000A00).u32(0x40000A01).u32(0)
                  .u8(4).cstr("Bob").u8(3).cstr("Hi").u8(6).cstr("today").var());
        CBBGump* board = First<CBBGump>();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->lines.size(), 1u);
        EXPECT_EQ(message->windows[0], board->lines[0]);
        for (int read = 0; read < 2; ++read) {
            Route(body());
            CBBMsgGump* window = First<CBBMsgGump>();
            ASSERT_NE(window, nullptr) << read;
            EXPECT_EQ(message->windows[1], window);
            delete window;
            EXPECT_EQ(message->windows[1], nullptr);
            EXPECT_EQ(message->windows[0], board->lines[0]);
        }
        Route(body());
        ASSERT_EQ(Count<CBBMsgGump>(), 1);
        delete board;
        EXPECT_EQ(Find(0x40000A01), nullptr);
        EXPECT_EQ(Count<CBBMsgGump>(), 0);
        EXPECT_EQ(Count<CBBLineGump>(), 0);
    }
}

// A pile points at its amount window while the player picks how many to take.
TEST_F(WindowBackReferences, AmountWindowClosedAndReopened) {
    AddContainer(0x40000300);
    CDynamicObj* pile = AddItemTo(0x40000300, 0x40000301, 250);
    ASSERT_NE(pile, nullptr);
    for (int round = 0; round < 2; ++round) {
        CGump* amount = CGumpManager::OpenGump(pile, 49, nullptr, 0);
        ASSERT_NE(amount, nullptr) << round;
        EXPECT_EQ(pile->amountWindow, amount);
        delete amount;
        EXPECT_EQ(pile->amountWindow, nullptr);
    }
}

// A course map points at its window: the server's map display opens it (once), the player closes
// it, and the next display opens a new one instead of raising the dead one.
TEST_F(WindowBackReferences, CourseMapWindowClosedAndReopened) {
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000C00).u16(nvtest::kMapGraphic).u16(1041).u16(1057).u8(0).var());
    ASSERT_TRUE(Find(0x40000C00) && Find(0x40000C00)->IsCourseMap());
    auto* map = static_cast<CCourseMapObj*>(Find(0x40000C00));
    const std::vector<uint8_t> display =
        Bytes().u8(0x90).u32(0x40000C00).u16(5021).u16(0).u16(0).u16(400).u16(400).u16(100).u16(100).b;
    for (int round = 0; round < 2; ++round) {
        Route(display);
        ASSERT_NE(map->courseGump, nullptr) << round;
        EXPECT_TRUE(map->courseGump->IsCourseGump());
        Route(display);
        EXPECT_EQ(Count<CCourseGump>(), 1);
        delete map->courseGump;
        EXPECT_EQ(map->courseGump, nullptr);
        EXPECT_EQ(Count<CCourseGump>(), 0);
    }
}

// The two containers of a trade point at their windows inside the trade window: the player
// closing the trade clears both, and the server may open a trade on them again.
TEST_F(WindowBackReferences, TradeContainerWindowsClosedAndReopened) {
    Route(Bytes().u8(0x78).u16(0).u32(0x500).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1).u32(0).var());
    CContainerObj* mine = AddContainer(0x40000601);
    CContainerObj* theirs = AddContainer(0x40000602);
    for (int round = 0; round < 2; ++round) {
        Route(Bytes().u8(0x6F).u16(0).u8(0).u32(0x500).u32(0x40000601).u32(0x40000602).u8(0).cstr("Greta").var());
        CTradeGump* trade = First<CTradeGump>();
        ASSERT_NE(trade, nullptr) << round;
        ASSERT_NE(mine->containerGump, nullptr);
        ASSERT_NE(theirs->containerGump, nullptr);
        EXPECT_EQ(mine->containerGump->parent, trade);
        delete trade;
        EXPECT_EQ(mine->containerGump, nullptr);
        EXPECT_EQ(theirs->containerGump, nullptr);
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

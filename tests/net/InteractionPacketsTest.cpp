// The interaction packet handlers, fed packets built byte by byte from their layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CApp.h"
#include "gump/CHelpTextGump.h"
#include "windows/CPointerGump.h"
#include "gump/CObjPickerGump.h"
#include "gump/CStringPickerGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"
#include "render/CHueGump.h"
#include "support/WorldFixture.h"
#include "windows/CBBGump.h"
#include "windows/CBookGump.h"
#include "windows/CContainerGump.h"
#include "gump/CButtonGump.h"
#include "render/Bmp.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/CCourseGump.h"
#include "windows/CShopGump.h"
#include "windows/CTradeGump.h"
#include "world/CMobile.h"
#include "world/CMultiPreview.h"

using namespace nvtest;

namespace {

// Answers true for land, so the target callback takes its location branch and reports coordinates
// in place of an object serial.
class LandTile : public CDrawItem {
public:
    bool IsLand() const override { return true; }
};

class Interaction : public WorldFixture {
protected:
    // The targeting, ignore and messenger fields are static and outlive a test, so each test
    // starts from known values. Otherwise a flag or an own messenger id left by one test would
    // decide the outcome of the next. The id -1 means that none has been given yet.
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterInteractionHandlers();
        CApp::targeting = 0;
        CApp::targetFlag = 0;
        CApp::targetCallback = nullptr;
        CApp::lastTarget = 0xFFFFFFFFu;
        CApp::lastTargetKind = 0;
        CApp::numIgnored = 0;
        CApp::messengerId = -1;
    }
    // The preview is made by some of the tests with a bare new and belongs to this fixture from
    // then on; deleting null where none was made does nothing. The modal pointer is cleared before
    // the base class tears down, as the text menu test ends with its window still modal.
    void TearDown() override {
        delete CMultiPreview::instance;
        CGumpManager::modalGump = nullptr;
        WorldFixture::TearDown();
    }
    // Objects enter the world through the same packets the server would send, so the handlers
    // under test find them by serial. Packets that carry a length word leave it zero and end in
    // var(); those of fixed length are passed on as plain b.
    static void AddContainer(uint32_t serial) {
        Route(Bytes().u8(0x1A).u16(0).u32(serial).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
    }
    // Sends a contents list of one record. The caller adds the container first, so that the item
    // has somewhere to go.
    static void AddItemTo(uint32_t container, uint32_t serial) {
        Route(Bytes().u8(0x3C).u16(0).u16(1).u32(serial).u16(kStackGraphic).u8(0).u16(1).u16(10).u16(10)
                  .u32(container).u16(0).var());
    }
    static void AddMobile(uint32_t serial) {
        Route(Bytes().u8(0x78).u16(0).u32(serial).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
                  .u32(0).var());
    }
    // Returns the first window of type T met from firstGump onwards, or null when there is none,
    // so it serves both to fetch a window and to assert that it is gone.
    template <class T>
    static T* TopGump() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* t = dynamic_cast<T*>(g)) return t;
        return nullptr;
    }
    // Reads a big-endian word without a bounds check, so tests assert the packet's size or count
    // before they index into it.
    static uint16_t W(const std::vector<uint8_t>& p, size_t o) { return uint16_t(p[o] << 8 | p[o + 1]); }
    // The high word is widened before the shift; as a plain int, a word of 0x8000 or more would be
    // shifted into the sign bit. The words 0x4000 and 0x0611 give 0x40000611.
    static uint32_t D(const std::vector<uint8_t>& p, size_t o) { return uint32_t(W(p, o)) << 16 | W(p, o + 2); }
};

// ---- targets

TEST_F(Interaction, TargetRequestInstallsTheAnswerAndALandClickEchoesCursorAndFlag) {
    // Request and answer are both 19 bytes: id, kind, cursor id and flag take 7, and the 12 zero
    // bytes here fill the place where the answer carries its serial, position and last word.
    Route(Bytes().u8(0x6C).u8(1).u32(0x01020304).u8(3).text("", 12).b);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetType, 1);
    EXPECT_EQ(CApp::targetCursorId, 0x01020304u);
    EXPECT_EQ(CApp::targetFlag, 3);
    ASSERT_EQ(CApp::targetCallback, &PacketManager::SendTargetForObject);
    LandTile land;
    land.locX = 1040;
    land.locY = 1057;
    land.z = -2;
    // Calling the installed callback directly takes the place of a mouse click on the tile.
    CApp::targetCallback(&land);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& a = sent[0];
    ASSERT_EQ(a.size(), 19u);
    EXPECT_EQ(a[0], 0x6C);
    EXPECT_EQ(a[1], 1);                  // a location
    EXPECT_EQ(D(a, 2), 0x01020304u);
    EXPECT_EQ(a[6], 3);
    EXPECT_EQ(D(a, 7), 0u);
    EXPECT_EQ(W(a, 11), 1040);
    EXPECT_EQ(W(a, 13), 1057);
    // The height -2 goes out as a 16-bit two's complement word.
    EXPECT_EQ(W(a, 15), 0xFFFE);
    EXPECT_EQ(W(a, 17), 0);
    EXPECT_EQ(CApp::lastTargetKind, 2);
    // One request takes one answer: sending it ends targeting and clears the flag, so the flag
    // cannot leak into a later request.
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(CApp::targetFlag, 0);
}

TEST_F(Interaction, MultiPlacementKeepsTheEarlierFlagAndLoadsTheMulti) {
    new CMultiPreview();  // becomes CMultiPreview::instance
    CApp::targetFlag = 7;
    // This packet has a cursor id but no flag byte, so the flag planted above must survive it and
    // come back in the answer.
    Route(Bytes().u8(0x99).u8(1).u32(0x0A0B0C0D).u32(0xFFFFFFFF).u16(1).u16(2).u16(3).u16(4)
              .u16(0x0064).u16(5).u16(6).u16(0).b);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetFlag, 7);
    EXPECT_EQ(CApp::targetCursorId, 0x0A0B0C0Du);
    // A cancel is an ordinary target answer with 0xFFFF for both x and y. It still echoes the
    // flag, and then clears it as a real answer does.
    PacketManager::SendTargetCancel();  // Escape
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][6], 7);
    EXPECT_EQ(W(sent[0], 11), 0xFFFF);
    EXPECT_EQ(W(sent[0], 13), 0xFFFF);
    EXPECT_EQ(W(sent[0], 15), 0);
    EXPECT_EQ(CApp::targetFlag, 0);
}

TEST_F(Interaction, ObjectListTargetsReadTheirRecordsOrAnEmptyList) {
    new CMultiPreview();  // becomes CMultiPreview::instance
    // A count of zero is a valid list: targeting starts and an empty definition is made, rather
    // than the packet being refused.
    Route(Bytes().u8(0xB4).u16(0).u8(0).u32(9).u16(100).u16(200).u16(3).u16(0).var());
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CMultiPreview::instance->loaded, 1);
    ASSERT_NE(CMultiPreview::definition, nullptr);
    EXPECT_EQ(CMultiPreview::definition->count, 0);
    Route(Bytes().u8(0xB4).u16(0).u8(1).u32(9).u16(1).u16(2).u16(3).u16(2)
              .u16(0x10).u16(0x11).u16(0x12).u16(0x13).u16(0xFFFF)
              .u16(0x20).u16(0x21).u16(0x22).u16(0x23).u16(0x24).var());
    ASSERT_EQ(CMultiPreview::definition->count, 2);
    EXPECT_EQ(CMultiPreview::definition->entries[0].graphic, 0x10);
    EXPECT_EQ(CMultiPreview::definition->entries[0].second, 0x11);
    // Records are stored relative to the position in the header, here (1, 2, 3): 0x12 - 1 gives 17
    // across, and below 0x24 - 3 gives 33 in height.
    EXPECT_EQ(CMultiPreview::definition->entries[0].dx, 0x12 - 1);
    EXPECT_EQ(CMultiPreview::definition->entries[1].graphic, 0x20);
    EXPECT_EQ(CMultiPreview::definition->entries[1].dz, 0x24 - 3);
    // a count larger than the records present: dropped, nothing changes
    CApp::targeting = 0;
    // Three records of five words need 30 bytes and 4 are present. The count has to be checked
    // before any state is touched, which is why targeting is set to zero first and must stay
    // there.
    Route(Bytes().u8(0xB4).u16(0).u8(1).u32(9).u16(1).u16(2).u16(3).u16(3).u16(1).u16(2).var());
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_FALSE(problems.empty());
}

// ---- trade

TEST_F(Interaction, TradeOpensAcceptsAndCloses) {
    // The partner and both containers must be in the world before the trade packet, which names
    // them by serial alone.
    AddMobile(0x500);
    AddContainer(0x40000601);
    AddContainer(0x40000602);
    Route(Bytes().u8(0x6F).u16(0).u8(0).u32(0x500).u32(0x40000601).u32(0x40000602).u8(1)
              .cstr("A trader whose name runs far beyond thirty-five characters").var());
    auto* trade = TopGump<CTradeGump>();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->otherName, "A trader whose name runs far beyond");  // 35 characters
    auto* mine = static_cast<CContainerObj*>(Find(0x40000601));
    ASSERT_NE(mine->containerGump, nullptr);
    // The player's container window becomes a child of the trade window, so closing the trade
    // takes it away as well.
    EXPECT_EQ(mine->containerGump->parent, trade);
    const int redraws = trade->acceptBoxes[0]->redraws;
    // The trade is found here by the other side's container and closed below by the player's own,
    // so either serial leads to it. Acceptance comes as two longs of which nonzero means checked:
    // 0 and 5 become 0 and 1.
    Route(Bytes().u8(0x6F).u16(0).u8(2).u32(0x40000602).u32(0).u32(5).var());
    EXPECT_EQ(trade->acceptBoxes[0]->isChecked, 0);
    EXPECT_EQ(trade->acceptBoxes[1]->isChecked, 1);
    EXPECT_EQ(trade->acceptBoxes[0]->redraws, redraws + 1);
    Route(Bytes().u8(0x6F).u16(0).u8(1).u32(0x40000601).var());
    EXPECT_EQ(TopGump<CTradeGump>(), nullptr);
    EXPECT_EQ(mine->containerGump, nullptr);  // no stale window left on the container
    // Neither the accept state nor the close came from the player, so nothing is sent back to the
    // server.
    EXPECT_TRUE(sent.empty());
}

TEST_F(Interaction, TradeFromAnIgnoredPlayerIsRefusedWithTheCloseAction) {
    AddMobile(0x501);
    // An entry counts only when numIgnored covers it, so the serial and the count are set
    // together.
    CApp::ignoreSerials[0] = 0x501;
    CApp::numIgnored = 1;
    Route(Bytes().u8(0x6F).u16(0).u8(0).u32(0x501).u32(0x40000611).u32(0x40000612).u8(0).var());
    EXPECT_EQ(TopGump<CTradeGump>(), nullptr);
    ASSERT_EQ(sent.size(), 1u);
    // The refusal is 17 bytes: id, length, action 1, the serial of the first container and nine
    // zeros. The containers were not added to the world, so the answer is built from the packet's
    // serial alone.
    const std::vector<uint8_t> expect = {0x6F, 0, 17, 1, 0x40, 0, 0x06, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sent[0], expect);
}

// ---- vendors

TEST_F(Interaction, BuyListPricesItemsInContentsOrder) {
    AddContainer(0x40000700);
    Bytes contents = Bytes().u8(0x3C).u16(0).u16(3);
    for (uint32_t serial : {0x40000701u, 0x40000702u, 0x40000703u})
        contents.u32(serial).u16(kStackGraphic).u8(0).u16(1).u16(10).u16(10).u32(0x40000700).u16(0);
    Route(contents.var());
    auto* box = static_cast<CContainerObj*>(Find(0x40000700));
    std::vector<CDynamicObj*> order;
    // Prices are matched to items by place in this list, not by serial, so the test reads the
    // order from the list itself and does not assume it equals the order in which the packet named
    // them.
    for (CObj* o = box->contents.head; o; o = LiveLink(o->worldLinks.next)) order.push_back(static_cast<CDynamicObj*>(o));
    ASSERT_EQ(order.size(), 3u);
    // Leaves a stale price and name on the item that gets no entry, to show that a new list clears
    // what it does not mention.
    order[2]->shopPrice = 99;
    order[2]->shopName = strdup("old");
    // two entries for three items; the second has name length 0
    Route(Bytes().u8(0x74).u16(0).u32(0x40000700).u8(2).u32(15).u8(6).text("Sword", 5).u8('X').u32(7).u8(0).var());
    EXPECT_EQ(order[0]->shopPrice, 15u);
    ASSERT_NE(order[0]->shopName, nullptr);
    EXPECT_STREQ(order[0]->shopName, "Sword");  // the last byte is the name's end
    EXPECT_EQ(order[1]->shopPrice, 7u);
    // A zero length leaves the pointer null, not an empty string, so readers of shopName have to
    // test for null.
    EXPECT_EQ(order[1]->shopName, nullptr);
    EXPECT_EQ(order[2]->shopPrice, 0u);
    EXPECT_EQ(order[2]->shopName, nullptr);
    // more entries than items: the rest are ignored
    Route(Bytes().u8(0x74).u16(0).u32(0x40000700).u8(4).u32(1).u8(2).text("a", 2).u32(2).u8(2).text("b", 2)
              .u32(3).u8(2).text("c", 2).u32(4).u8(2).text("d", 2).var());
    // With four entries for three items, the third item gets the third entry and the fourth finds
    // no item to go to.
    EXPECT_EQ(order[2]->shopPrice, 3u);
    EXPECT_STREQ(order[2]->shopName, "c");
}

TEST_F(Interaction, SellListReplacesTheVendorsShopGump) {
    AddMobile(0x520);
    auto* vendor = Find(0x520);
    // The older window stands at (150, 5), so the position checked below shows that a new one was
    // built. The pointer must not be used after the sell list arrives.
    auto* old = new CShopGump(150, 5, vendor);
    CGumpManager::AddGump(old, nullptr, 1);
    Route(Bytes().u8(0x9E).u16(0).u32(0x520).u16(2)
              .u32(0x40000801).u16(0x0EED).u16(0x21).u16(3).u16(40).u16(4).text("Coin", 4)
              .u32(0x40000802).u16(0x0F00).u16(0).u16(1).u16(5).u16(0).var());
    auto* shop = TopGump<CShopGump>();
    ASSERT_NE(shop, nullptr);
    int shops = 0;
    // IsShopGump adds one for each shop window, so a sum of 1 means the older window went as the
    // new one came.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) shops += g->IsShopGump();
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(shop->x, 100);
    EXPECT_EQ(shop->y, 0);
    ASSERT_EQ(shop->sellItems.size(), 2u);
    EXPECT_EQ(shop->sellItems[0].serial, 0x40000801u);
    EXPECT_EQ(shop->sellItems[0].hue, 0x21);
    EXPECT_EQ(shop->sellItems[0].amount, 3);
    EXPECT_EQ(shop->sellItems[0].price, 40);
    // The name has no terminator in the packet; its length word alone says where it ends.
    EXPECT_EQ(shop->sellItems[0].name, "Coin");
    EXPECT_EQ(shop->sellItems[1].name, "");
    // n = 0 and a name running past the packet change nothing
    Route(Bytes().u8(0x9E).u16(0).u32(0x520).u16(0).var());
    // The record claims 50 name bytes and has 2. The whole list must be read before the open
    // window is replaced, or a broken packet would close a working shop.
    Route(Bytes().u8(0x9E).u16(0).u32(0x520).u16(1).u32(1).u16(1).u16(1).u16(1).u16(1).u16(50).text("ab", 2).var());
    EXPECT_EQ(TopGump<CShopGump>(), shop);
}

// ---- books

TEST_F(Interaction, BookHeaderOpensThenRetitles) {
    AddContainer(0x40000900);
    // The header has a fixed size and no length word: 1 + 4 + 1 + 1 + 2 bytes, then 60 for the
    // title and 30 for the author, 99 in all.
    auto header = [](const char* title) {
        return Bytes().u8(0x93).u32(0x40000900).u8(1).u8(1).u16(4).text(title, 60).text("Author", 30).b;
    };
    ASSERT_EQ(header("T").size(), 99u);
    Route(header("First"));
    auto* book = TopGump<CBookGump>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->artId, 510);
    EXPECT_EQ(book->pageCount, 4);
    EXPECT_EQ(book->PlaceCount(), 4);
    const int redraws = book->redraws;
    // The serial is the same, so the open book is found and retitled; the equal pointer and the
    // single extra redraw rule out a second window.
    Route(header("Second"));
    EXPECT_EQ(TopGump<CBookGump>(), book);
    EXPECT_EQ(book->title, "Second");
    EXPECT_EQ(book->redraws, redraws + 1);
}

TEST_F(Interaction, BookPagesGoToTheirPlaces) {
    // Searches the collected reports for a fragment. They pile up until cleared, so a check that
    // must not match an earlier report needs problems.clear() before it.
    auto Reported = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    AddContainer(0x40000910);
    CObj* obj = Find(0x40000910);
    // read-only, first page on view 1: page 3 has no place, page 2 is the second place
    auto* ro = new CBookGump(0, 0, 510, obj, "t", "a", 10, 0, 0);
    ro->leftPage = 1;
    CGumpManager::AddGump(ro, nullptr, 1);
    // Opening the window may already have counted redraws, so the counter is zeroed to measure the
    // packet alone.
    ro->redraws = 0;
    // Page 3 comes first and has no place, but its line must still be read past; otherwise page 2
    // would be read from the middle of the text.
    Route(Bytes().u8(0x66).u16(0).u32(0x40000910).u16(2).u16(3).u16(1).cstr("skipped").u16(2).u16(2)
              .cstr("hello").cstr(std::string(100, 'x')).var());
    EXPECT_EQ(ro->PlaceIfMade(1)->lineCount, 2);
    EXPECT_STREQ(ro->PlaceIfMade(1)->lines[0], "hello");
    EXPECT_EQ(std::strlen(ro->PlaceIfMade(1)->lines[1]), 79u);
    EXPECT_TRUE(Reported("has 100 characters; cut to 79"));
    // PlaceIfMade looks without creating, so null shows that the skipped page left no trace.
    EXPECT_EQ(ro->PlaceIfMade(0), nullptr);
    EXPECT_EQ(ro->redraws, 1);
    // A page past the book's last: reported, nothing stored. A line that runs to the packet's
    // end without its terminator: reported, kept as far as it goes.
    problems.clear();
    Route(Bytes().u8(0x66).u16(0).u32(0x40000910).u16(1).u16(11).u16(1).cstr("nowhere").var());
    EXPECT_TRUE(Reported("has no page 11"));
    EXPECT_STREQ(ro->PlaceIfMade(1)->lines[0], "hello");
    Route(Bytes().u8(0x66).u16(0).u32(0x40000910).u16(1).u16(2).u16(1).text("open", 4).var());
    EXPECT_TRUE(Reported("has no terminator"));
    EXPECT_STREQ(ro->PlaceIfMade(1)->lines[0], "open");
    // Both windows are for the same object, so the first is removed before the second opens; pages
    // sent to that serial could otherwise reach the wrong one.
    delete ro;

    // writable with 4 pages: page 4 is the last place; repaints only when on view
    auto* wr = new CBookGump(0, 0, 510, obj, "t", "a", 4, 1, 1);
    CGumpManager::AddGump(wr, nullptr, 1);
    wr->redraws = 0;
    Bytes p = Bytes().u8(0x66).u16(0).u32(0x40000910).u16(1).u16(4).u16(22);
    for (int i = 0; i < 22; ++i) p.cstr("line" + std::to_string(i));
    Route(p.var());
    // In this writable book page n lies at place n - 1, so page 4 is place 3.
    ASSERT_NE(wr->PlaceIfMade(3), nullptr);
    EXPECT_EQ(wr->PlaceIfMade(3)->lineCount, 20);
    EXPECT_STREQ(wr->PlaceIfMade(3)->lines[19], "line19");
    EXPECT_TRUE(Reported("has 22 lines; the first 20 are kept"));
    EXPECT_EQ(wr->redraws, 0);
    // The same page is now on view, so storing it repaints once, and page 0 in the same packet
    // adds no second repaint.
    wr->leftPage = 3;
    Route(Bytes().u8(0x66).u16(0).u32(0x40000910).u16(2).u16(4).u16(1).cstr("a").u16(0).u16(0).var());
    EXPECT_EQ(wr->PlaceIfMade(3)->lineCount, 1);
    EXPECT_EQ(wr->PlaceIfMade(3)->lines[1][0], 0);  // older lines emptied
    EXPECT_EQ(wr->redraws, 1);                      // page 0 of a writable book has no place
}

// ---- bulletin boards

TEST_F(Interaction, BulletinBoardOpensListsAndShowsAMessage) {
    // The message is an item inside the board's container and must exist before its summary or
    // text arrives.
    AddContainer(0x40000A00);
    AddItemTo(0x40000A00, 0x40000A01);
    Route(Bytes().u8(0x71).u16(0).u8(0).u32(0x40000A00).cstr("Town board").var());
    auto* board = TopGump<CBBGump>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->boardName, "Town board");
    // In a summary the string lengths include the terminator: 4 for Bob, 3 for Hi, 6 for today.
    // The three strings are joined into one line of the board.
    Route(Bytes().u8(0x71).u16(0).u8(1).u32(0x40000A00).u32(0x40000A01).u32(0)
              .u8(4).cstr("Bob").u8(3).cstr("Hi").u8(6).cstr("today").var());
    ASSERT_EQ(board->lines.size(), 1u);
    EXPECT_EQ(board->lines[0]->text, "Bob - Hi [today]");
    // Sets up a request that is waiting for its message. The window takes the waiting value 42 as
    // replyTo, and the flag is cleared so that a later message does not take it again.
    bbRequestPending = 1;
    bbPendingValue = 42;
    // Here the lengths leave out the terminator, so the strings must be bounded by their length
    // bytes. The byte 1 counts one pair of words, (9, 9), which has to be read past to reach the
    // line count of 82.
    Bytes m = Bytes().u8(0x71).u16(0).u8(2).u32(0x40000A00).u32(0x40000A01).u8(3).text("Bob", 3).u8(2).text("Hi", 2)
                  .u8(1).text("t", 1).u16(0).u16(0).u8(1).u16(9).u16(9).u8(82);
    for (int i = 0; i < 82; ++i) m.u8(2).text(std::to_string(i % 10), 2);
    Route(m.var());
    auto* msg = TopGump<CBBMsgGump>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->replyTo, 42u);
    EXPECT_FALSE(msg->composing);
    EXPECT_EQ(bbRequestPending, 0);
    // 82 lines are sent and 80 are kept.
    EXPECT_EQ(msg->body.size(), 80u);
    EXPECT_GE(msg->textRedraws, 1);
    EXPECT_EQ(msg->author, "Bob");
}

// A message arriving in an open board asks for its summary; a message deleted leaves the board.
TEST_F(Interaction, BoardAsksForNewMessagesAndDropsDeletedOnes) {
    // One item into a container (0x25), as a new message arrives.
    auto Post = [](uint32_t container, uint32_t serial) {
        Route(Bytes().u8(0x25).u32(serial).u16(kStackGraphic).u8(0).u16(1).u16(5).u16(5).u32(container).u16(0).b);
    };
    AddContainer(0x40000A10);
    Route(Bytes().u8(0x71).u16(0).u8(0).u32(0x40000A10).cstr("Town board").var());
    auto* board = TopGump<CBBGump>();
    ASSERT_NE(board, nullptr);
    // Empties the list so that the count below covers the new message alone, whatever opening the
    // board may have sent.
    sent.clear();
    Post(0x40000A10, 0x40000A11);
    // The expected request is written out with its real length: 1 + 2 + 1 + 4 + 4 = 12 bytes.
    const std::vector<uint8_t> ask = Bytes().u8(0x71).u16(12).u8(4).u32(0x40000A10).u32(0x40000A11).b;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ask);
    // Into a container without a board window: nothing is asked.
    AddContainer(0x40000A20);
    sent.clear();
    Post(0x40000A20, 0x40000A21);
    EXPECT_TRUE(sent.empty());

    // A second message gives the board two lines, so the deletion below can be seen to take the
    // right one and leave the other.
    Post(0x40000A10, 0x40000A12);
    for (uint32_t message : {0x40000A11u, 0x40000A12u})
        Route(Bytes().u8(0x71).u16(0).u8(1).u32(0x40000A10).u32(message).u32(0)
                  .u8(4).cstr("Bob").u8(3).cstr("Hi").u8(6).cstr("today").var());
    ASSERT_EQ(board->lines.size(), 2u);
    Route(Bytes().u8(0x1D).u32(0x40000A11).b);
    ASSERT_EQ(board->lines.size(), 1u);
    EXPECT_EQ(board->lines[0]->messageSerial, 0x40000A12u);
}

// ---- menus, pickers, map pins

TEST_F(Interaction, ObjectMenuPicksItemOrTextMenu) {
    // Both menus come in the same packet. Entries with a graphic, as here, give the picture menu;
    // the entry with graphic 0 further down gives the text menu.
    Route(Bytes().u8(0x7C).u16(0).u32(0x11).u16(2).u8(5).text("Title", 5).u8(2)
              .u16(0x0EED).u16(0x21).u8(4).text("gold", 4).u16(0x0F00).u16(0).u8(0).var());
    auto* items = TopGump<CObjPickerGump>();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->title, "Title");
    ASSERT_EQ(items->names.size(), 2u);
    EXPECT_EQ(items->names[0], "gold");
    // An entry without a name still takes its slot, so names and hues keep the same index.
    EXPECT_EQ(items->names[1], "");
    EXPECT_EQ(items->hues[0], 0x21);
    Route(Bytes().u8(0x7C).u16(0).u32(0x12).u16(3).u8(0).u8(1).u16(0).u16(0).u8(3).text("Yes", 3).var());
    auto* text = TopGump<CStringPickerGump>();
    ASSERT_NE(text, nullptr);
    // The text menu becomes the modal window, a pointer that the fixture clears on teardown.
    EXPECT_EQ(CGumpManager::modalGump, text);
    EXPECT_EQ(text->menuId, 3);
}

TEST_F(Interaction, HuePickerOpensForTheRequest) {
    // A fixed packet of 9 bytes; the word between serial and graphic is kept unchanged in the
    // window.
    Route(Bytes().u8(0x95).u32(0x40000B00).u16(0x1234).u16(0x0EED).b);
    auto* hue = TopGump<CHueGump>();
    ASSERT_NE(hue, nullptr);
    EXPECT_EQ(hue->serial, 0x40000B00u);
    EXPECT_EQ(hue->requestWord, 0x1234);
    EXPECT_EQ(hue->itemGraphic, 0x0EED);
}

TEST_F(Interaction, MapPlotEditsPinsAndEditMode) {
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000C00).u16(kMapGraphic).u16(1041).u16(1057).u8(0).var());
    CObj* found = Find(0x40000C00);
    ASSERT_NE(found, nullptr);
    // The cast below is unchecked, so the object's kind is asserted first.
    ASSERT_TRUE(found->IsCourseMap());
    auto* map = static_cast<CCourseMapObj*>(found);
    auto* gump = new CCourseGump(0, 0, 5021, map, 0, 0, 100, 100, 200, 200);
    CGumpManager::AddGump(gump, nullptr, 1);
    // The map and its window are joined by hand here; this link lets an edit packet for the map
    // reach the window.
    map->courseGump = gump;
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(1).u8(0).u16(10).u16(20).b);
    ASSERT_EQ(map->pinCount, 1);
    // Pins are stored shifted by 24 across and 31 down: (10, 20) becomes (34, 51).
    EXPECT_EQ(map->pins->x, 34);
    EXPECT_EQ(map->pins->y, 51);
    // A second pin below it: the course line between them is drawn in white.
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(1).u8(0).u16(10).u16(60).b);
    ASSERT_EQ(map->pinCount, 2);
    const BMP* frame = gump->frames[0].pBMP;
    ASSERT_NE(frame, nullptr);
    // The second pin is stored at (34, 91), so the line runs straight down column 34, and row 71
    // is midway between 51 and 91.
    EXPECT_EQ(frame->pixels()[71 * frame->width + 34], 0x7FFF);
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(7).u8(1).u16(0).u16(0).b);
    EXPECT_EQ(gump->editMode, 1);
    EXPECT_TRUE(gump->plotButton->visible) << "the clear button only while editing";
    EXPECT_EQ(gump->editButton->curFrame, 1) << "the toggle shows its pressed art";
    // The byte after the action is the new state: 1 turned editing on, 2 turns it off. The
    // window's two buttons have to follow the mode in both directions.
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(7).u8(2).u16(0).u16(0).b);
    EXPECT_EQ(gump->editMode, 0);
    EXPECT_EQ(gump->editButton->curFrame, 0);
    EXPECT_FALSE(gump->plotButton->visible);
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(8).u8(0).u16(0).u16(0).b);
    EXPECT_TRUE(JournalHas("Request to edit denied."));
    // The server's pins past what a one-byte index can name, and pins far outside the image:
    // the first are dropped with a report, the others kept and drawn only where they fall.
    problems.clear();
    for (int i = 0; i < 300; ++i)
        Route(Bytes().u8(0x56).u32(0x40000C00).u8(i % 2 ? 1 : 2).u8(0).u16(uint16_t(i * 97)).u16(0xFFF0).b);
    // Two pins were there, so 254 of the 300 fit and the other 46 are refused.
    EXPECT_EQ(map->pinCount, 256);
    bool reported = false;
    for (const std::string& p : problems) reported = reported || p.find("already holds 256 pins") != std::string::npos;
    EXPECT_TRUE(reported);
    Route(Bytes().u8(0x56).u32(0x40000C00).u8(5).u8(0).u16(0).u16(0).b);
    EXPECT_EQ(map->pinCount, 0);
    // The frame pointer taken earlier is used again, so clearing the course has to repaint that
    // same bitmap and not replace it.
    EXPECT_NE(frame->pixels()[71 * frame->width + 34], 0x7FFF) << "the cleared course's line is gone";
}

// ---- help, arrow, cards

// Pins may lie the whole 16-bit range apart: the nearest segment is found without overflow.
TEST_F(Interaction, NearestSegmentOfPinsFarApart) {
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000C10).u16(kMapGraphic).u16(1041).u16(1057).u8(0).var());
    auto* map = static_cast<CCourseMapObj*>(Find(0x40000C10));
    ASSERT_NE(map, nullptr);
    auto* gump = new CCourseGump(0, 0, 5021, map, 0, 0, 100, 100, 200, 200);
    CGumpManager::AddGump(gump, nullptr, 1);
    Route(Bytes().u8(0x56).u32(0x40000C10).u8(1).u8(0).u16(0).u16(0).b);
    Route(Bytes().u8(0x56).u32(0x40000C10).u8(1).u8(0).u16(64000).u16(64000).b);
    ASSERT_EQ(map->pinCount, 2);
    // The stored positions are read back because the map shifts the pins it is given.
    const int x0 = map->pins->x, y0 = map->pins->y;
    // The point is midway between the pins, at distance zero. The squares involved do not fit 32
    // bits: 64000 x 64000 is 4,096,000,000, above the signed limit of 2,147,483,647.
    EXPECT_EQ(gump->BestSegment(x0 + 32000, y0 + 32000), 0);  // on the segment
    // This point projects onto the first pin and lies about 90,500 away from it; -1 means that no
    // segment is near enough.
    EXPECT_EQ(gump->BestSegment(x0 + 64000, y0 - 64000), -1);  // far off it
}

TEST_F(Interaction, PopupHelpDropsAnOddByteAndCentresOnThePointer) {
    // The help window lays its text out in a Unicode font.
    const std::vector<uint8_t> font = datagen::EncodeUnicodeFont(
        {{uint16_t('H'), datagen::UnicodeGlyph::FromArt(0, 0, {"#"})}, {uint16_t('X'), datagen::UnicodeGlyph::FromArt(0, 0, {"#"})}});
    for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
    // Declared after the font bytes, so it is destroyed before them and the fonts are unloaded
    // while their data still exists. It also runs when an ASSERT leaves the test early.
    struct Unload {
        ~Unload() { UnloadUnicodeFonts(); }
    } unload;
    AddContainer(0x40000D00);
    ResetPopupHelpDefaultForTests();
    CApp::popupHelpOn = 1;  // the configuration decided: the language default does not apply
    CApp::popupHelpEnabled = 1;
    CApp::popupHelpPersistant = 0;
    CApp::popupHelpSticky = 0;
    MouseManager::SetPosition(300, 200);
    // Two 16-bit characters and one byte left over: the text must stop at the last whole
    // character.
    Route(Bytes().u8(0xB7).u16(0).u32(0x40000D00).u16('H').u16('i').u8('!').var());
    auto* help = static_cast<CHelpTextGump*>(CGumpManager::helpTextGump);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text, u"Hi");
    // The position is read back, as the mouse manager need not have kept (300, 200) exactly.
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    EXPECT_EQ(help->x, px - 80);
    EXPECT_EQ(help->y, py - 50);
    // persistent: a second text keeps the first window
    CApp::popupHelpPersistant = 1;
    Route(Bytes().u8(0xB7).u16(0).u32(0x40000D00).u16('X').var());
    EXPECT_EQ(CGumpManager::helpTextGump, help);
    CApp::popupHelpPersistant = 0;
    // Without persistence the old window is replaced, so help must not be used from here on. The
    // check is on the text, since a new window could be given the old address.
    Route(Bytes().u8(0xB7).u16(0).u32(0x40000D00).u16('X').var());
    ASSERT_NE(CGumpManager::helpTextGump, nullptr);
    EXPECT_EQ(static_cast<CHelpTextGump*>(CGumpManager::helpTextGump)->text, u"X");
}

TEST_F(Interaction, GuideArrowIsMadeOnceThenMovedAndHidden) {
    // The first packet makes the arrow even though it asks for it hidden; later packets reuse that
    // one object.
    Route(Bytes().u8(0xBA).u8(0).u16(100).u16(200).b);
    auto* arrow = static_cast<CPointerGump*>(CGumpManager::pointerGump);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->visible);
    Route(Bytes().u8(0xBA).u8(1).u16(300).u16(400).b);
    EXPECT_EQ(CGumpManager::pointerGump, arrow);
    EXPECT_TRUE(arrow->visible);
    EXPECT_EQ(arrow->targetX, 300);
    // Hiding ignores the coordinates in the packet, so the last shown target stays.
    Route(Bytes().u8(0xBA).u8(0).u16(5).u16(6).b);
    EXPECT_FALSE(arrow->visible);
    EXPECT_EQ(arrow->targetX, 300);
}

TEST_F(Interaction, MessengerIdSetsTheOwnIdOnceAndSendsGreetingCards) {
    CApp::enableMessenger = 1;
    // The messenger must be enabled for this line to appear; with it off, the same packet has no
    // effect.
    Route(Bytes().u8(0xBB).u32(0).u32(5).b);
    EXPECT_TRUE(JournalHas("You cannot give your email address to an NPC."));
    Route(Bytes().u8(0xBB).u32(kPlayerSerial).u32(77).b);
    EXPECT_EQ(CApp::messengerId, 77);
    // The own id is taken only while none is set, so 88 does not replace 77.
    Route(Bytes().u8(0xBB).u32(kPlayerSerial).u32(88).b);
    EXPECT_EQ(CApp::messengerId, 77);

    // A socket object must exist for the card to be queued; the test reads the bytes from its send
    // queue.
    pGMSSock = new CGMSSock;
    std::strcpy(CApp::charNames[0], "Ann");
    CApp::defaultChar = 0;
    CApp::serverName[0] = 0;
    // No object has serial 0x777, so the receiver is named Unknown, and the empty server name
    // turns into Nowhere. The receiver's id 12 is from the packet, the sender's 77 from the step
    // above.
    Route(Bytes().u8(0xBB).u32(0x777).u32(12).b);
    EXPECT_TRUE(JournalHas("You have given your greeting card to someone."));
    std::string domain = MessengerMailDomain();
    std::string expect = "\"Unknown\"<12@" + domain + "> \"Ann of Nowhere\"<77@" + domain + ">";
    // The queue holds 16-bit text, so the expected string is widened and compared byte by byte.
    // The queue is copied by its count because such text is full of zero bytes.
    std::u16string wide(expect.begin(), expect.end());
    std::string queued(reinterpret_cast<const char*>(pGMSSock->SendQueue()), size_t(pGMSSock->SendCount()));
    std::string needle(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    EXPECT_NE(queued.find(needle), std::string::npos);
    delete pGMSSock;
    // These are globals that the fixture does not reset in full, so the test restores them; a
    // pointer left to the deleted socket would reach the next test.
    pGMSSock = nullptr;
    CApp::charNames[0][0] = 0;
    CApp::enableMessenger = 0;
}

// ---- objects the client does not know, or of the wrong kind, change nothing
TEST_F(Interaction, UnknownOrWrongObjectsOpenNothing) {
    AddContainer(0x40000E00);  // a container, but no mobile and no course map
    CApp::enableMessenger = 0;
    problems.clear();  // what the world packet reported about art is not ours
    // These packets carry their fields in full, so nothing happens because the object is unknown,
    // of the wrong kind or without a window, not because of a short length.
    const std::vector<std::vector<uint8_t>> packets = {
        Bytes().u8(0x6F).u16(0).u8(0).u32(0x40000E00).u32(1).u32(2).u8(0).var(),  // trade with a non-mobile
        Bytes().u8(0x6F).u16(0).u8(1).u32(0x40000E00).var(),                       // no trade gump around it
        Bytes().u8(0x6F).u16(0).u8(2).u32(0x40000E00).u32(1).u32(1).var(),
        Bytes().u8(0x6F).u16(0).u8(9).u32(0x40000E00).var(),                       // other actions
        Bytes().u8(0x74).u16(0).u32(0x40000E99).u8(0).var(),
        Bytes().u8(0x9E).u16(0).u32(0x40000E00).u16(1).u32(1).u16(1).u16(1).u16(1).u16(1).u16(0).var(),
        Bytes().u8(0x93).u32(0x40000E99).u8(0).u8(0).u16(1).text("t", 60).text("a", 30).b,
        Bytes().u8(0x66).u16(0).u32(0x40000E00).u16(1).u16(1).u16(1).cstr("no gump").var(),
        Bytes().u8(0x71).u16(0).u8(0).u32(0x40000E99).cstr("b").var(),
        Bytes().u8(0x71).u16(0).u8(1).u32(0x40000E00).u32(0x40000E99).u32(0).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0).var(),
        Bytes().u8(0x71).u16(0).u8(2).u32(0).u32(0x40000E99).u8(0).u8(0).u8(0).u32(0).u8(0).u8(0).var(),
        Bytes().u8(0x71).u16(0).u8(3).var(),
        Bytes().u8(0x56).u32(0x40000E00).u8(8).u8(0).u16(0).u16(0).b,  // not a course map
        Bytes().u8(0xB7).u16(0).u32(0x40000E99).u16('x').var(),
        Bytes().u8(0xBB).u32(0).u32(5).b,  // messenger off
    };
    for (const auto& p : packets) {
        Route(p);
        EXPECT_EQ(CGumpManager::firstGump, nullptr) << std::hex << int(p[0]);
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(TextManager::journal.empty());
    // Unknown objects are passed over without a report, unlike the cut packets below; each report
    // found here is listed as its own failure.
    for (const std::string& t : problems) ADD_FAILURE() << t;
}

// ---- every handler refuses packets cut inside their fields
TEST_F(Interaction, CutPacketsAreDroppedWithAReport) {
    const std::vector<std::vector<uint8_t>> cut = {
        {0x6C, 1, 0, 0}, {0x99, 1, 2, 3}, {0x6F, 0, 5, 0}, {0x74, 0, 4, 0},
        {0x7C, 0, 6, 0, 0, 0, 1, 0}, {0x93, 0, 0, 0, 1}, {0x95, 0}, {0x9E, 0, 5, 0, 0},
        {0xB7, 0, 4, 0}, {0xBA, 1}, {0xBB, 0, 0}, {0x56, 0}, {0x66, 0, 4, 0}, {0x71, 0, 3},
    };
    for (const auto& p : cut) {
        // Cleared for each packet, so that every handler has to make its own report and cannot
        // pass on an earlier one.
        problems.clear();
        std::vector<uint8_t> copy = p;
        PacketDispatch::Route(copy.data(), int(copy.size()));
        EXPECT_FALSE(problems.empty()) << std::hex << int(p[0]);
    }
    // The cut target requests must be refused before they switch targeting on.
    EXPECT_EQ(CApp::targeting, 0);
}

}  // namespace

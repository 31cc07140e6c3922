// The shopping list, the bill and its signature over a vendor made by the shard's own packets:
// the caps of each line (the stock, 1 for the second container, 999, the offered amount), the
// steps of the repeat counter, the total, the signature's pace and what the finished list sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/WorldFixture.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/ShopScript.h"
#include "windows/CBillGump.h"
#include "windows/CShopGump.h"
#include "world/CObj.h"

using namespace nvtest;
namespace shop = testshard::shop;

namespace {

class ShopGump : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterInteractionHandlers();
        SetItem(shop::kStockGraphic, 0x200000, "stock");
        std::strcpy(CApp::name, "Tester");
    }
    CShopGump* OpenBuy() {
        for (const auto& p : testshard::VendorBuyPackets()) Route(p);
        return Top();
    }
    CShopGump* OpenSell() {
        for (const auto& p : testshard::VendorSellPackets()) Route(p);
        return Top();
    }
    static CShopGump* Top() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* s = dynamic_cast<CShopGump*>(g)) return s;
        return nullptr;
    }
    // Runs the bill's frame ticks until the list went out (at most n ticks); the ticks it took.
    int SignAndCount(CBillGump* bill, int n = 100) {
        const size_t before = sent.size();
        bill->Accept();
        for (int t = 1; t <= n; ++t) {
            bill->Update();
            if (sent.size() > before) return t;
        }
        return -1;
    }
};

TEST_F(ShopGump, LinesAreCappedByStockSecondContainerAnd999) {
    CShopGump* s = OpenBuy();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->bill, nullptr);
    struct Case {
        const char* what;
        int layer;
        uint32_t serial;
        int delta;
        int expect;  // the line's quantity after the step, 0 for no line
    };
    const Case cases[] = {
        {"a first step makes the line", 26, shop::kDaggers, 2, 2},
        {"steps add up", 26, shop::kDaggers, 2, 4},
        {"the stock caps the line", 26, shop::kDaggers, 50, shop::kDaggerStock},
        {"going to 0 removes it", 26, shop::kDaggers, -shop::kDaggerStock, 0},
        {"a decrease makes no line", 26, shop::kDaggers, -1, 0},
        {"the second container gives 1", 27, shop::kUsedRuby, 5, 1},
        {"and stays at 1", 27, shop::kUsedRuby, 3, 1},
        {"an item of the wrong layer is not found", 27, shop::kArrows, 1, 0},
        {"an unknown item changes nothing", 26, 0x40009999u, 1, 0},
    };
    for (const Case& c : cases) {
        s->AddBuyQuantity(c.layer, c.serial, c.delta);
        const ShoppingListEntry* l = s->LineOf(c.serial);
        EXPECT_EQ(l ? l->quantity : 0, c.expect) << c.what;
    }
    // The total: the ruby's one line at its price.
    EXPECT_EQ(s->bill->total, shop::kUsedRubyPrice);
    // 999 at most even where the stock is larger.
    if (CObj* arrows = Find(shop::kArrows)) arrows->amount = 5000;
    s->AddBuyQuantity(26, shop::kArrows, 998);
    s->AddBuyQuantity(26, shop::kArrows, 10);
    ASSERT_NE(s->LineOf(shop::kArrows), nullptr);
    EXPECT_EQ(s->LineOf(shop::kArrows)->quantity, 999);
    EXPECT_EQ(s->bill->total, shop::kUsedRubyPrice + 999 * shop::kArrowPrice);
}

TEST_F(ShopGump, RepeatCounterGrowsTheStep) {
    // 1 for the first 9 repeats, 2 to the 19th, 5 to the 49th, 10 from the 50th, counter at most 100.
    int32_t counter = 0;
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += CShopGump::Step(counter);
    EXPECT_EQ(sum, 9);
    EXPECT_EQ(CShopGump::Step(counter), 2);  // the 10th
    for (int i = 11; i <= 19; ++i) EXPECT_EQ(CShopGump::Step(counter), 2);
    EXPECT_EQ(CShopGump::Step(counter), 5);  // the 20th
    for (int i = 21; i <= 49; ++i) CShopGump::Step(counter);
    EXPECT_EQ(CShopGump::Step(counter), 10);  // the 50th
    for (int i = 0; i < 200; ++i) CShopGump::Step(counter);
    EXPECT_EQ(counter, 100);
}

TEST_F(ShopGump, SellLinesAreCappedByTheOfferedAmount) {
    CShopGump* s = OpenSell();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->sells);
    s->AddSellQuantity(0, 3);  // the ruby: one offered
    s->AddSellQuantity(1, 100);  // 40 arrows
    s->AddSellQuantity(7, 1);  // no such record
    ASSERT_EQ(s->lines.size(), 2u);
    EXPECT_EQ(s->lines[0].quantity, 1);
    EXPECT_EQ(s->lines[1].quantity, testshard::containers::kArrowsAmount);
    EXPECT_EQ(s->bill->total, shop::kRubySellPrice + testshard::containers::kArrowsAmount * shop::kArrowSellPrice);
}

TEST_F(ShopGump, SignatureRevealsSixColumnsATickAndThenSendsTheList) {
    CShopGump* s = OpenBuy();
    ASSERT_NE(s, nullptr);
    CBillGump* bill = s->bill;
    s->AddBuyQuantity(26, shop::kDaggers, 2);
    s->AddBuyQuantity(27, shop::kUsedRuby, 1);
    const int full = CBillGump::SignatureWidth();
    ASSERT_GT(full, 0);
    const int ticks = SignAndCount(bill);
    EXPECT_EQ(ticks, (full + CBillGump::kSignatureStep - 1) / CBillGump::kSignatureStep);
    ASSERT_FALSE(sent.empty());
    const std::vector<uint8_t>& p = sent.back();
    const std::vector<uint8_t> expect = Bytes()
                                            .u8(0x3B).u16(0).u32(shop::kVendor).u8(2)
                                            .u8(26).u32(shop::kDaggers).u16(2)
                                            .u8(27).u32(shop::kUsedRuby).u16(1)
                                            .var();
    EXPECT_EQ(p, expect);
    EXPECT_EQ(s->awaitingReply, 1);
    EXPECT_EQ(bill->signing, 0);
    // A second accept waits for the server's answer; a reply with flag 1 allows it again.
    bill->Accept();
    EXPECT_EQ(bill->signing, 0);
    Route(Bytes().u8(0x3B).u16(0).u32(shop::kVendor).u8(1).var());
    EXPECT_EQ(s->awaitingReply, 0);
    EXPECT_GT(SignAndCount(bill), 0);
}

TEST_F(ShopGump, AnEmptyNameSignsAsNoNameAndAnEmptyListStillSends) {
    CShopGump* s = OpenSell();
    ASSERT_NE(s, nullptr);
    CApp::name[0] = 0;
    EXPECT_GT(SignAndCount(s->bill), 0);
    EXPECT_STREQ(CApp::name, "NoName");
    EXPECT_EQ(sent.back(), Bytes().u8(0x9F).u16(0).u32(shop::kVendor).u16(0).var());
}

TEST_F(ShopGump, ClosingTheBillClosesTheShopAndTheBuyReplyZeroClosesBoth) {
    CShopGump* s = OpenBuy();
    ASSERT_NE(s, nullptr);
    delete s->bill;
    EXPECT_EQ(Top(), nullptr);
    s = OpenBuy();
    ASSERT_NE(s, nullptr);
    Route(Bytes().u8(0x3B).u16(0).u32(shop::kVendor).u8(0).var());
    EXPECT_EQ(Top(), nullptr);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) EXPECT_FALSE(g->IsBillGump());
}

TEST_F(ShopGump, AStockDropShortensTheLineAndAGoneItemRemovesIt) {
    CShopGump* s = OpenBuy();
    ASSERT_NE(s, nullptr);
    s->AddBuyQuantity(26, shop::kDaggers, 4);
    s->AddBuyQuantity(26, shop::kArrows, 3);
    // The server's stock: two daggers left, the arrows gone.
    Route(Bytes().u8(0x25).u32(shop::kDaggers).u16(0x0F52).u8(0).u16(2).u16(1).u16(1).u32(shop::kStock).u16(0).b);
    ASSERT_NE(s->LineOf(shop::kDaggers), nullptr);
    EXPECT_EQ(s->LineOf(shop::kDaggers)->quantity, 2);
    EXPECT_TRUE(JournalHas("dropped to quantity (2)."));
    // The server deletes the arrows: the open shop takes them off the list by itself.
    Route(Bytes().u8(0x1D).u32(shop::kArrows).b);
    EXPECT_EQ(s->LineOf(shop::kArrows), nullptr);
    EXPECT_TRUE(JournalHas("Item removed from shopping list."));
    EXPECT_EQ(s->lines.size(), 1u);
}

}  // namespace

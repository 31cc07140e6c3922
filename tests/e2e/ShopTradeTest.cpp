// Buying from and selling to the shard's vendor, and a secure trade with its second player,
// by the keyboard and the mouse only: the keyword said on the speech line, double clicks on the
// shop's rows, the bill's accept corner, a drag into the trade box and the accept box. The
// bytes the shard receives are checked against their layouts. Stock the vendor deletes leaves an
// open shopping list and its bill.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/ShopScript.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CBillGump.h"
#include "windows/CContainerGump.h"
#include "windows/CShopGump.h"
#include "windows/CTradeGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
using nvtest::TopLevel;
namespace fs = std::filesystem;
namespace shop = testshard::shop;
namespace box = testshard::containers;

std::vector<uint8_t> Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

struct ShopTradeE2E : ::testing::Test {
    nvtest::ProgramDriver program{Options()};

    static nvtest::ProgramDriver::Options Options() {
        nvtest::ProgramDriver::Options o;
        o.shard = testshard::DemoShardOptions();
        return o;
    }
    void EnterWorld(const char* macros = nullptr) {
        ASSERT_TRUE(program.Start());
        if (macros) {
            const fs::path folder = fs::path(program.InstallDir()) / "Desktop" / "alice" / "Norvane Prime" / "Tester";
            fs::create_directories(folder);
            std::ofstream(folder / "macros.txt", std::ios::binary) << macros;
        }
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
        ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->GetLayer(21); }, 100));
        program.WaitTicks(3);
    }
    // A point of a window on the screen.
    static void At(const CGump* g, int* x, int* y) { CGump::GumpToScreenCoords(g, x, y); }
    void DoubleClick(const CGump* g, int gx, int gy) {
        At(g, &gx, &gy);
        nvtest::DoubleClickAt(program, gx, gy);
        program.WaitTicks(15);  // past the double-click time, so the next press starts afresh
    }
    void Click(const CGump* g, int gx, int gy) {
        At(g, &gx, &gy);
        program.Run({InputStep::Move(gx, gy), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                     InputStep::Release(), InputStep::Wait(1)});
    }
    std::vector<std::vector<uint8_t>> Seen(uint8_t id) const { return nvtest::GamePackets(program, id); }
};

TEST_F(ShopTradeE2E, TwoDaggersBoughtAndTheRubySoldOnSignedBills) {
    EnterWorld();
    nvtest::Say(program, "vendor");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CShopGump>() != nullptr; }, 100));
    CShopGump* buy = TopLevel<CShopGump>();
    EXPECT_FALSE(buy->sells);
    EXPECT_EQ(buy->x, 150);
    EXPECT_EQ(buy->y, 5);
    ASSERT_NE(buy->bill, nullptr);
    EXPECT_EQ(buy->bill->x, 150 + 170);
    EXPECT_EQ(buy->bill->y, 5 + 214);
    ASSERT_EQ(buy->Rows().size(), 3u) << "two stock items and the one of the second container";
    EXPECT_EQ(buy->Rows()[0].name, "dagger");
    EXPECT_EQ(buy->Rows()[0].price, shop::kDaggerPrice);
    EXPECT_EQ(buy->Rows()[2].layer, 27);
    ASSERT_TRUE(program.SaveFrame("buy-window"));

    // Two double clicks on the first row: the repeat counter is still low, one dagger each.
    DoubleClick(buy, 120, 80);
    DoubleClick(buy, 120, 80);
    ASSERT_EQ(buy->lines.size(), 1u);
    EXPECT_EQ(buy->lines[0].serial, shop::kDaggers);
    EXPECT_EQ(buy->lines[0].layer, 26);
    EXPECT_EQ(buy->lines[0].quantity, 2);
    EXPECT_EQ(buy->bill->total, 2 * shop::kDaggerPrice);
    EXPECT_EQ(buy->Available(buy->Rows()[0]), shop::kDaggerStock - 2);
    ASSERT_TRUE(program.SaveFrame("two-daggers-on-the-bill"));

    // The accept corner signs the bill; the list goes out when the signature is complete.
    Click(buy->bill, 44, 206);
    if (buy->bill->signing) {
        EXPECT_TRUE(Seen(0x3B).empty()) << "not before the signature is complete";
        EXPECT_GT(buy->bill->revealed, 0);
        ASSERT_TRUE(program.SaveFrame("signing"));
    }
    ASSERT_TRUE(program.WaitUntil([this] { return !Seen(0x3B).empty(); }, 60));
    std::vector<uint8_t> expect = {0x3B, 0x00, 15};
    for (uint8_t b : Be32(shop::kVendor)) expect.push_back(b);
    expect.push_back(2);
    expect.push_back(26);
    for (uint8_t b : Be32(shop::kDaggers)) expect.push_back(b);
    expect.push_back(0);
    expect.push_back(2);
    EXPECT_EQ(Seen(0x3B)[0], expect);
    // The shard's answer closes the shop and its bill and puts the daggers in the backpack.
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CShopGump>() == nullptr && TopLevel<CBillGump>() == nullptr; }, 50));
    CObj* bought = CObjectManager::GetObjectBySerial(0x40006130u);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->amount, 2);
    ASSERT_TRUE(program.SaveFrame("bought"));

    // Selling: the vendor offers for the ruby and the arrows of the backpack.
    nvtest::Say(program, "sell");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CShopGump>() != nullptr; }, 100));
    CShopGump* sell = TopLevel<CShopGump>();
    EXPECT_TRUE(sell->sells);
    EXPECT_EQ(sell->x, 100);
    EXPECT_EQ(sell->y, 0);
    ASSERT_EQ(sell->sellItems.size(), 2u);
    DoubleClick(sell, 120, 80);
    ASSERT_EQ(sell->lines.size(), 1u);
    EXPECT_EQ(sell->lines[0].serial, box::kRuby);
    EXPECT_EQ(sell->bill->total, shop::kRubySellPrice);
    ASSERT_TRUE(program.SaveFrame("ruby-offered"));
    Click(sell->bill, 44, 206);
    ASSERT_TRUE(program.WaitUntil([this] { return !Seen(0x9F).empty(); }, 60));
    expect = {0x9F, 0x00, 15};
    for (uint8_t b : Be32(shop::kVendor)) expect.push_back(b);
    expect.push_back(0);
    expect.push_back(1);
    for (uint8_t b : Be32(box::kRuby)) expect.push_back(b);
    expect.push_back(0);
    expect.push_back(1);
    EXPECT_EQ(Seen(0x9F)[0], expect);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CShopGump>() == nullptr; }, 50));
    EXPECT_EQ(CObjectManager::GetObjectBySerial(box::kRuby), nullptr) << "sold";
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(ShopTradeE2E, StockTheVendorDeletesLeavesTheOpenShoppingList) {
    EnterWorld();
    nvtest::Say(program, "vendor");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CShopGump>() != nullptr; }, 100));
    CShopGump* buy = TopLevel<CShopGump>();
    ASSERT_EQ(buy->Rows().size(), 3u);
    DoubleClick(buy, 120, 80);
    DoubleClick(buy, 120, 80);
    ASSERT_EQ(buy->lines.size(), 1u);
    EXPECT_EQ(buy->bill->total, 2 * shop::kDaggerPrice);

    // The vendor's daggers go (sold to someone else): the list and the bill let them go.
    program.Shard()->SendToGame(testshard::DeleteObjectPacket(shop::kDaggers));
    ASSERT_TRUE(program.WaitUntil([&] { return CObjectManager::GetObjectBySerial(shop::kDaggers) == nullptr; }, 50));
    program.WaitTicks(2);
    EXPECT_TRUE(buy->lines.empty()) << "no line names the daggers";
    EXPECT_EQ(buy->bill->total, 0);
    EXPECT_EQ(buy->Rows().size(), 2u);
    bool told = false;
    for (const std::string& line : TextManager::Texts()) told = told || line.find("Item removed from shopping list.") != std::string::npos;
    EXPECT_TRUE(told);
    ASSERT_TRUE(program.SaveFrame("daggers-gone"));

    // The signed bill offers the vendor nothing it no longer has.
    Click(buy->bill, 44, 206);
    ASSERT_TRUE(program.WaitUntil([this] { return !Seen(0x3B).empty(); }, 60));
    std::vector<uint8_t> expect = {0x3B, 0x00, 8};
    for (uint8_t b : Be32(shop::kVendor)) expect.push_back(b);
    expect.push_back(2);
    EXPECT_EQ(Seen(0x3B)[0], expect);
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(ShopTradeE2E, ADaggerTradedForTheGemByTheAcceptBoxes) {
    EnterWorld("F11 0 0 0\nOpen Backpack\n#\n");
    program.Run({InputStep::Key(68)});  // F11
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CContainerGump>() != nullptr; }, 100));
    CContainerGump* pack = TopLevel<CContainerGump>();
    program.WaitTicks(15);
    nvtest::Say(program, "trade");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CTradeGump>() != nullptr; }, 100));
    CTradeGump* trade = TopLevel<CTradeGump>();
    EXPECT_EQ(trade->otherName, shop::kTraderName);
    ASSERT_NE(trade->containerGumps[0], nullptr);
    ASSERT_NE(trade->containerGumps[1], nullptr);
    EXPECT_EQ(trade->containerGumps[0]->x, 46);
    EXPECT_EQ(trade->containerGumps[1]->y, 71);
    EXPECT_FALSE(trade->IsClosedByCloseAll());
    // Out of the way of the backpack, by its background.
    {
        int fx = 150, fy = 20, tx = 0, ty = 0;
        At(trade, &fx, &fy);
        tx = fx + 300, ty = fy + 240;
        program.Run({InputStep::Move(fx, fy), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(2),
                     InputStep::Move((fx + tx) / 2, (fy + ty) / 2), InputStep::Wait(1), InputStep::Move(tx, ty),
                     InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
    }
    EXPECT_EQ(trade->x, 300);
    EXPECT_EQ(trade->y, 240);
    ASSERT_TRUE(program.SaveFrame("offered"));

    // The dagger dragged from the backpack into the player's trade box.
    {
        int fx = 150 + 5, fy = 90 + 10, tx = 40, ty = 40;
        At(pack, &fx, &fy);
        At(trade->containerGumps[0], &tx, &ty);
        program.Run({InputStep::Move(fx, fy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(fx + 8, fy + 6),
                     InputStep::Wait(2), InputStep::Move((fx + tx) / 2, (fy + ty) / 2), InputStep::Wait(1),
                     InputStep::Move(tx, ty), InputStep::Wait(2), InputStep::Release(), InputStep::Wait(2)});
    }
    ASSERT_FALSE(Seen(0x08).empty());
    const std::vector<uint8_t> drop = Seen(0x08).back();
    ASSERT_EQ(drop.size(), 14u);
    EXPECT_EQ(std::vector<uint8_t>(drop.begin() + 1, drop.begin() + 5), Be32(box::kDagger));
    EXPECT_EQ(std::vector<uint8_t>(drop.begin() + 10, drop.end()), Be32(shop::kPlayerBox)) << "into the trade box";
    ASSERT_TRUE(program.WaitUntil(
        [] {
            auto* d = dynamic_cast<CDynamicObj*>(CObjectManager::GetObjectBySerial(box::kDagger));
            return d && d->parent && d->parent->serial == shop::kPlayerBox;
        },
        50));
    ASSERT_TRUE(program.SaveFrame("dagger-offered"));

    // The own accept box asks; it shows only what the shard answers (both accepted), and the
    // trade ends with the gem in the backpack.
    Click(trade->acceptBoxes[0], 8, 8);
    ASSERT_FALSE(Seen(0x6F).empty());
    std::vector<uint8_t> expect = {0x6F, 0x00, 17, 2};
    for (uint8_t b : Be32(shop::kPlayerBox)) expect.push_back(b);
    for (uint8_t b : {0, 0, 0, 1, 0, 0, 0, 0, 0}) expect.push_back(b);
    EXPECT_EQ(Seen(0x6F)[0], expect);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CTradeGump>() == nullptr; }, 50));
    ASSERT_TRUE(program.WaitUntil(
        [] {
            auto* d = dynamic_cast<CDynamicObj*>(CObjectManager::GetObjectBySerial(shop::kOffer));
            return d && d->parent && d->parent->serial == box::kBackpack;
        },
        50));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("traded"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(ShopTradeE2E, ARightClickOnTheTradeAsksTheShardToCancelIt) {
    EnterWorld();
    nvtest::Say(program, "trade");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CTradeGump>() != nullptr; }, 100));
    CTradeGump* trade = TopLevel<CTradeGump>();
    ASSERT_NE(trade->containerGumps[0], nullptr);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("offered"));
    int x = 150, y = 20;
    At(trade, &x, &y);
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(2), InputStep::Wait(1),
                 InputStep::Release(2), InputStep::Wait(1)});
    ASSERT_FALSE(Seen(0x6F).empty());
    std::vector<uint8_t> expect = {0x6F, 0x00, 17, 1};
    for (uint8_t b : Be32(shop::kPlayerBox)) expect.push_back(b);
    for (int i = 0; i < 9; ++i) expect.push_back(0);
    EXPECT_EQ(Seen(0x6F)[0], expect);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CTradeGump>() == nullptr; }, 50)) << "the shard closes it";
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace

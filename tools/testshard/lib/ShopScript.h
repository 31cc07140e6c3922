#pragma once
#include <cstdint>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// A vendor and a second player, brought by speech keywords so that the default scene stays as
// it is: "vendor" sends the vendor wearing its two sale containers, their stock and prices and
// opens the buy window; "sell" offers to buy the ruby and the arrows of the player's backpack;
// "trade" brings a second player who offers a trade with a gem in its box. A bought list is
// answered with the goods in the backpack, a sold list with the items gone, and either closes
// the shop; a dagger dropped in the player's trade box stays there, the player's accept is
// matched by the partner's and ends the trade, a cancel closes it.
namespace shop {
constexpr uint32_t kVendor = 0x00002010u;
constexpr uint32_t kStock = 0x40006100u;    // layer 26
constexpr uint32_t kResale = 0x40006101u;   // layer 27: each item there can be bought once
constexpr uint32_t kDaggers = 0x40006110u;  // in kStock
constexpr uint32_t kArrows = 0x40006111u;   // in kStock
constexpr uint32_t kUsedRuby = 0x40006112u; // in kResale
constexpr uint16_t kStockGraphic = 11000;   // the vendor's sale container
constexpr uint16_t kDaggerPrice = 12, kArrowPrice = 1, kUsedRubyPrice = 80;
constexpr uint16_t kDaggerStock = 5, kArrowStock = 50;
constexpr uint16_t kRubySellPrice = 40, kArrowSellPrice = 1;
constexpr uint32_t kTrader = 0x00002011u;
constexpr uint32_t kPlayerBox = 0x40006120u;
constexpr uint32_t kTraderBox = 0x40006121u;
constexpr uint32_t kOffer = 0x40006122u;    // the gem in the trader's box
constexpr uint16_t kTradeBoxGraphic = 0x0E79;
constexpr uint16_t kOfferGraphic = 0x0F13, kOfferHue = 0x0026;
constexpr const char* kTraderName = "Bertram";
}  // namespace shop

// The packets of each keyword, in order (tests push them to open a window without speech).
std::vector<std::vector<uint8_t>> VendorBuyPackets();
std::vector<std::vector<uint8_t>> VendorSellPackets();
std::vector<std::vector<uint8_t>> TradeOfferPackets();

void InstallShopScript(ShardScript& script);

}  // namespace testshard

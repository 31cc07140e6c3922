/*
 * Builds the packet sequences that open a vendor's buy and sell windows and a trade, and answers
 * what the client sends back from them. A spoken keyword picks the sequence; the later 0x3B, 0x9F
 * and 0x6F packets are first matched against the vendor's or the player's trade box serial and are
 * otherwise ignored. The handlers keep no state between packets, so a keyword brings the same
 * offer again whatever was bought before.
 */
#include "tools/testshard/lib/ShopScript.h"

#include <string>

#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/MenuScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
using namespace shop;
constexpr uint8_t kSpeech = 0x03, kUnicodeSpeech = 0xAD, kBuy = 0x3B, kSell = 0x9F, kTrade = 0x6F;
constexpr uint16_t kDaggerGraphic = 0x0F52, kArrowGraphic = 0x0F3F, kRubyGraphic = 0x0F13;
// The first line of every bought list gets this serial and each further line the next one, so a
// later purchase uses the same serials again.
constexpr uint32_t kBoughtSerial = 0x40006130u;

struct Stock {
    uint32_t serial;
    uint16_t graphic, amount;
    uint32_t price;
    std::string name;
};

// Both sale containers are worn in this one packet, so the stock sent after it refers to
// containers the client has already been told about.
std::vector<uint8_t> VendorPacket() {
    const WorldScene scene = DefaultWorldScene();
    return MobileIncomingPacket(kVendor, 400, uint16_t(scene.x + 1), uint16_t(scene.y - 2), scene.z, 4, 0x0455, 0, 1,
                                {{kStock, kStockGraphic, 26, 0}, {kResale, kStockGraphic, 27, 0}});
}

// The contents of a sale container (ordered by x, as the client keeps a vendor's stock) and the
// prices and names of the same items in the same order.
void AddStock(std::vector<std::vector<uint8_t>>& out, uint32_t container, const std::vector<Stock>& items) {
    ShardPacket list(0x3C, true);
    list.U16(uint16_t(items.size()));
    // The x of an item is its place in the list, counted from 1: the dagger gets 1, the arrow 2.
    // The price list below carries no item serials, so this order alone pairs a price with its
    // item.
    uint16_t x = 1;
    for (const Stock& s : items) list.U32(s.serial).U16(s.graphic).U8(0).U16(s.amount).U16(x++).U16(1).U32(container).U16(0);
    out.push_back(list.Done());
    ShardPacket prices(0x74, true);
    prices.U32(container).U8(uint8_t(items.size()));
    for (const Stock& s : items) {
        // The length byte counts the terminating zero: "dagger" goes out as 7 and seven bytes. A
        // name may have at most 254 characters.
        prices.U32(s.price).U8(uint8_t(s.name.size() + 1));
        prices.Bytes(reinterpret_cast<const uint8_t*>(s.name.c_str()), s.name.size() + 1);
    }
    out.push_back(prices.Done());
}

struct SellRecord {
    uint32_t serial;
    uint16_t graphic, hue, amount, price;
    std::string name;
};

bool Says(const uint8_t* p, size_t n, const char* word) { return SpokenText(p, n) == word; }
}  // namespace

std::vector<std::vector<uint8_t>> VendorBuyPackets() {
    std::vector<std::vector<uint8_t>> out{VendorPacket()};
    AddStock(out, kStock,
             {{kDaggers, kDaggerGraphic, kDaggerStock, kDaggerPrice, "dagger"},
              {kArrows, kArrowGraphic, kArrowStock, kArrowPrice, "arrow"}});
    AddStock(out, kResale, {{kUsedRuby, kRubyGraphic, 1, kUsedRubyPrice, "a used ruby"}});
    // The open request comes last, when the vendor, the stock and the prices have all been sent.
    out.push_back(ShardPacket(0x24, false).U32(kVendor).U16(0x30).Done());
    return out;
}

std::vector<std::vector<uint8_t>> VendorSellPackets() {
    // The records name the serials of the backpack's own items, so the sold list that comes back
    // can be turned directly into deletions.
    const std::vector<SellRecord> records = {
        {containers::kRuby, kRubyGraphic, 0, 1, kRubySellPrice, "ruby"},
        {containers::kArrows, kArrowGraphic, 0, containers::kArrowsAmount, kArrowSellPrice, "arrows"}};
    ShardPacket p(0x9E, true);
    p.U32(kVendor).U16(uint16_t(records.size()));
    for (const SellRecord& r : records) {
        // Unlike in the price list, the name length takes 16 bits and there is no terminating
        // zero: "ruby" is 4 and four bytes.
        p.U32(r.serial).U16(r.graphic).U16(r.hue).U16(r.amount).U16(r.price).U16(uint16_t(r.name.size()));
        p.Bytes(reinterpret_cast<const uint8_t*>(r.name.data()), r.name.size());
    }
    return {VendorPacket(), p.Done()};
}

std::vector<std::vector<uint8_t>> TradeOfferPackets() {
    const WorldScene scene = DefaultWorldScene();
    std::vector<std::vector<uint8_t>> out;
    // The two trade boxes go with the trader, out of sight; the trade window shows them.
    out.push_back(MobileIncomingPacket(kTrader, 400, uint16_t(scene.x - 2), uint16_t(scene.y + 1), scene.z, 2, 0x0420,
                                       0, 1, {{kPlayerBox, kTradeBoxGraphic, 28, 0}, {kTraderBox, kTradeBoxGraphic, 29, 0}}));
    out.push_back(ContainerAddItemPacket(kOffer, kOfferGraphic, 1, 30, 30, kTraderBox, kOfferHue));
    const std::string name = kTraderName;
    ShardPacket open(kTrade, true);
    // The last byte is 1 here, where a name follows, and 0 in the handler's trade packets, which
    // carry none.
    open.U8(0).U32(kTrader).U32(kPlayerBox).U32(kTraderBox).U8(1);
    open.Bytes(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
    out.push_back(open.Done());
    return out;
}

void InstallShopScript(ShardScript& script) {
    AcceptDropsInto(kPlayerBox);
    // One function serves both speech packets. The whole spoken text must equal the keyword; for
    // other lines the list stays empty and nothing is sent.
    const auto keywords = [](ShardConnection& c, const uint8_t* p, size_t n) {
        std::vector<std::vector<uint8_t>> out;
        if (Says(p, n, "vendor")) out = VendorBuyPackets();
        else if (Says(p, n, "sell")) out = VendorSellPackets();
        else if (Says(p, n, "trade")) out = TradeOfferPackets();
        for (const auto& packet : out) c.Send(packet);
    };
    ChainHandler(script, Kind::Game, kSpeech, keywords);
    ChainHandler(script, Kind::Game, kUnicodeSpeech, keywords);
    // A bought list: the goods go into the backpack, one pile per line, and the shop closes.
    script.Chain(Kind::Game, kBuy, [](ShardConnection& c, const uint8_t* p, size_t n) {
        // The vendor's serial is at bytes 3 to 6 and the lines start at 8, seven bytes each, with
        // the item at offset 1 and the amount at 5. A 22-byte packet holds two lines; an
        // incomplete last line is ignored.
        if (n < 8 || ReadU32(p + 3) != kVendor) return;
        uint32_t serial = kBoughtSerial;
        for (size_t at = 8; at + 7 <= n; at += 7) {
            const uint32_t item = ReadU32(p + at + 1);
            const uint16_t amount = ReadU16(p + at + 5);
            const uint16_t graphic = item == kDaggers ? kDaggerGraphic : item == kArrows ? kArrowGraphic : kRubyGraphic;
            // Spreads the piles by the low three bits of the serial: the first lands at x 40, the
            // second at 50, and the ninth at 40 again.
            const uint16_t x = uint16_t(40 + 10 * (serial & 7));
            c.Send(ContainerAddItemPacket(serial++, graphic, amount, x, 100, containers::kBackpack, 0));
        }
        c.Send(ShardPacket(kBuy, true).U32(kVendor).U8(0).Done());
    });
    // A sold list: the sold items leave the backpack and the shop closes.
    script.Chain(Kind::Game, kSell, [](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 9 || ReadU32(p + 3) != kVendor) return;
        // The count comes from the client, so the loop also stops at the end of the packet. Only
        // the serial of each 6-byte entry is used; the object is deleted whole.
        const size_t count = ReadU16(p + 7);
        for (size_t i = 0, at = 9; i < count && at + 6 <= n; ++i, at += 6)
            c.Send(DeleteObjectPacket(ReadU32(p + at)));
        c.Send(ShardPacket(kBuy, true).U32(kVendor).U8(0).Done());
    });
    // The partner accepts as soon as the player does, and the goods change hands.
    script.Chain(Kind::Game, kTrade, [](ShardConnection& c, const uint8_t* p, size_t n) {
        // The 17 bytes are the size of a trade packet without a name, which covers every field
        // read below. Action 1 cancels and 2 changes the accept mark; others get no answer.
        if (n < 17 || ReadU32(p + 4) != kPlayerBox) return;
        const auto close = ShardPacket(kTrade, true).U8(1).U32(kPlayerBox).U32(0).U32(0).U8(0).Done();
        if (p[3] == 1) return c.Send(close);
        if (p[3] != 2) return;
        // Any nonzero value counts as accepted. The same value fills both marks, so the partner
        // follows the player, and taking the accept back sends two zeros and leaves the trade
        // open.
        const uint32_t accepted = ReadU32(p + 8) ? 1 : 0;
        c.Send(ShardPacket(kTrade, true).U8(2).U32(kPlayerBox).U32(accepted).U32(accepted).U8(0).Done());
        if (!accepted) return;
        c.Send(close);
        // The gem keeps its serial and is put into the backpack before the boxes are deleted, so
        // it is no longer in the trader's box when that goes.
        c.Send(ContainerAddItemPacket(kOffer, kOfferGraphic, 1, 90, 60, containers::kBackpack, kOfferHue));
        c.Send(DeleteObjectPacket(kPlayerBox));
        c.Send(DeleteObjectPacket(kTraderBox));
    });
}

}  // namespace testshard

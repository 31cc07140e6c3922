#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"

// The bill of a shop window (least form).
class CBillGump : public CGump {
public:
    CBillGump() { name = "bill gump"; }
    void Redraw() { ++redraws; }
    int redraws = 0;
};

// One offered item of a vendor's sell list (the name owned by whoever fills the entry).
struct ShopSellItem {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    char* name = nullptr;
};

// The shop window of a vendor (least form: vendor, transaction flag, gold, bill).
class CShopGump : public CGump {
public:
    explicit CShopGump(CDrawItem* vendor) { object = vendor; name = "shop gump"; }
    // The sell-list form: keeps its own copies of the entries and their names.
    struct SellEntry {
        uint32_t serial;
        uint16_t graphic, hue, amount, price;
        std::string name;
    };
    CShopGump(int gx, int gy, CDrawItem* vendor, int count, const ShopSellItem* items) {
        x = gx;
        y = gy;
        object = vendor;
        name = "shop gump";
        for (int i = 0; i < count; ++i)
            sellItems.push_back(SellEntry{items[i].serial, items[i].graphic, items[i].hue, items[i].amount,
                                          items[i].price, items[i].name ? items[i].name : ""});
    }
    std::vector<SellEntry> sellItems;
    bool IsShopGump() const override { return true; }
    void Redraw() { ++redraws; }
    void OnStockChanged(uint32_t) {}
    int transactionSent = 0;
    uint16_t playerGold = 0;
    CBillGump* bill = nullptr;  // not owned here: the manager owns it as a gump of its own
    int closing = 0;
    int redraws = 0;
};

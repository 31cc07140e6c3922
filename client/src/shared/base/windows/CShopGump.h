#pragma once
#include <cstdint>

#include "gump/CGump.h"

// The bill of a shop window (least form).
class CBillGump : public CGump {
public:
    CBillGump() { name = "bill gump"; }
    void Redraw() { ++redraws; }
    int redraws = 0;
};

// The shop window of a vendor (least form: vendor, transaction flag, gold, bill).
class CShopGump : public CGump {
public:
    explicit CShopGump(CDrawItem* vendor) { object = vendor; name = "shop gump"; }
    bool IsShopGump() const override { return true; }
    void Redraw() { ++redraws; }
    void OnStockChanged(uint32_t) {}
    int transactionSent = 0;
    uint16_t playerGold = 0;
    CBillGump* bill = nullptr;  // not owned here: the manager owns it as a gump of its own
    int closing = 0;
    int redraws = 0;
};

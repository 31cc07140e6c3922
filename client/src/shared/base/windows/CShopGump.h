#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"
#include "windows/CBillGump.h"

class CThumbGump;
class CContainerObj;
class CDynamicObj;

// A non-zero pixel of the gump's frame, or a hit on any visible child (the shop and the bill).
bool FramePixelOrChildHit(CGump& g, int x, int y);

// One offered item of a vendor's sell list (the name owned by whoever fills the entry).
struct ShopSellItem {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    char* name = nullptr;
};

// One line of the shopping list, in the order the lines were made.
struct ShoppingListEntry {
    uint8_t layer = 0;     // buying: the vendor layer (26 or 27) of the item's container
    uint32_t serial = 0;   // the item
    uint16_t index = 0;    // selling: the item's place among the offered records
    uint16_t quantity = 0; // 1 to 999
};

// The shop window of a vendor: what the vendor sells (the contents of its two sale containers,
// layers 26 and 27) or what it will buy from the player (the offered records). Rows are chosen
// by double clicks into the shopping list, which the bill beside it totals and sends once the
// player has signed it.
class CShopGump : public CGump {
public:
    static constexpr int kStockLayer = 26, kSingleLayer = 27;
    static constexpr int kMaxQuantity = 999;

    // The buy window.
    CShopGump(int x, int y, CDrawItem* vendor);
    // The sell window: keeps its own copies of the records and their names.
    CShopGump(int x, int y, CDrawItem* vendor, int count, const ShopSellItem* records);
    ~CShopGump() override;

    struct SellEntry {
        uint32_t serial;
        uint16_t graphic, hue, amount, price;
        std::string name;
    };
    // One row of the list as it is painted.
    struct Row {
        int layer = 0;  // buying: 26 or 27
        int index = 0;  // selling: the record
        uint32_t serial = 0;
        uint16_t graphic = 0, hue = 0;
        int stock = 0, price = 0;
        std::string name;
    };

    void Redraw();
    void OnStockChanged(uint32_t serial);
    void AddBuyQuantity(int layer, uint32_t serial, int delta);
    void AddSellQuantity(int index, int delta);
    // The rows in list order (buying: the first container's contents, then the second's).
    std::vector<Row> Rows() const;
    // The vendor's sale container of the layer, or null.
    CContainerObj* SaleContainer(int layer) const;
    // The item of the serial in the vendor's container of the layer, or null.
    CDynamicObj* FindStock(int layer, uint32_t serial) const;
    CDrawItem* Vendor() const;
    // What is still available of a row: its stock less what the list holds of it.
    int Available(const Row& row) const;
    ShoppingListEntry* LineOf(uint32_t serial);
    // The next quantity step of a repeat counter (it grows by one, to 100, before each step).
    static int Step(int32_t& counter);

    // Button callbacks.
    void ScrollUp();
    void ScrollDown();
    void AddOne();
    void SendList();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int x, int y) override { DeleteSelf(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    bool IsDropTarget() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsShopGump() const override { return true; }

    bool sells = false;
    uint32_t vendorSerial = 0;
    std::vector<SellEntry> sellItems;
    std::vector<ShoppingListEntry> lines;
    int firstShown = 0;
    int hitRow = -1;          // index into Rows(), -1 none
    uint32_t hitSerial = 0;
    int hitLayer = 0;
    ClickSequence click;
    int32_t dragging = 0;
    uint16_t playerGold = 0;
    int awaitingReply = 0;
    CBillGump* bill = nullptr;
    CThumbGump* thumb = nullptr;
    int closing = 0;
    int redraws = 0;

private:
    void Build(int x, int y, CDrawItem* vendor);
    int RowHeight(const Row& row) const;
    void ChangeQuantity(ShoppingListEntry* line, int quantity);
    void AfterChange();
};

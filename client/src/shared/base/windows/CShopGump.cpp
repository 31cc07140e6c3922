/*
 * Lists what a vendor offers, or what it will take from the player, and gathers the chosen
 * quantities for the bill window beside it. Rows() builds the list afresh from the vendor's
 * containers or the stored sell records, and painting, scrolling and press tests all work from it,
 * so they have to measure rows alike. A press picks a row, a double click passes it through AddOne
 * into the shopping lines, and the bill is then refreshed. The lines are separate from the stock,
 * so OnStockChanged has to be called when an item changes. SendList turns the lines into a packet.
 */
#include "windows/CShopGump.h"

#include <algorithm>
#include <cstdio>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CBillGump.h"
#include "windows/ItemPicture.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
constexpr int kBuyArt = 2160, kSellArt = 2162, kThumbArt = 2088;
constexpr int kListLeft = 30, kListTop = 58, kListRight = 228, kListBottom = 236;
constexpr int kClipLeft = 32, kClipRight = 226, kClipTop = 60, kClipBottom = 234;
constexpr int kFont = 9, kHue = 543, kHitHue = 33;
// A row takes at least 44 pixels and the separator after it 18, so a row with a short name and a
// small picture fills 62. Redraw and OnLButtonDown both rely on these two values.
constexpr int kTextX = 82, kWrap = 100, kMinRow = 44, kSeparator = 18;
// The most rows a shop lists: far beyond any vendor, and a bound on a hostile contents list.
constexpr size_t kMaxRows = 1000;

// RowHeight measures this same text and Redraw paints it, so the two agree. A name too long for
// the buffer is cut by snprintf, and the price is then lost with the tail.
std::string RowText(const CShopGump::Row& r) {
    char text[320];
    std::snprintf(text, sizeof text, "%s at %dgp", r.name.c_str(), r.price);
    return text;
}

// The font and wrap width must match those Redraw gives to DrawstringBuf, or the rows would
// overlap or gape.
int TextHeight(const std::string& text) {
    int widest = 0, h = 0, base = 0;
    FontManager::CalcInfoWrap(kFont, text.c_str(), kWrap, &widest, &h, &base, 0);
    return h;
}

// The amount is fixed at 1, so the picture, and with it the row height, does not depend on how
// many are in stock.
ItemPicture PictureOf(const CShopGump::Row& r) {
    ItemLook look;
    look.graphic = r.graphic;
    look.amount = 1;
    look.hue = r.hue;
    return PictureOfItem(look);
}

// The separator: art 57 at its left, 58 repeated, 59 ending at the clip's right edge.
void DrawSeparator(uint16_t* px, int pitch, int rows, int y, const ClipRect& clip) {
    const int left = GumpArtWidth(57), right = GumpArtWidth(59), mid = GumpArtWidth(58);
    DrawGumpArtClipped(SpanCopyTransparent, 57, clip, kClipLeft, y, px, pitch, rows);
    // The middle art is clipped at this edge so that its last, partial tile does not run under the
    // right end piece. The test on mid keeps the loop from running for ever when art 58 has no
    // width.
    const int end = kClipRight - right;
    for (int x = kClipLeft + left; mid > 0 && x < end; x += mid)
        DrawGumpArtClipped(SpanCopyTransparent, 58, ClipRect{clip.left, clip.top, std::min(end, clip.right), clip.bottom},
                           x, y, px, pitch, rows);
    DrawGumpArtClipped(SpanCopyTransparent, 59, clip, end, y, px, pitch, rows);
}

// Gives null when the art has no size; Redraw then returns without painting.
BMP* ArtBitmap(int art) {
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w > 0 && h > 0 ? CreateBMP(w, h) : nullptr;
}
}  // namespace

CShopGump::CShopGump(int gx, int gy, CDrawItem* vendor)
    : CGump(gx, gy, nullptr, vendor, 1, GumpArtWidth(kBuyArt), GumpArtHeight(kBuyArt)) {
    Build(gx, gy, vendor);
}

// The records' names belong to the caller, so they are copied into strings here, a null name
// becoming an empty one. The sells flag has to be set before Build, which picks the art and the
// kind of rows by it.
CShopGump::CShopGump(int gx, int gy, CDrawItem* vendor, int count, const ShopSellItem* records)
    : CGump(gx, gy, nullptr, vendor, 1, GumpArtWidth(kSellArt), GumpArtHeight(kSellArt)) {
    sells = true;
    for (int i = 0; records && i < count; ++i)
        sellItems.push_back(SellEntry{records[i].serial, records[i].graphic, records[i].hue, records[i].amount,
                                      records[i].price, records[i].name ? records[i].name : ""});
    Build(gx, gy, vendor);
}

void CShopGump::Build(int gx, int gy, CDrawItem* vendor) {
    name = "shop gump";
    object = vendor;
    // Only the serial is used for later lookups, so a vendor that has since been deleted is simply
    // not found instead of being reached through a stale pointer.
    if (vendor && MemoryManager::isLive(vendor) && vendor->IsObject()) vendorSerial = static_cast<CObj*>(vendor)->serial;
    if (frames) frames[0].pBMP = ArtBitmap(sells ? kSellArt : kBuyArt);
    thumb = new CThumbGump(236, 66, 1, 188, kThumbArt);
    CGumpManager::AddGump(thumb, this, 0);
    CGumpManager::AddGump(new CButtonGump(232, 48, 251, 61, this, 2, 0, ButtonCallback(&CShopGump::ScrollUp), 0), this, 0);
    CGumpManager::AddGump(new CButtonGump(234, 192, 252, 206, this, 2, 0, ButtonCallback(&CShopGump::ScrollDown), 0),
                          this, 0);
    Redraw();
    // The bill is added with no parent, so it is not a child of this window: OnDrag has to move it
    // along and the destructor has to delete it. The offsets 170 and 214 are repeated in OnDrag.
    bill = new CBillGump(gx + 170, gy + 214, this, sells);
    CGumpManager::AddGump(bill, nullptr, 0);
}

CShopGump::~CShopGump() {
    awaitingReply = 1;
    closing = 1;
    // Both links are cut before the delete, so that neither window can reach the other while one
    // of them is being destroyed.
    if (CBillGump* b = bill) {
        bill = nullptr;
        if (MemoryManager::isLive(b)) {
            b->shop = nullptr;
            delete b;
        }
    }
    // The vendor's stock is sent again the next time the shop opens.
    for (int layer : {kStockLayer, kSingleLayer})
        if (CContainerObj* c = SaleContainer(layer)) c->ReleaseContents();
}

CDrawItem* CShopGump::Vendor() const {
    CObj* o = vendorSerial ? CObjectManager::GetObjectBySerial(vendorSerial) : nullptr;
    return o;
}

// Looks the vendor up again on each call and checks the kind of each object before its cast, so a
// missing vendor, an empty layer or a layer item that is no container all give null.
CContainerObj* CShopGump::SaleContainer(int layer) const {
    CObj* o = vendorSerial ? CObjectManager::GetObjectBySerial(vendorSerial) : nullptr;
    if (!o || !o->IsMobile()) return nullptr;
    CDynamicObj* c = static_cast<CMobile*>(o)->GetLayer(layer);
    return c && c->IsContainer() ? static_cast<CContainerObj*>(c) : nullptr;
}

CDynamicObj* CShopGump::FindStock(int layer, uint32_t serial) const {
    CContainerObj* c = SaleContainer(layer);
    for (CObj* o = c ? c->contents.head : nullptr; o; o = LiveLink(o->worldLinks.next))
        if (o->serial == serial && o->IsDynamic()) return static_cast<CDynamicObj*>(o);
    return nullptr;
}

// Nothing is cached: each call reads the current state, so an index from one call may name another
// row after the stock has changed. That is why a press also records the serial and layer of its
// row.
std::vector<CShopGump::Row> CShopGump::Rows() const {
    std::vector<Row> rows;
    if (sells) {
        for (size_t i = 0; i < sellItems.size() && rows.size() < kMaxRows; ++i) {
            const SellEntry& e = sellItems[i];
            Row r;
            r.index = int(i);
            r.serial = e.serial;
            r.graphic = e.graphic;
            r.hue = e.hue;
            r.stock = e.amount;
            r.price = e.price;
            r.name = e.name;
            rows.push_back(std::move(r));
        }
        return rows;
    }
    for (int layer : {kStockLayer, kSingleLayer}) {
        CContainerObj* c = SaleContainer(layer);
        for (CObj* o = c ? c->contents.head : nullptr; o && rows.size() < kMaxRows; o = LiveLink(o->worldLinks.next)) {
            if (!o->IsDynamic()) continue;
            auto* d = static_cast<CDynamicObj*>(o);
            Row r;
            r.layer = layer;
            r.serial = d->serial;
            r.graphic = d->graphic;
            r.hue = d->hue;
            // An item in the single layer counts as one piece whatever its amount says, matching
            // the limit of 1 in AddBuyQuantity.
            r.stock = layer == kSingleLayer ? 1 : d->amount;
            // The price is unsigned in the item and signed in the row; the cap keeps a huge price
            // from turning negative.
            r.price = int(std::min<uint32_t>(d->shopPrice, 0x7FFFFFFF));
            r.name = d->shopName ? d->shopName : d->GetName();
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

ShoppingListEntry* CShopGump::LineOf(uint32_t serial) {
    for (ShoppingListEntry& l : lines)
        if (l.serial == serial) return &l;
    return nullptr;
}

// With 20 in stock and a line of 5 this gives 15. When selling, the record index has to match as
// well, since two records with the same serial have separate lines.
int CShopGump::Available(const Row& row) const {
    int listed = 0;
    for (const ShoppingListEntry& l : lines)
        if (l.serial == row.serial && (!sells || l.index == row.index)) listed = l.quantity;
    return row.stock - listed;
}

// The taller of the picture and the wrapped text, with 44 standing in for a missing picture. The
// result can be less than 44, so callers apply the minimum themselves.
int CShopGump::RowHeight(const Row& row) const {
    const ItemPicture pic = PictureOf(row);
    const int art = pic.Exists() ? pic.FullHeight() : kMinRow;
    return std::max(art, TextHeight(RowText(row)));
}

// The counter is raised before it is tested: from 0 the first nine calls give 1, the tenth gives
// 2, the twentieth 5 and the fiftieth 10. The cap at 100 keeps the counter from overflowing.
int CShopGump::Step(int32_t& counter) {
    counter = std::min(counter + 1, 100);
    return counter <= 9 ? 1 : counter <= 19 ? 2 : counter <= 49 ? 5 : 10;
}

void CShopGump::Redraw() {
    ++redraws;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    // Zero is the see-through value, and HitTest reads the same pixels, so clearing them also
    // resets where the window can be hit.
    std::fill_n(px, size_t(bmp->width) * bmp->height, uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, sells ? kSellArt : kBuyArt, 0, 0, px, bmp->width, bmp->height);
    const ClipRect clip{kClipLeft, kClipTop, kClipRight + 1, kClipBottom + 1};
    const std::vector<Row> rows = Rows();
    int y = kListTop + 8;
    for (size_t i = size_t(std::max(firstShown, 0)); i < rows.size() && y <= kClipBottom; ++i) {
        const Row& r = rows[i];
        // The separator belongs above every row but the first one shown. Its 18 pixels are added
        // even when it is too low to be drawn, which keeps the rows in step with the bands in
        // OnLButtonDown.
        if (i != size_t(firstShown)) {
            if (y + kSeparator < kClipBottom) DrawSeparator(px, bmp->width, bmp->height, y, clip);
            y += kSeparator;
        }
        const int h = RowHeight(r);
        const int hue = int(i) == hitRow ? kHitHue : kHue;
        const std::string text = RowText(r);
        FontManager::DrawstringBuf(kTextX, y + 2, kFont, hue, text.c_str(), kWrap, px, bmp->width, clip, 0, 0, 0);
        char count[16];
        std::snprintf(count, sizeof count, "%d", Available(r));
        int cw = 0, ch = 0, base = 0;
        FontManager::CalcInfo(kFont, count, &cw, &ch, &base);
        // The count is right-aligned: its measured width is taken off the right edge, so longer
        // numbers grow to the left.
        FontManager::DrawStringBufLine(kClipRight - cw, y + std::max(h, kMinRow) - 29, kFont, hue, count, px,
                                       bmp->width, clip);
        const ItemPicture pic = PictureOf(r);
        // A row lower than 44 pixels has its picture centred in the minimum: with a height of 30
        // it starts 7 pixels down.
        if (pic.Exists())
            DrawItemPicture(pic, kClipLeft, h >= kMinRow ? y : y + (kMinRow - h) / 2, px, bmp->width, bmp->height, clip);
        y += std::max(h, kMinRow);
    }
    if (y <= kClipBottom) DrawSeparator(px, bmp->width, bmp->height, y, clip);
    DirtyRect(ScreenRect());
}

void CShopGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CToggleControlGump::DrawBitmap(*this, dirty);
    // Painting runs from the last child back to the first, so the first child ends up on top.
    for (CGump* c = lastChild; c; c = c->prev) c->Draw(dirty);
}

bool FramePixelOrChildHit(CGump& g, int px, int py) {
    const BMP* bmp = g.frames ? g.frames[0].pBMP : nullptr;
    if (bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height && bmp->pixels()[size_t(py) * bmp->width + px])
        return true;
    // Children hold positions relative to this gump, so the point is moved into each child's own
    // coordinates before its test.
    for (CGump* c = g.firstChild; c; c = c->next)
        if (c->visible && c->HitTest(px - c->x, py - c->y)) return true;
    return false;
}

bool CShopGump::HitTest(int px, int py) { return FramePixelOrChildHit(*this, px, py); }

// The line must point into the lines vector. A quantity of zero or less erases it, after which the
// pointer, and pointers to later lines, must not be used. From 1000 upwards the quantity becomes
// 999.
void CShopGump::ChangeQuantity(ShoppingListEntry* line, int quantity) {
    if (quantity >= 1000) quantity = kMaxQuantity;
    if (quantity <= 0) {
        lines.erase(lines.begin() + (line - lines.data()));
        return;
    }
    line->quantity = uint16_t(quantity);
}

void CShopGump::AfterChange() {
    if (bill && MemoryManager::isLive(bill)) {
        bill->UpdateTotal();
        bill->Redraw();
    }
}

// A negative delta takes pieces off a line and removes it at zero, but without a line it does
// nothing. The item is looked up first, so goods that have left the container cannot be added.
void CShopGump::AddBuyQuantity(int layer, uint32_t serial, int delta) {
    if (sells) return;
    const CDynamicObj* item = FindStock(layer, serial);
    if (!item) return;
    if (ShoppingListEntry* line = LineOf(serial)) {
        int q = line->quantity + delta;
        if (layer == kSingleLayer && q > 1) q = 1;
        if (layer == kStockLayer) q = std::min(q, int(item->amount));
        ChangeQuantity(line, q);
    } else {
        if (delta <= 0 || (layer == kStockLayer && item->amount == 0)) return;
        ShoppingListEntry l;
        l.layer = uint8_t(layer);
        l.serial = serial;
        // The smallest of the step, the stock and 999 wins: a step of 10 with 4 in stock makes a
        // line of 4.
        l.quantity = uint16_t(std::min({delta, layer == kStockLayer ? int(item->amount) : 1, kMaxQuantity}));
        lines.push_back(l);
    }
    AfterChange();
}

void CShopGump::AddSellQuantity(int index, int delta) {
    if (!sells || index < 0 || size_t(index) >= sellItems.size()) return;
    const SellEntry& e = sellItems[size_t(index)];
    ShoppingListEntry* line = nullptr;
    // Index and serial are both compared here, where LineOf would stop at the first line with the
    // serial.
    for (ShoppingListEntry& l : lines)
        if (l.index == index && l.serial == e.serial) line = &l;
    if (line) {
        ChangeQuantity(line, std::min(line->quantity + delta, int(e.amount)));
    } else {
        if (delta <= 0 || e.amount == 0) return;
        ShoppingListEntry l;
        l.serial = e.serial;
        l.index = uint16_t(index);
        l.quantity = uint16_t(std::min({delta, int(e.amount), kMaxQuantity}));
        lines.push_back(l);
    }
    AfterChange();
}

// Brings the line for one item back in agreement with the stock. A line of 8 whose item falls to 5
// becomes 5, and one whose item is gone is erased; a rise in stock changes nothing. The bill is
// refreshed in each case.
void CShopGump::OnStockChanged(uint32_t serial) {
    if (sells) return;
    ShoppingListEntry* line = LineOf(serial);
    if (!line) return;
    if (const CDynamicObj* item = FindStock(line->layer, serial)) {
        if (line->layer == kStockLayer && item->amount < line->quantity) {
            char text[320];
            std::snprintf(text, sizeof text, "%s dropped to quantity (%d).", item->GetName(), int(item->amount));
            ChangeQuantity(line, item->amount);
            AddSystemMessage(0, 0, text);
        }
    } else {
        ChangeQuantity(line, 0);
        AddSystemMessage(0, 0, "Item removed from shopping list.");
    }
    if (bill && MemoryManager::isLive(bill)) {
        bill->UpdateTotal();
        bill->Redraw();
    }
}

void CShopGump::ScrollUp() {
    if (firstShown <= 0) return;
    --firstShown;
    thumb->SetPosition(firstShown, int(std::max<size_t>(Rows().size(), 1)));
    Redraw();
}

// Scrolling stops when the last row is at the top, so firstShown stays a valid index while there
// are rows.
void CShopGump::ScrollDown() {
    const int count = int(Rows().size());
    if (firstShown + 1 >= count) return;
    ++firstShown;
    thumb->SetPosition(firstShown, count);
    Redraw();
}

void CShopGump::OnThumbMove(int position, int range, CGump*) {
    const int count = int(Rows().size());
    if (range <= 0 || count <= 0) return;
    // Scales the thumb's place to a row: place 3 of 10 with 20 rows gives row 6. Place 10 would
    // give 20, one past the end, so it is clamped to 19.
    const int first = std::clamp(position * count / range, 0, count - 1);
    if (first == firstShown) return;
    firstShown = first;
    Redraw();
}

void CShopGump::AddOne() {
    // While the bill is being signed the list must stay as it is, so double clicks add nothing.
    if (bill && MemoryManager::isLive(bill) && bill->signing) return;
    const std::vector<Row> rows = Rows();
    if (hitRow < 0 || size_t(hitRow) >= rows.size()) return;
    const Row& r = rows[size_t(hitRow)];
    // Step raises childPressed itself, so repeated calls speed up for as long as that counter is
    // not reset.
    const int step = Step(childPressed);
    if (sells) AddSellQuantity(r.index, step);
    else AddBuyQuantity(r.layer, r.serial, step);
    Redraw();
}

void CShopGump::SendList() {
    awaitingReply = 1;
    uint8_t packet[PacketBuffer::kMaxPacket];
    if (sells) {
        std::vector<SellListEntry> out;
        for (const ShoppingListEntry& l : lines) out.push_back(SellListEntry{l.serial, l.quantity});
        PacketManager::BuildSellItems(packet, vendorSerial, out.data(), out.size());
    } else {
        std::vector<BuyListEntry> out;
        for (const ShoppingListEntry& l : lines) out.push_back(BuyListEntry{l.layer, l.serial, l.quantity});
        PacketManager::BuildBuyItems(packet, vendorSerial, 2, out.data(), out.size());
    }
    PacketManager::Send(packet);
}

// Finds the pressed row by walking the same heights Redraw uses, starting at 64, two pixels above
// the first painted row. Each band includes the separator below its row, so a press there picks
// the row above it.
void CShopGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    pressX = px;
    pressY = py;
    click.Press(px, py, CApp::TickCount());
    hitRow = -1;
    if (px < kListLeft || px > kListRight || py < 64 || py > kListBottom) {
        Redraw();
        return;
    }
    const std::vector<Row> rows = Rows();
    int top = 64;
    for (size_t i = size_t(std::max(firstShown, 0)); i < rows.size() && top <= kListBottom; ++i) {
        const int band = std::max(RowHeight(rows[i]), kMinRow) + kSeparator;
        if (py >= top && py < top + band) {
            hitRow = int(i);
            hitSerial = rows[i].serial;
            hitLayer = rows[i].layer;
            break;
        }
        top += band;
    }
    Redraw();
}

void CShopGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    if (click.Move(px, py) == ClickSequence::Result::DragStart) dragging = 1;
    // A press that landed on a row does not drag the window; only presses outside the rows move
    // it.
    if (!dragging || hitRow >= 0 || (px == pressX && py == pressY)) return;
    MoveBy(px - pressX, py - pressY, 1);
    // The move is worked out from the shop's new position, not from the drag distance, so the bill
    // returns to its fixed offset even if it had been elsewhere.
    if (bill && MemoryManager::isLive(bill)) bill->MoveBy(x + 170 - bill->x, y + 214 - bill->y, 0);
}

void CShopGump::OnMouseTick() {
    switch (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime())) {
    case ClickSequence::Result::DragStart: dragging = 1; break;
    case ClickSequence::Result::SingleClick:
        // A row of the buy list given to a waiting target cursor.
        if (!sells && hitRow >= 0 && CApp::targeting && CApp::targetCallback)
            if (CDynamicObj* item = FindStock(hitLayer, hitSerial)) CApp::targetCallback(item);
        break;
    default: break;
    }
}

void CShopGump::OnLButtonUp(int, int) {
    dragging = 0;
    if (click.Release() == ClickSequence::Result::DoubleClick && hitRow >= 0) {
        AddOne();
        // If the window has been deleted during AddOne, its members must not be touched and the
        // capture is left as it is.
        if (!MemoryManager::isLive(this)) return;
    }
    MouseManager::SetCapture(nullptr);
}

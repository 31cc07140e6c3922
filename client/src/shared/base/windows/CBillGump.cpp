/*
 * Paints the bill that stands beside a shop window and turns clicks on it into changes of the
 * shop's list. The list itself stays in the shop: Redraw reads it afresh, and the bill keeps the
 * total, the first line shown, the quantity buttons and the progress of the signature. Quantity
 * changes go through the shop's own calls, while Accept starts an animation that Update advances
 * until the shop sends the list. Scrolling, line changes and a second Accept are refused while it
 * runs. Deleting the bill deletes its shop too.
 */
#include "windows/CBillGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CShopGump.h"
#include "world/CObj.h"

namespace {
constexpr int kBuyArt = 2161, kSellArt = 2163, kThumbArt = 2088, kPlusArt = 55, kMinusArt = 56;
constexpr int kFont = 9, kHue = 543, kTotalHue = 902, kSignatureFont = 5;
constexpr int kClipLeft = 34, kClipTop = 68, kClipRight = 226, kClipBottom = 154;
constexpr int kLineStep = 28;

// Text is placed by its baseline, so a row's top plus this value is the y to draw at.
int BaseLine(int font) {
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    return base;
}

void DrawNumber(int value, int x, int baseLine, int hue, uint16_t* px, int pitch, const ClipRect& clip) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    FontManager::DrawStringBufLine(x, baseLine, kFont, hue, text, px, pitch, clip);
}
}  // namespace

// The picture takes the size of the buying or selling art. If that art has no size there is no
// bitmap, and the closing Redraw returns before it paints or makes line buttons.
CBillGump::CBillGump(int gx, int gy, CShopGump* owner, bool sell)
    : CGump(gx, gy, nullptr, nullptr, 1, GumpArtWidth(sell ? kSellArt : kBuyArt), GumpArtHeight(sell ? kSellArt : kBuyArt)) {
    name = "bill gump";
    sells = sell;
    shop = owner;
    if (frames && width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    thumb = new CThumbGump(236, 66, 1, 154, kThumbArt);
    CGumpManager::AddGump(thumb, this, 0);
    CGumpManager::AddGump(new CButtonGump(232, 50, 251, 62, this, 2, 0, ButtonCallback(&CBillGump::ScrollUp), 0), this, 0);
    CGumpManager::AddGump(new CButtonGump(232, 156, 251, 171, this, 2, 0, ButtonCallback(&CBillGump::ScrollDown), 0),
                          this, 0);
    CGumpManager::AddGump(new CButtonGump(34, 196, 54, 218, this, 0, 0, ButtonCallback(&CBillGump::Accept), 0), this, 0);
    CGumpManager::AddGump(new CButtonGump(207, 200, 223, 215, this, 0, 0, ButtonCallback(&CBillGump::Clear), 0), this, 0);
    Redraw();
}

CBillGump::~CBillGump() {
    if (CShopGump* s = shop) {
        // Both links are cut before the delete, so the shop's teardown cannot reach this
        // half-destroyed bill through them.
        shop = nullptr;
        if (MemoryManager::isLive(s)) {
            s->bill = nullptr;
            delete s;
        }
    }
}

bool CBillGump::Live() const { return shop && MemoryManager::isLive(shop); }

// Adds quantity times price over the list; a line whose item cannot be found counts as 0. Two at
// 25 and three at 10 give 80. Redraw paints the stored total without working it out, so this has
// to run first.
void CBillGump::UpdateTotal() {
    int64_t sum = 0;
    if (Live()) {
        for (const ShoppingListEntry& l : shop->lines) {
            int64_t price = 0;
            if (sells) {
                if (l.index < shop->sellItems.size()) price = shop->sellItems[l.index].price;
            } else if (const CDynamicObj* item = shop->FindStock(l.layer, l.serial)) {
                price = item->shopPrice;
            }
            sum += int64_t(l.quantity) * price;
        }
    }
    // The sum is kept in 64 bits and cut to the field's range here: 3,000,000,000 is stored as
    // 2,147,483,647 instead of wrapping to a negative number.
    total = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int CBillGump::SignatureWidth() {
    // The replacement is written into the shared CApp::name itself, so PaintSignature draws the
    // same text that is measured here.
    if (!CApp::name[0]) std::snprintf(CApp::name, sizeof CApp::name, "%s", "NoName");
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(kSignatureFont, CApp::name, &w, &h, &base);
    return std::min(w + 2, kSignatureMax);
}

void CBillGump::Redraw() {
    ++redraws;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int pitch = bmp->width;
    std::fill_n(px, size_t(bmp->width) * bmp->height, uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, sells ? kSellArt : kBuyArt, 0, 0, px, pitch, bmp->height);
    const ClipRect clip{kClipLeft, kClipTop, kClipRight + 1, kClipBottom + 1};
    // Names stop at column 186, where the plus buttons begin; the right edge of a clip is
    // exclusive, hence the 1 added.
    const ClipRect nameClip{kClipLeft, kClipTop, kClipRight - 40 + 1, kClipBottom + 1};
    const ClipRect all{0, 0, bmp->width, bmp->height};
    const int base = BaseLine(kFont);
    std::vector<uint32_t> shown;
    if (Live()) {
        const auto& lines = shop->lines;
        // Rows start at y 68, 96, 124 and 152, so a fourth row begins just above the bottom edge
        // at 154 and the clip cuts it short.
        for (size_t i = size_t(std::max(firstLine, 0)), y = kClipTop; i < lines.size() && int(y) <= kClipBottom;
             ++i, y += kLineStep) {
            const ShoppingListEntry& l = lines[i];
            // Noted before the item is looked up, so a line whose item is gone still gets its
            // buttons, and the button rows stay level with the text rows.
            shown.push_back(l.serial);
            DrawNumber(l.quantity, 34, int(y) + base, kHue, px, pitch, clip);
            std::string itemName;
            int price = -1;
            if (sells) {
                if (l.index < shop->sellItems.size()) {
                    itemName = shop->sellItems[l.index].name;
                    price = shop->sellItems[l.index].price;
                }
            } else if (const CDynamicObj* item = shop->FindStock(l.layer, l.serial)) {
                itemName = item->shopName ? item->shopName : item->GetName();
                // Capped so that a huge unsigned price does not turn negative and pass for the -1
                // that marks a missing item.
                price = int(std::min<uint32_t>(item->shopPrice, 0x7FFFFFFF));
            }
            if (price < 0) continue;  // the item is gone: its quantity only
            FontManager::DrawStringBufEllips(64, int(y) + base, kFont, kHue, itemName.c_str(), px, pitch, nameClip);
            char at[32];
            std::snprintf(at, sizeof at, "at %d g.p.", price);
            FontManager::DrawStringBufLine(64, int(y) + 13 + base, kFont, kHue, at, px, pitch, clip);
        }
    }
    if (sells) {
        DrawNumber(total, 188, 172, kTotalHue, px, pitch, all);
    } else {
        DrawNumber(total, 70, 171, kTotalHue, px, pitch, all);
        DrawNumber(Live() ? shop->playerGold : 0, 188, 171, kTotalHue, px, pitch, all);
    }
    // The quantity buttons of the lines shown: kept buttons move, the others go.
    std::vector<LineButtons> kept;
    // Buttons sit 8 below their row's top, at y 76, 104 and 132. The next would be at 160, past
    // the list, so the cut-off fourth row has none.
    for (size_t k = 0; k < shown.size(); ++k) {
        const int y = 76 + int(k) * kLineStep;
        if (y > kClipBottom) break;
        // Buttons are matched by serial and not by row, so a button in use stays the same object
        // across a redraw while its line keeps a button row.
        auto it = std::find_if(lineButtons.begin(), lineButtons.end(),
                               [&](const LineButtons& b) { return b.serial == shown[k]; });
        LineButtons b{};
        if (it != lineButtons.end()) {
            b = *it;
            lineButtons.erase(it);
        } else {
            b.serial = shown[k];
            b.plus = new CButtonGump(186, y, this, 2, 0, ButtonCallback(&CBillGump::IncreaseLine), kPlusArt, kPlusArt, 0);
            b.minus = new CButtonGump(206, y, this, 2, 0, ButtonCallback(&CBillGump::DecreaseLine), kMinusArt, kMinusArt, 0);
            for (CButtonGump* bt : {b.plus, b.minus}) {
                bt->reportsId = 1;
                // The callbacks take no argument: the line's serial travels in the button's id and
                // ChangeLine reads it back from pressedButtonId.
                bt->buttonId = int32_t(b.serial);
                CGumpManager::AddGump(bt, this, 0);
            }
        }
        for (CButtonGump* bt : {b.plus, b.minus}) {
            bt->y = bt->normalY = y;
            bt->height = std::min(17, kClipBottom + 1 - y);
        }
        kept.push_back(b);
    }
    // Matched entries were taken out above, so what is left here belongs to lines no longer shown.
    for (const LineButtons& b : lineButtons) {
        if (MemoryManager::isLive(b.plus)) delete b.plus;
        if (MemoryManager::isLive(b.minus)) delete b.minus;
    }
    lineButtons = std::move(kept);
    // The repaint above wiped the signature, so the part already revealed is put back.
    if (revealed > 0) PaintSignature();
    DirtyRect(ScreenRect());
}

void CBillGump::PaintSignature() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(kSignatureFont, CApp::name, &w, &h, &base);
    const int full = SignatureWidth();
    if (h <= 0) return;
    // The name is drawn whole into a zeroed buffer and its first columns are copied over, which
    // uncovers it from the left even in the middle of a letter. Zero pixels are skipped to let the
    // bill show through.
    std::vector<uint16_t> scratch(size_t(full) * size_t(h), 0);
    FontManager::DrawStringBufLine(0, base, kSignatureFont, kTotalHue, CApp::name, scratch.data(), full,
                                   ClipRect{0, 0, full, h});
    const int cols = std::min(revealed, full);
    for (int row = 0; row < h && kSignatureY + row < bmp->height; ++row)
        for (int col = 0; col < cols && kSignatureX + col < bmp->width; ++col)
            if (uint16_t p = scratch[size_t(row) * size_t(full) + size_t(col)])
                bmp->pixels()[size_t(kSignatureY + row) * bmp->width + size_t(kSignatureX + col)] = p;
}

void CBillGump::Update() {
    for (CGump* c = firstChild; c; c = c->next) c->Update();
    if (!signing) return;
    const int full = SignatureWidth();
    // Tested before the cap: a signature 100 wide stands at 96 after 16 updates, and the 17th
    // completes it.
    const bool done = revealed + kSignatureStep >= full;
    revealed = std::min(revealed + kSignatureStep, full);
    PaintSignature();
    DirtyRect(ScreenRect());
    if (!done) return;
    // Signing ends before the list is sent, and no member is touched after that call.
    signing = 0;
    if (Live()) shop->SendList();
}

void CBillGump::Accept() {
    if (signing || (Live() && shop->awaitingReply)) return;
    signing = 1;
    revealed = 0;
}

void CBillGump::Clear() {
    if (!Live()) return;
    while (!shop->lines.empty()) {
        // A copy, because the quantity call may take the line out of the list and leave a
        // reference dangling.
        const ShoppingListEntry l = shop->lines.back();
        if (sells) shop->AddSellQuantity(l.index, -int(l.quantity));
        else shop->AddBuyQuantity(l.layer, l.serial, -int(l.quantity));
        if (!shop->lines.empty() && shop->lines.back().serial == l.serial) shop->lines.pop_back();  // its item is gone
    }
    // The total comes first because the Redraw below paints it.
    UpdateTotal();
    firstLine = 0;
    thumb->SetPosition(0, 1);
    shop->Redraw();
    Redraw();
}

void CBillGump::ChangeLine(int sign) {
    if (signing || !Live()) return;
    const uint32_t serial = uint32_t(pressedButtonId);
    const int step = CShopGump::Step(childPressed) * sign;
    for (const ShoppingListEntry& l : shop->lines) {
        if (l.serial != serial) continue;
        if (sells) shop->AddSellQuantity(l.index, step);
        else shop->AddBuyQuantity(l.layer, l.serial, step);
        // The call may have changed the list being walked, so the loop must not go on.
        break;
    }
    if (Live()) shop->Redraw();
}

void CBillGump::IncreaseLine() { ChangeLine(1); }
void CBillGump::DecreaseLine() { ChangeLine(-1); }

void CBillGump::ScrollUp() {
    if (signing || firstLine <= 0) return;
    --firstLine;
    Redraw();
    thumb->SetPosition(firstLine, Live() ? int(std::max<size_t>(shop->lines.size(), 1)) : 1);
}

void CBillGump::ScrollDown() {
    // Scrolling stops with the last line at the top, not with the last page full.
    if (signing || !Live() || size_t(firstLine + 1) >= shop->lines.size()) return;
    ++firstLine;
    Redraw();
    thumb->SetPosition(firstLine, int(shop->lines.size()));
}

void CBillGump::OnThumbMove(int position, int range, CGump*) {
    if (signing || !Live() || range <= 0 || shop->lines.empty()) return;
    const int count = int(shop->lines.size());
    firstLine = std::clamp(position * count / range, 0, count - 1);
    Redraw();
}

void CBillGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CToggleControlGump::DrawBitmap(*this, dirty);
    // The line buttons show only inside the list area.
    int sx = 32, sy = 66;
    GumpToScreenCoords(this, &sx, &sy);
    ClipRect list{sx, sy, sx + (228 - 32 + 1), sy + (156 - 66 + 1)}, inside{};
    ClipRectToRect(dirty, list, &inside);
    // Children are drawn from last to first, so the first child ends on top.
    for (CGump* c = lastChild; c; c = c->prev) {
        const bool lineButton = std::any_of(lineButtons.begin(), lineButtons.end(),
                                            [c](const LineButtons& b) { return b.plus == c || b.minus == c; });
        if (!lineButton) c->Draw(dirty);
        else if (inside.right > inside.left && inside.bottom > inside.top) c->Draw(inside);
    }
}

bool CBillGump::HitTest(int px, int py) { return FramePixelOrChildHit(*this, px, py); }

void CBillGump::OnLButtonDown(int px, int py) {
    // The shop comes to the front, and the bill with it.
    if (Live()) shop->BringToFront(0);
    else BringToFront(0);
    pressX = px;
    pressY = py;
    click.Press(px, py, CApp::TickCount());
}

void CBillGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    if (click.Move(px, py) == ClickSequence::Result::DragStart) dragging = 1;
    if (!dragging || (px == pressX && py == pressY)) return;
    MoveBy(px - pressX, py - pressY, 1);
    // The shop is pulled along to keep the bill 170 right of and 214 below its corner: a bill at
    // 270, 314 puts the shop at 100, 100.
    if (Live()) shop->MoveBy(x - 170 - shop->x, y - 214 - shop->y, 0);
}

void CBillGump::OnMouseTick() {
    // The clock alone can start the drag, without the pointer moving.
    if (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()) == ClickSequence::Result::DragStart) dragging = 1;
}

void CBillGump::OnLButtonUp(int, int) {
    dragging = 0;
    click.Release();
    MouseManager::SetCapture(nullptr);
}

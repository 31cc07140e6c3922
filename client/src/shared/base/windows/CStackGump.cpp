// The amount chooser of a pile: slider, typed digits and OK.
#include "windows/CStackGump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
constexpr int kFont = 1, kHue = 902;
// Rounds the art width up to a multiple of 8: a width of 101 becomes 104, and 104 stays 104.
int ArtWidth8() { return (GumpArtWidth(CStackGump::kArt) + 7) & ~7; }
// Liveness is tested before the validity word, so a deleted pile is rejected before its fields are
// read. Null, a non-object or a non-dynamic object also gives null.
CDynamicObj* PileOf(CDrawItem* o) {
    if (!o || !MemoryManager::isLive(o) || o->validityWord != MemoryManager::VALID_OBJECT_BIT_PATTERN ||
        !o->IsObject() || !o->IsDynamic())
        return nullptr;
    return static_cast<CDynamicObj*>(o);
}
}  // namespace

CStackGump::CStackGump(int gx, int gy, CDrawItem* pile) : CGump(gx, gy, nullptr, pile, 1, ArtWidth8(), GumpArtHeight(kArt)) {
    name = "stack gump";
    CDynamicObj* item = PileOf(pile);
    amount = maxAmount = item ? item->amount : 0;
    std::snprintf(text, sizeof text, "%d", amount);
    if (item) item->amountWindow = this;
    if (frames && width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    // Focus is taken before the first paint because Redraw draws the caret only for the focused
    // gump.
    CGumpManager::SetFocus(this);
    Redraw(0);
    slider = new CThumbGump(28, 16, 0, 136, 2117);
    slider->hoverArt = 2118;
    CGumpManager::AddGump(slider, this);
    PlaceSlider();
    auto* ok = new CButtonGump(102, 37, this, 0, 0, static_cast<GumpButtonCallback>(&CStackGump::OnOk), 2141, 2142, 0);
    ok->hoverArt = 2076;
    CGumpManager::AddGump(ok, this);
}

CStackGump::~CStackGump() {
    DirtyRect(ScreenRect());  // the base clears the pile's pointer to this window
}

// Both the old and the new thumb rectangles are dirtied, otherwise the thumb would leave a trail
// where it stood.
void CStackGump::PlaceSlider() {
    if (!slider) return;
    DirtyRect(slider->ScreenRect());
    slider->SetPosition(amount, maxAmount);
    DirtyRect(slider->ScreenRect());
}

void CStackGump::Redraw(int) {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * 2);
    DrawGumpArt(SpanCopyTransparent, kArt, 0, 0, bmp->pixels(), bmp->width, bmp->height);
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(kFont, "Aq", &w, &h, &base);
    const ClipRect all{0, 0, bmp->width, bmp->height};
    if (text[0]) FontManager::DrawStringBufLine(29, base + 42, kFont, kHue, text, bmp->pixels(), bmp->width, all);
    if (CGumpManager::focusGump == this) {
        const int tw = FontManager::GetStringWidthN(kFont, int(std::strlen(text)), text);
        FontManager::DrawStringBufLine(tw + 30, base + 42, kFont, kHue, "_", bmp->pixels(), bmp->width, all);
    }
    DirtyRect(ScreenRect());
}

void CStackGump::OnThumbMove(int position, int range, CGump*) {
    // The product is widened to 64 bits so a large pile can't overflow it. Division truncates:
    // position 30 of range 120 with 50 items gives 12. A range of zero gives amount 0.
    amount = range > 0 ? int(int64_t(position) * maxAmount / range) : 0;
    std::snprintf(text, sizeof text, "%d", amount);
    Redraw(0);
}

void CStackGump::OnChar(int code) {
    if (code == 13) {
        OnOk();
        return;
    }
    const bool digit = code >= '0' && code <= '9';
    if (code != 8 && !digit) return;
    // The first accepted key, backspace included, wipes the prefilled amount so typing starts a
    // new number.
    if (!typed) {
        typed = 1;
        text[0] = 0;
    }
    size_t n = std::strlen(text);
    if (code == 8) {
        if (n > 0) text[n - 1] = 0;
    } else if (!(code == '0' && n == 0) && n < size_t(kMaxText)) {
        text[n] = char(code);
        text[n + 1] = 0;
        // A digit that would push the value over the pile is taken back: with 50 items, 5 then 1
        // makes 51, so the text stays 5. Seven digits at most keep atoi within int.
        if (std::atoi(text) > maxAmount) text[n] = 0;
    }
    // Empty text converts to 0, and the slider then follows the typed value.
    amount = std::atoi(text);
    Redraw(0);
    PlaceSlider();
}

void CStackGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    moving = 1;
    BringToFront(0);
    CGumpManager::SetFocus(this);
    Redraw(0);
}

void CStackGump::OnDrag(int px, int py) {
    if (moving && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CStackGump::OnLButtonUp(int, int) {
    moving = 0;
    MouseManager::SetCapture(nullptr);
}

void CStackGump::OnOk() {
    // The amount and the pile are copied to locals first, since closing destroys the members. An
    // amount of 0 just closes the window.
    const int chosen = amount;
    CDynamicObj* pile = PileOf(object);
    OnRButtonUp(0, 0);  // deletes this gump: nothing of it is read after
    if (pile && chosen > 0) CObjectManager::GetObject(pile, chosen);
}

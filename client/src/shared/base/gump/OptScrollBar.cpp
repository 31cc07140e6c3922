#include "gump/OptScrollBar.h"

#include <algorithm>

#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/SpanOps.h"

namespace {
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

CButtonGump* AddScrollArrow(CGump* bar, int id, int art, int pressedArt) {
    auto* b = new CButtonGump(0, 0, bar, 2, 0, ButtonCallback(&CGump::DispatchButtonPress), art, pressedArt, 0);
    b->buttonId = id;
    b->reportsId = 1;
    b->shapedHit = 0;  // the whole square is the arrow's, as the pointer sees it
    CGumpManager::AddGump(b, bar, 0);
    return b;
}

CButtonGump* PressArrowForTrack(CButtonGump* up, CButtonGump* down, const CThumbGump* thumb, int px, int py) {
    CButtonGump* b = (thumb && py < thumb->y) ? up : down;
    if (!thumb) b = up;
    if (!b) return nullptr;
    b->OnLButtonDown(px - b->x, py - b->y);
    return b;
}

OptScrollBar::OptScrollBar(CGump* o) : CGump(0, 0, nullptr, nullptr, 1, 1, 1), owner(o) {
    name = "OptScrollBar";
    upButton = AddScrollArrow(this, 0, 250, 251);
    downButton = AddScrollArrow(this, 1, 252, 253);
    thumb = new CThumbGump(0, upButton->height, 1, upButton->height, 254);
    CGumpManager::AddGump(thumb, this, 0);
    CGumpManager::AddGump(this, owner, 0);
}

void OptScrollBar::SetPosition(CThumbGump* t, int index, int count) {
    if (!t) return;
    t->SetPosition(index, count <= 0 ? 1 : count);
}

void OptScrollBar::SetPosition(int index, int count) { SetPosition(thumb, index, count); }

void OptScrollBar::SetBounds(int bx, int by, int h) {
    x = normalX = bx;
    y = normalY = by;
    int w = GumpArtWidth(257);
    if (w <= 0) w = std::max(upButton->width, 1);
    h = std::max(h, 1);
    width = w;
    height = h;
    pitch = w;
    FreeBMP(frames[0].pBMP);
    BMP* bmp = CreateBMP(w, h);
    frames[0].pBMP = bmp;
    curFrame = 0;
    if (bmp) {
        uint16_t* px = bmp->pixels();
        const int headH = GumpArtHeight(257), midH = GumpArtHeight(256), footH = GumpArtHeight(255);
        const int footY = h - footH;
        DrawGumpArt(SpanCopy, 257, 0, 0, px, w, h);
        // The middle repeated below the head, the last copy cut above the foot.
        if (midH > 0) {
            const ClipRect clip{0, 0, w, std::max(footY, 0)};
            for (int yy = headH; yy < footY; yy += midH) DrawGumpArtClipped(SpanCopy, 256, clip, 0, yy, px, w, h);
        }
        DrawGumpArt(SpanCopy, 255, 0, footY, px, w, h);
    }
    downButton->x = downButton->normalX = 0;
    downButton->y = downButton->normalY = h - downButton->height;
    if (Live(thumb)) delete thumb;
    thumb = new CThumbGump(0, upButton->height, 1, h - downButton->height, 254);
    CGumpManager::AddGump(thumb, this, 0);
}

void OptScrollBar::OnLButtonDown(int px, int py) {
    activeButton = PressArrowForTrack(upButton, downButton, thumb, px, py);
    repeating = activeButton ? 1 : 0;
}

void OptScrollBar::OnMouseTick() {
    if (repeating && Live(activeButton)) activeButton->OnMouseTick();
}

void OptScrollBar::OnLButtonUp(int px, int py) {
    repeating = 0;
    MouseManager::SetCapture(nullptr);
    if (Live(activeButton)) activeButton->OnLButtonUp(px - activeButton->x, py - activeButton->y);
}

void OptScrollBar::HandleButtonPress(int id) {
    if (auto* o = Live(owner) ? dynamic_cast<OptScrollBarOwner*>(owner) : nullptr) o->ScrollByLine(id);
}

void OptScrollBar::OnThumbMove(int position, int range, CGump*) {
    if (auto* o = Live(owner) ? dynamic_cast<OptScrollBarOwner*>(owner) : nullptr) o->ScrollToThumb(position, range);
}

/*
 * Draws a vertical track with two arrows and a thumb, and turns presses and drags on them into
 * calls on the parent. It keeps no scroll position of its own: the parent scrolls its content and
 * then sets the thumb through SetPosition. Place must run first, because it makes the track's
 * bitmap and the thumb.
 */
#include "comms/ChatScrollBar.h"

#include <algorithm>

#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "gump/OptScrollBar.h"
#include "render/SpanOps.h"

namespace {
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

// The width is known from here on, but thumb stays null until Place.
ChatScrollBar::ChatScrollBar(CGump* owner) : ChatControl(0, 0, nullptr, nullptr, 1, 1, 1) {
    name = "ChatScrollBar";
    upArrow = AddScrollArrow(this, 0, 250, 251);
    downArrow = AddScrollArrow(this, 1, 252, 253);
    width = pitch = std::max(GumpArtWidth(256), 1);
    CGumpManager::AddGump(this, owner, 0);
}

void ChatScrollBar::Place(int px, int py, int h) {
    x = normalX = px;
    y = normalY = py;
    h = std::max(h, 1);
    height = h;
    width = pitch = std::max(GumpArtWidth(256), 1);
    FreeBMP(frames[0].pBMP);
    BMP* bmp = CreateBMP(width, h);
    frames[0].pBMP = bmp;
    curFrame = 0;
    const int tileH = GumpArtHeight(256);
    // Every copy is cut to the bitmap, so the last one is clipped at the bottom.
    if (bmp && tileH > 0)
        for (int yy = 0; yy < h; yy += tileH) DrawGumpArt(SpanCopy, 256, 0, yy, bmp->pixels(), width, h);
    upArrow->x = upArrow->normalX = (width - upArrow->width) / 2;
    downArrow->x = downArrow->normalX = (width - downArrow->width) / 2;
    downArrow->y = downArrow->normalY = h - downArrow->height;
    // The thumb gets its track limits when it is made, so a new height needs a new thumb. It
    // starts at the top, and the parent has to set its position again.
    if (Live(thumb)) delete thumb;
    const int thumbW = GumpArtWidth(254);
    thumb = new CThumbGump((width - thumbW) / 2, upArrow->height, 1, downArrow->y, 254);
    CGumpManager::AddGump(thumb, this, 0);
}

void ChatScrollBar::SetPosition(int position, int range) { OptScrollBar::SetPosition(thumb, position, range); }

void ChatScrollBar::OnLButtonDown(int px, int py) {
    pressedArrow = PressArrowForTrack(upArrow, downArrow, thumb, px, py);
    pressed = pressedArrow ? 1 : 0;
}

void ChatScrollBar::OnMouseTick() {
    // pressedArrow keeps its value after the release, so pressed is what ends the repeating.
    if (pressed && Live(pressedArrow)) pressedArrow->OnMouseTick();
}

void ChatScrollBar::OnLButtonUp(int px, int py) {
    pressed = 0;
    MouseManager::SetCapture(nullptr);
    // The arrow expects coordinates of its own: a release at y 95 on an arrow placed at 90 becomes
    // 5.
    if (Live(pressedArrow)) pressedArrow->OnLButtonUp(px - pressedArrow->x, py - pressedArrow->y);
}

void ChatScrollBar::HandleButtonPress(int id) {
    // The down arrow has id 1, the same value that OnScrollStep takes for down.
    if (ChatControl* p = ChatParent()) p->OnScrollStep(id == 1 ? 1 : 0, this);
}

void ChatScrollBar::OnThumbMove(int position, int range, CGump*) {
    if (ChatControl* p = ChatParent()) p->OnScrollTrack(position, range, this);
}

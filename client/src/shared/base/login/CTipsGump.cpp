/*
 * Shows lines of text on a scroll that can be moved, resized, minimised and paged, either as a tip
 * with next and previous buttons and a box to stop tips, or as a plain notice. The constructor
 * copies the lines, Build adds the controls and Redraw paints frame 0; frame 1 holds the minimised
 * icon. The first line and the thumb follow each other: PlaceThumb sets the thumb from the line,
 * OnThumbMove the line from the thumb. After a change of size, Arrange must renew the text
 * rectangle before Redraw uses it.
 */
#include "login/CTipsGump.h"

#include <algorithm>
#include <cstring>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/MainWindow.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/LoginPaint.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/ViewRender.h"
#include "windows/Skills.h"

namespace {

constexpr int kScrollArt = 2080, kMinimizeArt = 2093, kResizeArt = 2094;
constexpr int kFont = 6, kHue = 0;

template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

CButtonGump* Button(CGump* owner, int x, int y, int art, int hover, GumpButtonCallback callback) {
    auto* b = new CButtonGump(x, y, owner, 0, 0, callback, art, art, 0);
    b->hoverArt = hover;
    CGumpManager::AddGump(b, owner, 0);
    return b;
}

}  // namespace

void CTipsGump::Place(int tipFlag, int* px, int* py) {
    *px = tipFlag ? 320 : 20;
    *py = tipFlag ? 180 : 20;
}

CTipsGump::CTipsGump(int count, const char* in, int flag)
    : CGump(0, 0, nullptr, nullptr, 2, (GumpArtWidth(kScrollArt) + 7) & ~7, 300), isTip(flag ? 1 : 0) {
    name = "tips gump";
    Place(isTip, &x, &y);
    normalX = x;
    normalY = y;
    for (int i = 0; in && i < count && i < kMaxLines; ++i) {
        const char* line = in + size_t(i) * 80;
        lines.emplace_back(line, strnlen(line, kMaxLineChars));
    }
    lineCount = int(lines.size());
    // Frame 1: the minimised icon.
    const int icon = isTip ? 2507 : 2515;
    if (frames) {
        int w = 0, h = 0;
        GetGumpArtSize(icon, &w, &h);
        if (w > 0 && h > 0) {
            frames[1].pBMP = CreateBMP(w, h);
            loginpaint::Art(frames[1].pBMP, icon, 0, 0);
        }
    }
    // The order matters: Build ends in Arrange, which sets the rectangle that Redraw fills with
    // text.
    Build();
    Redraw();
}

// Next and previous delete the gump as well, so the state of the box is also saved when the player
// steps through tips. The next tip gump starts its box from the same setting. A missing box counts
// as tips wanted.
CTipsGump::~CTipsGump() {
    if (!isTip) return;
    CApp::showTips = dontShowBox && dontShowBox->isChecked ? 0 : 1;
    saveConfigDirective(CFG_ShowTips, CApp::showTips ? "yes" : "no");
}

void CTipsGump::Build() {
    const int H = GumpArtHeight(kResizeArt);
    scrollThumb = new CThumbGump(256, 72, 1, height - H - 56, 31);
    CGumpManager::AddGump(scrollThumb, this, 0);
    Button(this, 137, 0, kMinimizeArt, kMinimizeArt, Callback(&CGump::Minimize));
    Button(this, 137, height - H - 3, kResizeArt, 2095, Callback(&CGump::OpenHeightResizeGump));
    Button(this, 249, 56, 2084, 2084, nullptr);
    Button(this, 249, height - H - 52, 2085, 2085, nullptr);
    if (isTip) {
        Button(this, 251, height - H - 24, 2509, 2509, Callback(&CTipsGump::NextTip));
        Button(this, 35, height - H - 24, 2508, 2508, Callback(&CTipsGump::PreviousTip));
        dontShowBox = new CToggleControlGump(96, height - H - 27, this, 2510, 2511, 9, 648, "Don't show again",
                                             CApp::showTips ? 0 : 1, 2510, 2511);
        CGumpManager::AddGump(dontShowBox, this, 0);
    }
    Arrange();
}

void CTipsGump::Arrange() {
    textRect.left = 38;
    textRect.top = 68;
    // The right edge is kept odd: width 304 gives 255, and width 305 gives 255 too rather than
    // 256.
    textRect.right = (width - 49) % 2 ? width - 49 : width - 50;
    textRect.bottom = height - 78;
}

void CTipsGump::PlaceThumb() {
    if (scrollThumb) CThumbGump::SetPosition(scrollThumb, firstLine, std::max(1, lineCount));
}

void CTipsGump::Redraw() {
    if (!frames || numFrames < 1) return;
    if (!frames[0].pBMP && width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    BMP* bmp = frames[0].pBMP;
    if (!bmp) return;
    std::fill(bmp->pixels(), bmp->pixels() + size_t(bmp->width) * size_t(bmp->height), uint16_t(0));
    const int h1 = GumpArtHeight(kMinimizeArt), H = GumpArtHeight(kResizeArt);
    DrawScrollArt(kScrollArt, 2, bmp, h1 - 1, H);
    if (isTip) loginpaint::Art(bmp, 2506, 127, h1 + 9);
    else loginpaint::Art(bmp, 2514, 112, h1 + 11);
    loginpaint::Art(bmp, 2091, 30, h1 + 34);
    loginpaint::Art(bmp, 2091, 31, height - H - 48);
    const ClipRect clip{textRect.left, textRect.top, textRect.right, textRect.bottom};
    int y = textRect.top;
    for (int i = firstLine; i < lineCount && y < textRect.bottom; ++i, y += kLineStep) {
        int w = 0, h = 0, base = 0;
        // A fixed sample with a tall letter and a descender is measured instead of the line
        // itself, so the baseline does not shift with the letters of a row.
        FontManager::CalcInfo(kFont, "Aq", &w, &h, &base);
        FontManager::DrawStringBufEllips(textRect.left, y + base, kFont, kHue, lines[size_t(i)].c_str(), bmp->pixels(),
                                         bmp->width, clip);
    }
    DirtyRect(ScreenRect());
}

void CTipsGump::Draw(const ClipRect& dirty) {
    curFrame = minimized ? 1 : 0;
    CGump::Draw(dirty);
}

bool CTipsGump::HitTest(int px, int py) {
    if (!visible) return false;
    // The bitmap of the current frame sets the bounds, so a minimised gump takes clicks on its
    // icon's area and not on the full scroll.
    const int f = minimized ? 1 : 0;
    const BMP* bmp = frames && numFrames > f ? frames[f].pBMP : nullptr;
    if (!bmp) return false;
    return px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

void CTipsGump::OnLButtonDown(int px, int py) {
    dragX = pressX = px;
    dragY = pressY = py;
    pressTicks = 0;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CTipsGump::OnDrag(int px, int py) {
    RestoreDefaultCursor(0);
    if (!click.buttonDown) return;
    // Only the first press of a click starts a drag by moving.
    if (click.clickState == ClickSequence::Waiting) click.Move(px, py);
    // The grab point is not updated here, because coordinates are relative to the gump and the
    // gump follows the pointer.
    if (px != dragX || py != dragY) MoveBy(px - dragX, py - dragY, 1);
}

void CTipsGump::OnLButtonUp(int, int) {
    if (click.Release() == ClickSequence::Result::DoubleClick) {
        if (minimized) {
            Restore();
            DirtyWholeView();
        }
    }
    MouseManager::SetCapture(nullptr);
}

void CTipsGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    delete this;
}

void CTipsGump::OnMouseTick() {
    click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime());
    // The tick count advances only while the button is down on an open scroll, and paging happens
    // on every second tick.
    if (!click.buttonDown || minimized || ++pressTicks % 2) return;
    // A press held in the scroll column pages by ten lines toward it.
    if (pressX < width - 48 || pressX > width - 25 || pressY < textRect.top || pressY > textRect.bottom || lineCount < 1)
        return;
    const int thumbY = scrollThumb ? scrollThumb->y : 0;
    const bool up = pressY - 8 < thumbY;
    firstLine = std::clamp(firstLine + (up ? -10 : 10), 0, lineCount - 1);
    PlaceThumb();
    // A page step can carry the thumb past the pointer. It is then put back at pressY - 8, within
    // its limits, and the first line is taken from there; otherwise later ticks would page back
    // and forth around the pointer.
    if (scrollThumb && (up ? scrollThumb->y < pressY - 8 : scrollThumb->y > pressY - 8)) {
        scrollThumb->y = std::max(scrollThumb->minY, std::min(pressY - 8, scrollThumb->maxY));
        OnThumbMove(scrollThumb->Position(), scrollThumb->Range(), scrollThumb);
        return;
    }
    Redraw();
}

void CTipsGump::OnThumbMove(int p, int r, CGump*) {
    if (r <= 0) return;
    firstLine = p <= 1 ? 0 : p == r ? std::max(0, lineCount - 1) : std::clamp(p * lineCount / r, 0, std::max(0, lineCount - 1));
    Redraw();
}

void CTipsGump::Resize(int w, int h, int) {
    w = (w + 7) & ~7;
    // The differences and the halves below use the old size, so width and height change only after
    // the loop. From height 300 to 400, a control at y 50 stays and one at y 250 moves to 350.
    const int dw = w - width, dh = h - height;
    for (CGump* c = firstChild; c; c = c->next) {
        if (c->x > width / 2) c->x += dw;
        if (c->y > height / 2) c->y += dh;
    }
    if (scrollThumb) scrollThumb->maxY += dh;
    // The old area is marked while the old size still holds, so a shrinking gump leaves no
    // remains; Redraw marks the new area.
    DirtyRect(ScreenRect());
    width = w;
    height = h;
    pitch = (w + 7) & ~7;
    FreeBMP(frames[0].pBMP);
    frames[0].pBMP = CreateBMP(w, h);
    Arrange();
    PlaceThumb();
    Redraw();
}

void CTipsGump::NextTip() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildTipRequest(packet, uint16_t(CApp::lastTip), 1);
    PacketManager::Send(packet);
    delete this;
}

void CTipsGump::PreviousTip() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildTipRequest(packet, uint16_t(CApp::lastTip), 0);
    PacketManager::Send(packet);
    delete this;
}

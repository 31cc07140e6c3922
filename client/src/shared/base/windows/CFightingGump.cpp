/*
 * Shows the fighting-style window and sends the player's choice to the server. The constructor
 * loads style and values from CApp::warModeBytes into two radio buttons and two sliders, and from
 * then on the controls hold the choice until Apply writes it back and sends it. Clicks on the
 * radios arrive through OnChildChanged, which keeps one of them pressed and shows the sliders for
 * the first style alone. The window can be minimised to a second bitmap, dragged, and restored by
 * a double click. CGumpManager::fightingGump names the open window.
 */
#include "windows/CFightingGump.h"

#include <algorithm>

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
#include "render/SpanOps.h"
#include "world/CMobile.h"

namespace {
constexpr int kWindowArt = 2110, kMinimizedArt = 2131, kSliderArt = 2117;
// The x positions, inside the window, between which both thumbs travel.
constexpr int kTrackStart = 92, kTrackEnd = 197;

CButtonGump* AddButton(CGump* owner, int x, int y, int mode, int firstFrame, GumpButtonCallback cb, int art,
                       int pressed, int hover) {
    auto* b = new CButtonGump(x, y, owner, mode, firstFrame, cb, art, pressed, 0);
    b->hoverArt = hover;
    CGumpManager::AddGump(b, owner, 0);
    return b;
}
// A button given by its rectangle with no art of its own; the picture beneath already shows it.
void AddHotSpot(CGump* owner, int left, int top, int right, int bottom, int mode, GumpButtonCallback cb) {
    CGumpManager::AddGump(new CButtonGump(left, top, right, bottom, owner, mode, 0, cb, 0), owner, 0);
}
// Returns null when the art has no size, so users of the frames must test the bitmap, as HitTest
// does.
BMP* ArtBitmap(int art) {
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    BMP* bmp = w > 0 && h > 0 ? CreateBMP(w, h) : nullptr;
    if (bmp) DrawGumpArt(SpanCopyTransparent, art, 0, 0, bmp->pixels(), w, h);
    return bmp;
}
}  // namespace

void SendWarModeRequest(int style, int value1, int value2) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    // Without a player object the war byte is sent as 0. The other arguments are cut to one byte,
    // so they must lie within 0 to 255.
    const uint8_t war = pPlayerObject && pPlayerObject->warMode ? 1 : 0;
    PacketManager::BuildWarMode(packet, war, uint8_t(style), uint8_t(value1), uint8_t(value2));
    PacketManager::Send(packet);
}

CFightingGump::CFightingGump(int gx, int gy)
    : CGump(gx, gy, nullptr, nullptr, 2, GumpArtWidth(kWindowArt), GumpArtHeight(kWindowArt)) {
    name = "fighting gump";
    // The former window is deleted before this one is recorded; its destructor clears the global
    // pointer, which is then set here.
    if (CGumpManager::fightingGump) delete CGumpManager::fightingGump;
    CGumpManager::fightingGump = this;
    frames[0].pBMP = ArtBitmap(kWindowArt);
    frames[1].pBMP = ArtBitmap(kMinimizedArt);
    GetGumpArtSize(kMinimizedArt, &minWidth, &minHeight);

    // The style and values as the application keeps them (in the order the server sent them).
    const int style = CApp::warModeBytes[2], value1 = CApp::warModeBytes[1], value2 = CApp::warModeBytes[0];
    slider1 = new CThumbGump(kTrackStart, 107, 0, kTrackEnd, kSliderArt);
    slider2 = new CThumbGump(kTrackStart, 150, 0, kTrackEnd, kSliderArt);
    for (CThumbGump* s : {slider1, slider2}) {
        s->hoverArt = 2118;
        CGumpManager::AddGump(s, this, 0);
    }
    // Stored values outside 0 to 100 are pulled to the nearest end before they place the thumb, so
    // 130 puts it at the right end.
    slider1->SetPosition(std::clamp(value1, 0, 100), 100);
    slider2->SetPosition(std::clamp(value2, 0, 100), 100);
    AddHotSpot(this, 81, 108, 91, 121, 2, ButtonCallback(&CFightingGump::Slider1Left));
    AddHotSpot(this, 198, 108, 206, 121, 2, ButtonCallback(&CFightingGump::Slider1Right));
    AddHotSpot(this, 81, 150, 91, 164, 2, ButtonCallback(&CFightingGump::Slider2Left));
    AddHotSpot(this, 198, 150, 206, 164, 2, ButtonCallback(&CFightingGump::Slider2Right));
    // Frame 1 is the pressed look and also the state read by ShowSliders and Apply. The two first
    // frames are opposites, so exactly one radio starts pressed.
    styleOneRadio = AddButton(this, 151, 64, 1, style == 1 ? 1 : 0, nullptr, 2111, 2112, 2113);
    otherStyleRadio = AddButton(this, 85, 64, 1, style == 1 ? 0 : 1, nullptr, 2114, 2115, 2116);
    AddHotSpot(this, 254, 20, 277, 44, 0, &CGump::Minimize);
    AddButton(this, 25, 177, 0, 0, &CGump::CloseSelf, 2119, 2120, 2121);
    AddButton(this, 88, 178, 0, 0, ButtonCallback(&CFightingGump::Apply), 2122, 2123, 2124);
    AddButton(this, 151, 177, 0, 0, ButtonCallback(&CFightingGump::Default), 2125, 2126, 2127);
    AddButton(this, 213, 177, 0, 0, ButtonCallback(&CFightingGump::Ok), 2128, 2129, 2130);
    // Must follow the creation of the sliders and radios, since it reads and sets them.
    ShowSliders();
}

CFightingGump::~CFightingGump() {
    if (CGumpManager::fightingGump == this) CGumpManager::fightingGump = nullptr;
}

int CFightingGump::SliderValue(const CThumbGump* s) {
    const int range = s ? s->Range() : 0;
    // Integer division rounds down: position 52 in a range of 105 gives 49. A missing slider or an
    // empty range gives 0.
    return range > 0 ? s->Position() * 100 / range : 0;
}

void CFightingGump::ShowSliders() {
    const int shown = styleOneRadio && styleOneRadio->curFrame == 1;
    slider1->visible = slider2->visible = shown;
}

void CFightingGump::Nudge(CThumbGump* s, int dx) {
    // A hidden slider does not move, so the arrow hot spots have no effect while the other style
    // is chosen.
    if (!s || !s->visible) return;
    const int nx = std::clamp(s->x + dx, s->minX, s->maxX);
    if (nx == s->x) return;
    s->x = nx;
    // x was set directly, so the notice of a moved thumb is sent by hand; at either end of the
    // track nothing changes and none is sent.
    OnThumbMove(s->Position(), s->Range(), s);
}

void CFightingGump::Apply() {
    const int style = styleOneRadio->curFrame == 1 ? 1 : 0;
    const int value1 = SliderValue(slider1), value2 = SliderValue(slider2);
    // Stored in the same reversed order the constructor reads, so reopening the window shows this
    // choice.
    CApp::warModeBytes[2] = style;
    CApp::warModeBytes[1] = value1;
    CApp::warModeBytes[0] = value2;
    SendWarModeRequest(style, value1, value2);
}

void CFightingGump::Ok() {
    Apply();
    delete this;
}

void CFightingGump::Default() {
    // Acts like a click on the second radio: its frame is set, then OnChildChanged releases the
    // first and hides the sliders. Nothing is sent until Apply or Ok.
    otherStyleRadio->curFrame = 1;
    OnChildChanged(otherStyleRadio);
}

void CFightingGump::OnChildChanged(CGump* child) {
    const bool button = child && child->IsButtonGump();
    if (button && child->curFrame == 0 && (child == styleOneRadio || child == otherStyleRadio)) {
        child->curFrame = 1;  // a click on the pressed radio keeps it pressed
    } else {
        // The changed child stays as it is and the other buttons go back to frame 0. If the first
        // radio was pressed and the second is clicked, the second keeps frame 1, the first drops
        // to 0 and the sliders disappear.
        for (CGump* c = firstChild; c; c = c->next)
            if (c != child && c->IsButtonGump()) c->curFrame = 0;
    }
    ShowSliders();
}

void CFightingGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CToggleControlGump::DrawBitmap(*this, dirty, minimized ? 1 : 0);
    if (minimized) return;
    for (CGump* c = lastChild; c; c = c->prev) c->Draw(dirty);
}

bool CFightingGump::HitTest(int px, int py) {
    const BMP* bmp = frames[minimized ? 1 : 0].pBMP;
    // A zero pixel is a transparent part of the art, so a click there does not belong to this
    // window. The bitmap tested is the one being shown.
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
           bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

void CFightingGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    pressX = px;
    pressY = py;
    click.Press(px, py, CApp::TickCount());
}

void CFightingGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    if (click.Move(px, py) == ClickSequence::Result::DragStart) moving = 1;
    // The coordinates are relative to the window, which moves along, so the distance from the
    // press point is exactly what remains to be moved.
    if (moving && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CFightingGump::OnMouseTick() {
    // A drag can also start from elapsed time, without any pointer movement.
    if (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()) == ClickSequence::Result::DragStart) moving = 1;
}

void CFightingGump::OnLButtonUp(int, int) {
    moving = 0;
    // A double click restores the minimised form.
    if (click.Release() == ClickSequence::Result::DoubleClick && minimized) Restore();
    MouseManager::SetCapture(nullptr);
}

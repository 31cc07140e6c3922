/*
 * Shows a trade between the player and a partner: two container windows, two accept boxes and both
 * names. Index 0 is the player's side and index 1 the partner's throughout. The window holds
 * serials and looks the objects up again when it needs them. Ticking the player's box or closing
 * the window sends a request, and the visible result waits for the server. The partner's mobile
 * points back to the window until the destructor clears that link.
 */
#include "windows/CTradeGump.h"

#include <algorithm>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CContainerGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
constexpr int kOffArt = 2151, kOffHoverArt = 2152, kOnArt = 2153, kOnHoverArt = 2154;
constexpr int kNameFont = 1, kNameHue = 902;
constexpr int kPlaces[2][2] = {{46, 88}, {192, 71}};
constexpr int kBoxes[2][2] = {{52, 29}, {266, 160}};

// Gives null for serial 0, an unknown serial or an object that is no container, so callers need
// one test.
CContainerObj* FindContainer(uint32_t serial) {
    CObj* o = serial ? CObjectManager::GetObjectBySerial(serial) : nullptr;
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o) : nullptr;
}
}  // namespace

CTradeGump::CTradeGump(CDrawItem* mobile, uint32_t playerContainer, uint32_t otherContainer, const char* name)
    : CGump(0, 0, nullptr, mobile, 1, GumpArtWidth(kArt), GumpArtHeight(kArt)) {
    this->name = "trade gump";
    // A null name becomes empty, and a long one is cut to kMaxNameChars.
    otherName = name ? std::string(name).substr(0, kMaxNameChars) : std::string();
    containerSerials[0] = playerContainer;
    containerSerials[1] = otherContainer;
    // Each test must pass before the next cast or call, so a mobile that is gone leaves
    // partnerSerial unset here.
    if (mobile && MemoryManager::isLive(mobile) && mobile->IsObject() && static_cast<CObj*>(mobile)->IsMobile()) {
        auto* m = static_cast<CMobile*>(static_cast<CObj*>(mobile));
        partnerSerial = m->serial;
        m->tradeWindow = this;
    }
    if (frames && width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    int cw = 0, ch = 0;
    GetGumpArtSize(kContainerArt, &cw, &ch);
    for (int i = 0; i < 2; ++i) {
        // A container that can't be found leaves this side without a window, but its accept box is
        // still made.
        if (CContainerObj* c = FindContainer(containerSerials[i])) {
            containerGumps[i] = new CContainerGump(kPlaces[i][0], kPlaces[i][1], c, 1, cw, ch, kContainerArt);
            containerGumps[i]->tradeGump = this;
            CGumpManager::AddGump(containerGumps[i], this, 1);
            c->containerGump = containerGumps[i];
        }
        acceptBoxes[i] = new CToggleControlGump(kBoxes[i][0], kBoxes[i][1], this, kOffArt, kOnArt, 0, 0, "", 0, kOffArt, kOnArt);
        acceptBoxes[i]->hoverOffArt = kOffHoverArt;
        acceptBoxes[i]->hoverOnArt = kOnHoverArt;
        acceptBoxes[i]->disabled = i == 1;  // the partner's box only shows the partner's state
        acceptBoxes[i]->Redraw();
        CGumpManager::AddGump(acceptBoxes[i], this, 1);
    }
    Redraw();
}

// The container windows are children: the base destructor of each clears its container's pointer.
CTradeGump::~CTradeGump() {
    // Containers may have disappeared since the window opened, so they are looked up by serial
    // instead of being reached through the child windows.
    for (int i = 0; i < 2; ++i) {
        CContainerObj* c = FindContainer(containerSerials[i]);
        // What the trade's containers held goes with the window; the server sends it again.
        if (c) c->ReleaseContents();
    }
    // The link is cleared just when it still names this window, so that of another trade window
    // with the same mobile survives.
    if (CObj* o = partnerSerial ? CObjectManager::GetObjectBySerial(partnerSerial) : nullptr)
        if (o->IsMobile() && static_cast<CMobile*>(o)->tradeWindow == this) static_cast<CMobile*>(o)->tradeWindow = nullptr;
}

void CTradeGump::Redraw() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    // Clears old text first, since the transparent copy of the frame leaves pixels under its holes
    // unchanged.
    std::fill_n(px, size_t(bmp->width) * bmp->height, uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, kArt, 0, 0, px, bmp->width, bmp->height);
    const ClipRect all{0, 0, bmp->width, bmp->height};
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(kNameFont, CApp::name, &w, &h, &base);
    FontManager::DrawStringBufLine(84, 40 + base, kNameFont, kNameHue, CApp::name, px, bmp->width, all);
    FontManager::CalcInfo(kNameFont, otherName.c_str(), &w, &h, &base);
    // Right-aligned by its measured width: a name 50 pixels wide starts at x 210.
    FontManager::DrawStringBufLine(260 - w, 170 + base, kNameFont, kNameHue, otherName.c_str(), px, bmp->width, all);
    DirtyRect(ScreenRect());
}

void CTradeGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CToggleControlGump::DrawBitmap(*this, dirty);
    // Paints from the last child to the first, so the first child ends up on top.
    for (CGump* c = lastChild; c; c = c->prev) c->Draw(dirty);
}

// Zero pixels of the frame let the mouse through; the children are not asked here.
bool CTradeGump::HitTest(int px, int py) {
    const BMP* bmp = frames ? frames[0].pBMP : nullptr;
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
           bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

void CTradeGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }
void CTradeGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }
void CTradeGump::OnLButtonUp(int, int) { DialogRelease(moving); }

// While the player's container and its window exist, closing is a request with action 1 and the
// window stays open. Otherwise there is no trade left to cancel, and the window deletes itself, so
// nothing may touch it after that.
void CTradeGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    if (containerGumps[0] && MemoryManager::isLive(containerGumps[0]) && FindContainer(containerSerials[0])) {
        // The server closes the window when it has cancelled the trade.
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildTradeAction(packet, 1, containerSerials[0], 0);
        PacketManager::Send(packet);
        return;
    }
    delete this;
}

// Handles the player's box alone; changes of other children are ignored.
void CTradeGump::OnChildChanged(CGump* child) {
    if (child != acceptBoxes[0]) return;
    // Ask for the new state; the box shows what the server answers.
    uint8_t packet[PacketBuffer::kMaxPacket];
    // The box has already flipped when this runs: from 0 it now holds 1, and 1 is sent. It must be
    // read before the line below turns it back to 0, where it waits for the server.
    PacketManager::BuildTradeAction(packet, 2, containerSerials[0], acceptBoxes[0]->isChecked);
    PacketManager::Send(packet);
    acceptBoxes[0]->isChecked = acceptBoxes[0]->isChecked ? 0 : 1;
    acceptBoxes[0]->Redraw();
}

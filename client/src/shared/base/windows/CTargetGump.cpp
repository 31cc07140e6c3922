/*
 * Keeps a small health bar under a mobile by looking the mobile up again on each update.
 * Construction paints the bar, enters it in a static table and asks the server for the mobile's
 * status. Update then repaints from hits and maxHits and moves the bar to the mobile's screen
 * position, or deletes it when the serial no longer names a mobile. Render draws into the bar's
 * own bitmap, which Draw blends over the view.
 */
#include "windows/CTargetGump.h"

#include <algorithm>
#include <cstring>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

CTargetGump* CTargetGump::bars[CTargetGump::kMaxBars] = {};
int CTargetGump::barCount = 0;

CTargetGump::CTargetGump(CMobile* m)
    : CGump(0, 0, nullptr, nullptr, 1, GumpArtWidth(kFrameArt), GumpArtHeight(kFrameArt)), mobile(m) {
    name = "target gump";
    serial = m ? m->serial : 0;
    if (width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    Render();
    // A bar made while the table is full still works but is not listed, and its destructor then
    // finds nothing to remove.
    if (barCount < kMaxBars) bars[barCount++] = this;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, 4, serial);
    PacketManager::Send(packet);
}

CTargetGump::~CTargetGump() {
    for (int i = 0; i < barCount; ++i)
        if (bars[i] == this) {
            // Closing the gap keeps the remaining bars in the order they were made.
            std::memmove(bars + i, bars + i + 1, sizeof(bars[0]) * size_t(barCount - i - 1));
            --barCount;
            break;
        }
}

// With 50 of 100, n is -17 and 16 columns show; a full bar shows 33. With 0 hits the result would
// be -1, so it is raised to 0.
int CTargetGump::FillColumns(int h, int max) {
    const double fraction = (h <= max && max != 0) ? double(h) / double(max) : 1.0;
    // The clip's right edge is -1 - n with n = trunc(-34 x fraction); it is exclusive.
    const int n = int(-34.0 * fraction);
    return std::max(0, -1 - n);
}

void CTargetGump::Render() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    ++renders;
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * sizeof(uint16_t));
    // drawHue is shared drawing state, so it is put back after the two tinted pictures.
    const int savedHue = drawHue;
    drawHue = GetNotorietyHue(mobile) - 1;
    DrawGumpArt(SpanHueTransparent, kFrameArt, 0, 0, bmp->pixels(), bmp->width, bmp->height);
    if (mobile) {
        drawHue = ((mobile->statusFlags & 4) ? 63 : 89) - 1;
        const ClipRect clip{0, 0, FillColumns(hits, maxHits), int(bmp->height)};
        DrawGumpArtClipped(SpanHueTransparent, kFillArt, clip, 0, 0, bmp->pixels(), bmp->width, bmp->height);
    }
    drawHue = savedHue;
}

void CTargetGump::Draw(const ClipRect& dirty) {
    // Three quarters of the bar over the view; its zero pixels let the view through.
    CToggleControlGump::DrawBitmap(*this, dirty, 0, SpanBlend75);
}

// The button handlers just give up the mouse capture, so a click on the bar neither drags nor
// closes it.
void CTargetGump::OnLButtonDown(int, int) { MouseManager::SetCapture(nullptr); }
void CTargetGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CTargetGump::OnRButtonDown(int, int) { MouseManager::SetCapture(nullptr); }
void CTargetGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CTargetGump::OnMouseOver(int x, int y) { CGump::OnMouseOver(x, y); }

// May delete this bar, so a caller must not touch it afterwards.
void CTargetGump::Update() {
    CObj* o = serial ? CObjectManager::GetObjectBySerial(serial) : nullptr;
    if (!o || !o->IsMobile()) {
        delete this;
        return;
    }
    mobile = static_cast<CMobile*>(o);
    Render();
    int ax = 0, ay = 0;
    mobile->GetScreenAnchor(&ax, &ay);
    // Centres the bar on the anchor after converting it from view to screen coordinates.
    int nx = gumpOffsetX + ax - width / 2 - viewScreenOffsetX;
    int ny = gumpOffsetY + ay - viewScreenOffsetY + 10;
    if (GraphicManager::pMapGump) {
        // The clamp applies to the bar's top left corner, not to its whole rectangle.
        nx = std::clamp(nx, gumpOffsetX, gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth());
        ny = std::clamp(ny, gumpOffsetY, gumpOffsetY + GraphicManager::getGameplayWindowPixelHeight());
    }
    // A bar that stays in place must still be marked dirty, because Render has just repainted it.
    if (nx != x || ny != y) MoveBy(nx - x, ny - y, 1);
    else DirtyRect(ScreenRect());
}

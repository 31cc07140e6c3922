/*
 * Keeps an arrow over a map target and turns it to point from the player toward that target.
 * Update does the work in order: position, arrow art, then a fresh bitmap, which Draw merely shows
 * while in game.
 */
#include "windows/CPointerGump.h"

#include <algorithm>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "net/PacketManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"

namespace {
constexpr int kArtBase = 4500;  // every kind's arrows: 4500 to 4507
constexpr int kFlashHue = 34;
}  // namespace

CPointerGump::CPointerGump(int tx, int ty, int k)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), targetX(tx), targetY(ty), kind(k) {
    name = "pointer gump";
    artBase = artId = kArtBase;
    int w = 0, h = 0;
    GetGumpArtSize(artBase, &w, &h);
    width = w;
    height = h;
    pitch = (w + 7) & ~7;
    if (frames && numFrames == 1 && w > 0 && h > 0) {
        frames[0].pBMP = CreateBMP(w, h);
        if (frames[0].pBMP) DrawGumpArt(SpanCopy, artBase, 0, 0, frames[0].pBMP->pixels(), w, h);
    }
}

CPointerGump::~CPointerGump() {
    // Cleared only when it still points here, so deleting an old arrow cannot unregister a newer
    // one.
    if (CGumpManager::pointerGump == this) CGumpManager::pointerGump = nullptr;
}

int CPointerGump::ArtForAngle(int angle) {
    // Wraps the angle to 0 to 255 and splits it into eight steps of 32. East, 64, gives step 2 and
    // art 4503; 224 gives step 7, which wraps to 4500.
    const int d = (angle & 255) / 32;
    return kArtBase + (d < 7 ? d + 1 : 0);
}

void CPointerGump::Update() {
    hued = false;
    if (++tickCounter > 10) {
        tickCounter = 0;
        hued = true;
    }
    int sx = 0, sy = 0;
    GraphicManager::worldToScreen(targetX, targetY, &sx, &sy);
    if (GraphicManager::pMapGump) {
        const int left = gumpOffsetX, top = gumpOffsetY;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires, when the view is narrower than the arrow.
        sx = std::clamp(sx + left, left, std::max(left, left + GraphicManager::getGameplayWindowPixelWidth() - width));
        sy = std::clamp(sy + top, top, std::max(top, top + GraphicManager::getGameplayWindowPixelHeight() - height));
    }
    if (sx != x || sy != y) MoveBy(sx - x, sy - y, 1);
    if (pPlayerObject) artId = ArtForAngle(AngleBetweenPoints(pPlayerObject->locX, pPlayerObject->locY, targetX, targetY));
    BMP* b = frames && numFrames == 1 ? frames[0].pBMP : nullptr;
    if (!b) return;
    std::fill_n(b->pixels(), b->pixelCount(), uint16_t(0));
    if (hued) {
        // drawHue is shared with other drawing code, so its value is put back after the flash.
        const int saved = drawHue;
        drawHue = kFlashHue;
        DrawGumpArt(SpanHueTransparent, artId, 0, 0, b->pixels(), b->width, b->height);
        drawHue = saved;
    } else {
        DrawGumpArt(SpanCopy, artId, 0, 0, b->pixels(), b->width, b->height);
    }
    if (visible) DirtyRect(ScreenRect());
}

void CPointerGump::Draw(const ClipRect& dirty) {
    if (!visible || !CApp::inGame) return;
    CGump::Draw(dirty);
}

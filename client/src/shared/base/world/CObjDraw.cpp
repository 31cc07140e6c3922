// The pictures of items lying in the world: their rectangle from the art and the blit through
// the span operator their tile flags and hue ask for. Figures (corpses, mobiles) draw through
// their own code.
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "render/ArtBlit.h"
#include "render/CircleTrans.h"
#include "render/GraphicManager.h"
#include "render/LandBlit.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
// CalcScreenRect and DrawClip both take their picture from here, so the rectangle and the blit
// agree. Doubling is asked of the object itself, so a censored picture is still doubled when the
// object's own state says so.
const ArtEntry* PictureOf(const CObj* o, bool* doubled) {
    const ArtEntry* art = o->GetArtEntry();
    if (CApp::censorFlesh && o->IsFlesh()) art = GetArt(kCensoredFleshArt);
    *doubled = o->IsDrawnDoubled();
    return art;
}
} // namespace

void CObj::CalcScreenRect() {
    bool doubled = false;
    const ArtEntry* art = PictureOf(this, &doubled);
    if (art) {
        const int w = art->width + (doubled ? 5 : 0);
        const int h = art->height + (doubled ? 5 : 0);
        // The bottom edge is anchored and the art grows upward from it, each unit of z lifting it
        // 4 pixels. With diagonal 10, z 5 and art 44 high, bottom is 220 - 20 + 43 = 243 and top
        // is 199.
        screenRect.bottom = diagonal * 22 - z * 4 + 43;
        screenRect.top = screenRect.bottom - h;
        screenRect.left = columnKey * 22 - w / 2;
        screenRect.right = screenRect.left + w;
    } else {
        // Without art the rectangle is one 44 by 44 land cell, the place where DrawClip then blits
        // land tile 0.
        screenRect.top = diagonal * 22 - z * 4;
        screenRect.bottom = screenRect.top + 44;
        screenRect.left = columnKey * 22;
        screenRect.right = screenRect.left + 44;
    }
}

void CObj::DrawClip(const ClipRect& rect) {
    if (graphic == 1 || (graphic >= 8600 && graphic <= 8610)) return;
    const uint32_t flags = GetTileFlags();
    if (flags & 0x10000) return;
    const bool greyed = (IsDynamic() && (static_cast<const CDynamicObj*>(this)->statusFlags & 0x80)) ||
                        (pPlayerObject && pPlayerObject->IsDead());
    bool doubled = false;
    const ArtEntry* art = PictureOf(this, &doubled);
    const int x = screenRect.left - viewScreenOffsetX, y = screenRect.top - viewScreenOffsetY;
    if (!art) {
        if (greyed) BlitLandTileGrey(0, x, y, rect);
        else BlitLandTile(0, x, y, rect);
        return;
    }
    int h = hue;
    if (h > 60000) return;
    if (greyed) h = 995;
    const int number = h & 0x3FFF;
    // The item under the pointer shows in the highlight hue.
    const auto* view = static_cast<const CMapGump*>(GraphicManager::pMapGump);
    const bool hovered = view && view->onObj == this;
    // Hue numbers count from 1 and drawHue from 0, so hue word 0x8021 gives number 33 and drawHue
    // 32.
    drawHue = hovered ? 53 : number > 0 ? number - 1 : 0;

    // A greyed item drops the translucent, foliage and partial-hue bits, so it is drawn opaque and
    // wholly in the grey hue.
    uint32_t mode = greyed ? 0 : (flags & 0x60008);
    if (number != 0 || hovered) mode |= 2;
    SpanOp op;
    const bool hued = mode & 2, translucent = mode & 0x8, foliage = mode & 0x20000, partial = mode & 0x40000;
    if (number == 0 && CApp::censorBlood && IsBlood()) op = SpanCensorBlood;
    else if (!translucent) op = !hued ? SpanCopy : partial ? SpanPartialHue : SpanHue;
    else if (!foliage) op = !hued ? SpanBlend75All : partial ? SpanPartialHueBlend75All : SpanHueBlend75All;
    else op = hued ? SpanCopy : SpanBlend25All;

    SetBlitTarget(backBufferBits, screenWidth);
    if (CApp::useCircleTrans && op != SpanBlend25All && CircleTrans::Covers(this)) {
        BlitArtClippedCircle(op, art, rect, x, y);
        if (doubled) BlitArtClippedCircle(op, art, rect, x + 5, y + 5);
        return;
    }
    // The unclipped blit is allowed only when the whole picture lies inside the clip. This test
    // leaves out the second copy of a doubled picture, 5 pixels further right and down, so doubled
    // items go through the clipped blit.
    const bool inside = x >= rect.left && y >= rect.top && x + art->width <= rect.right && y + art->height <= rect.bottom;
    if (inside && !doubled) {
        BlitArt(op, art, x, y);
        return;
    }
    BlitArtClipped(op, art, rect, x, y);
    if (doubled) BlitArtClipped(op, art, rect, x + 5, y + 5);
}

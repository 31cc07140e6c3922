// Drawing of effects: the picture rectangle of an effect's draw item and the art blits.
#include "gump/GumpArt.h"
#include "render/ArtBlit.h"
#include "render/RotatedBlit.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CMissileGump.h"
#include "world/EffectGeometry.h"

namespace {

// The hue entry of an effect's hue word: entry H for hue number H, as figures use (items,
// unlike effects, take entry H - 1).
int HueIndex(uint32_t hue) { return int(hue & 0x3FFF); }

// The span operator of an effect draw: by hue and by whether the render mode blends.
SpanOp EffectSpanOp(uint32_t hue, bool opaque) {
    if (hue) return opaque ? SpanHueByGreen : SpanHueByGreenBlendTable;
    return opaque ? SpanCopy : SpanBlendTable;
}

// Draws art with angle, hue and render mode: unrotated with its top-left at (x, y); rotated
// walking src with src's top-left at (x, y).
int DrawEffectArt(const ArtEntry* art, int angle, const ClipRect& src, int x, int y, const ClipRect& clip,
                  uint32_t hue, uint32_t renderMode) {
    const bool opaque = IsOpaqueRenderMode(int32_t(renderMode));
    if (!opaque) SelectBlendTable(int32_t(renderMode));
    if (!blitTargetPixels) return 0;
    if ((angle & 0xFF) != 0) {
        const int hueIndex = HueIndex(hue);
        if (hue) {
            if (opaque) BlitArtRotatedHued(art, src, x, y, angle & 0xFF, clip, hueIndex);
            else BlitArtRotatedHuedBlended(art, src, x, y, angle & 0xFF, clip, hueIndex);
        } else {
            if (opaque) BlitArtRotated(art, src, x, y, angle & 0xFF, clip);
            else BlitArtRotatedBlended(art, src, x, y, angle & 0xFF, clip);
        }
        return 1;
    }
    if (hue) drawHue = HueIndex(hue);
    BlitArtClipped(EffectSpanOp(hue, opaque), art, clip, x - src.left, y - src.top);
    return 1;
}

} // namespace

void CMissileItem::CalcScreenRect() {
    int w = 0, h = 0;
    if (owner) {
        if (owner->lightning) {
            GetGumpArtSize(owner->art, &w, &h);
        } else if (const ArtEntry* a = GetArt(owner->art + 0x4000)) {
            w = a->width;
            h = a->height;
        }
    }
    const int ox = owner ? owner->x : 0, oy = owner ? owner->y : 0;
    ClipRect r{ox - w / 2, oy - h, ox - w / 2 + w, oy};
    if (owner && owner->angle != 0 && w > 0) EffectRotateRectBounds(owner->angle, r);
    r.left += viewScreenOffsetX;
    r.right += viewScreenOffsetX;
    r.top += viewScreenOffsetY;
    r.bottom += viewScreenOffsetY;
    screenRect = r;
}

void CMissileItem::DrawClip(const ClipRect& clip) {
    if (!owner) return;
    const ClipRect view{screenRect.left - viewScreenOffsetX, screenRect.top - viewScreenOffsetY,
                        screenRect.right - viewScreenOffsetX, screenRect.bottom - viewScreenOffsetY};
    if (owner->lightning) {
        int w = 0, h = 0;
        GetGumpArtSize(owner->art, &w, &h);
        if (w <= 0 || !blitTargetPixels) return;
        DrawGumpArtClipped(SpanCopyTransparent, owner->art, clip, view.left, view.top, blitTargetPixels,
                           blitTargetPitch, clip.bottom);
        return;
    }
    const ArtEntry* art = GetArt(owner->art + 0x4000);
    if (!art || art->width == 0) return;
    const int artLeft = owner->x - art->width / 2, artTop = owner->y - art->height;
    const ClipRect src{view.left - artLeft, view.top - artTop, view.right - artLeft, view.bottom - artTop};
    DrawEffectArt(art, owner->angle, src, view.left, view.top, clip, owner->hue, owner->renderMode);
}

int DrawArtItem(int graphic, int angle, const ClipRect& rect, const ClipRect& clip, uint32_t hue,
                uint32_t renderMode) {
    const ArtEntry* art = GetArt(graphic + 0x4000);
    if (!art) return 0;
    const int x = rect.left - viewScreenOffsetX, y = rect.top - viewScreenOffsetY;
    if ((angle & 0xFF) == 0) {
        const ClipRect src{0, 0, art->width, art->height};
        return DrawEffectArt(art, 0, src, x, y, clip, hue, renderMode);
    }
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const ClipRect src{art->width / 2, art->height / 2, art->width / 2 + w, art->height / 2 + h};
    return DrawEffectArt(art, angle, src, x, y, clip, hue, renderMode);
}

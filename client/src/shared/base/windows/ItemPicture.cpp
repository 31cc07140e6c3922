// The pictures of items in windows: which art, which span operator and hue, and the blit into
// a window's bitmap in the display's pixel format.
#include "windows/ItemPicture.h"

#include <algorithm>

#include "core/CApp.h"
#include "gump/GumpArt.h"
#include "render/ArtBlit.h"
#include "world/CObj.h"
#include "world/TileData.h"

namespace {
constexpr int kGumpArtOffset = 11369;

// The operator a 5-6-5 blit wraps: it runs first, then the pixels it wrote are converted
// (the gump art drawer does the same for its own rows).
SpanOp wrappedOp = SpanCopy;
// Converts in place only where the source is non-zero, since background pixels are already in
// display format and would be shifted twice. 0x7FFF becomes 0xFFDF: red and green move up one bit
// and the new low green bit is 0.
void SpanThen565(uint16_t* target, const uint16_t* source, int count) {
    wrappedOp(target, source, count);
    for (int i = 0; i < count; ++i)
        if (source[i]) target[i] = uint16_t((target[i] >> 5) << 6 | (target[i] & 0x1F));
}

// Stack graphics show their size by art and ignore the increment: graphic 100 gives 100 for one,
// 101 for 2 to 5, and 102 from 6 up.
int ArtGraphicOf(const ItemLook& look) {
    if (IsStackArtGraphic(look.graphic))
        return look.amount <= 1 ? look.graphic : look.amount <= 5 ? look.graphic + 1 : look.graphic + 2;
    return look.graphic + look.increment;
}
}  // namespace

ItemPicture PictureOfItem(const ItemLook& look) {
    ItemPicture p;
    const int effective = look.graphic + look.increment;
    const uint32_t flags = ItemTileFlags(effective & 0x3FFF);
    const int number = look.hue & 0x3FFF;
    const bool hued = look.hovered || number != 0;
    // Only the low 14 bits name the hue, counted from 1: 0x8021 gives 33, so draw hue 32. Hue 0
    // yields -1, which does no harm because the operators chosen below for an unhued item do not
    // tint.
    p.drawHue = look.hovered ? 53 : look.hue > 60000 ? 1 : number - 1;
    p.doubled = (flags & TileFlag::Stackable) && !IsStackArtGraphic(look.graphic) && look.amount > 1;
    if (look.byGumpArt) {
        p.gumpArt = look.graphic - kGumpArtOffset;
        GetGumpArtSize(p.gumpArt, &p.width, &p.height);
        // Resetting to -1 while art is still null makes Exists() false, so drawing skips the
        // picture.
        if (p.width <= 0 || p.height <= 0) p.gumpArt = -1;
        p.op = hued ? SpanHueTransparent : SpanCopyTransparent;
        return p;
    }
    const int g = ArtGraphicOf(look);
    if (g >= 0 && g < 0x4000) p.art = GetArt(0x4000 + g);
    // This must come before the size is read, so that width and height are those of the
    // replacement art.
    if (CApp::censorFlesh && IsFleshGraphic(effective)) p.art = GetArt(kCensoredFleshArt);
    if (p.art) {
        p.width = p.art->width;
        p.height = p.art->height;
    }
    const bool blood = CApp::censorBlood && IsBloodGraphic(effective);
    // A hue takes precedence over blood censoring, and a hovered item is tinted whole even when
    // its tile flags ask for a partial hue.
    if (hued) p.op = !look.hovered && (flags & 0x40000) ? SpanPartialHue : SpanHue;
    else p.op = blood ? SpanCensorBlood : SpanCopy;
    return p;
}

void DrawItemPicture(const ItemPicture& p, int x, int y, uint16_t* pixels, int pitch, int rows, const ClipRect& clip) {
    if (!pixels || !p.Exists()) return;
    const ClipRect cut{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, pitch),
                       std::min(clip.bottom, rows)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) return;
    drawHue = p.drawHue;
    for (int copy = 0; copy <= (p.doubled ? 1 : 0); ++copy) {
        const int cx = x + copy * 5, cy = y + copy * 5;
        if (p.gumpArt >= 0) {
            DrawGumpArtClipped(p.op, p.gumpArt, cut, cx, cy, pixels, pitch, rows);
            continue;
        }
        SetBlitTarget(pixels, pitch);
        // SpanThen565 has no parameter for the inner operator, so it must be set here before the
        // blit.
        wrappedOp = p.op;
        BlitArtClipped(CApp::use565 ? SpanThen565 : p.op, p.art, cut, cx, cy);
    }
}

bool ItemPictureHit(const ItemPicture& p, int px, int py) {
    for (int copy = 0; copy <= (p.doubled ? 1 : 0); ++copy) {
        const int u = px - copy * 5, v = py - copy * 5;
        if (u < 0 || v < 0 || u >= p.width || v >= p.height) continue;
        // Zero pixels are holes: a click there passes through unless the other copy covers the
        // point.
        if (p.gumpArt >= 0 ? GetGumpArtPixel(p.gumpArt, u, v) != 0 : GetArtPixel(p.art, u, v) != 0) return true;
    }
    return false;
}

/*
 * Shows a fixed picture, either its own 16-bit bitmap, filled once in the constructor, or a world
 * art image looked up at each draw. Draw clips to the gump, the dirty area and the screen, then
 * writes straight into the back buffer. The drawWorldArt and translucent flags are read at every
 * draw, so they can be changed after construction.
 */
#include "gump/CDumbGump.h"

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "render/ArtBlit.h"
#include "render/DrawManager.h"
#include "render/Bmp.h"
#include "render/SpanOps.h"

#include <algorithm>
#include <cstring>

CDumbGump::CDumbGump(int gx, int gy, CGump*, int w, int h, int artWorldId, const uint16_t* pixels, int gumpArtId)
    : worldArtId(artWorldId) {
    name = "dumb gump";
    artId = 0;
    x = gx;
    y = gy;
    width = w;
    height = h;
    frames = new GumpFrame;
    frames->pBMP = (w > 0 && h > 0) ? CreateBMP(w, h) : nullptr;
    BMP* bmp = frames->pBMP;
    if (!bmp) return;
    // The caller's buffer must hold at least as many pixels as the bitmap; nothing here checks its
    // length.
    if (pixels) std::memcpy(bmp->pixels(), pixels, bmp->pixelCount() * sizeof(uint16_t));
    if (gumpArtId != -1) DrawGumpArt(SpanCopy, gumpArtId, 0, 0, bmp->pixels(), bmp->width, bmp->height);
}

CDumbGump::~CDumbGump() {
    if (frames) {
        FreeBMP(frames->pBMP);
        delete frames;
        frames = nullptr;
    }
}

void CDumbGump::Draw(const ClipRect& dirty) {
    if (!visible || !CGumpManager::passBackBuffer) return;
    const ClipRect r = ScreenRect();
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    const ClipRect screen{0, 0, screenWidth, screenHeight};
    ClipRectToRect(clip, screen, &clip);
    // World art bypasses the bitmap entirely, and an id with no art draws nothing.
    if (drawWorldArt) {
        SetBlitTarget(CGumpManager::passBackBuffer, screenWidth);
        if (const ArtEntry* art = GetArt(worldArtId)) BlitArtClipped(SpanCopy, art, clip, r.left, r.top);
        return;
    }
    const BMP* bmp = Bitmap();
    if (!bmp) return;
    // The bitmap is already in the display's format: copied as it is.
    const GumpRowOp op = translucent ? SpanBlend75 : SpanCopyTransparent;
    // Limits the copy to the bitmap's own size, so a width or height enlarged later does not read
    // past its pixels.
    clip.right = std::min(clip.right, r.left + int(bmp->width));
    clip.bottom = std::min(clip.bottom, r.top + int(bmp->height));
    for (int row = clip.top; row < clip.bottom; ++row)
        op(CGumpManager::passBackBuffer + size_t(row) * screenWidth + clip.left,
           bmp->pixels() + size_t(row - r.top) * bmp->width + (clip.left - r.left), clip.right - clip.left);
}

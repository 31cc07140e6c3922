#include "gump/CDumbGump.h"

#include "gump/GumpArt.h"
#include "render/Bmp.h"
#include "render/SpanOps.h"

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

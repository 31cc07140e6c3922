/*
 * Paints a vertical scroll into a bitmap: the top art, the middle arts in turn until the bottom
 * piece is reached, then the bottom art, drawn last so that it covers the cut end of the middle. A
 * null bitmap is ignored.
 */
#include "gump/GumpArt.h"
#include "render/Bmp.h"
#include "render/SpanOps.h"
#include "windows/Skills.h"

void DrawScrollArt(int baseArt, int middleCount, BMP* bitmap, int topY, int bottomMargin) {
    if (!bitmap) return;
    uint16_t* pixels = bitmap->pixels();
    const int W = bitmap->width, H = bitmap->height;
    int topW = 0, topH = 0, midW = 0, midH = 0, botW = 0, botH = 0;
    GetGumpArtSize(baseArt, &topW, &topH);
    DrawGumpArt(SpanCopyTransparent, baseArt, 0, topY, pixels, W, H);
    // Art numbers run top, middles, bottom: baseArt 100 with middleCount 3 has its middles at 101
    // to 103 and its bottom at 104.
    const int bottomArt = baseArt + middleCount + 1;
    GetGumpArtSize(bottomArt, &botW, &botH);
    const int bottomTop = H - botH - bottomMargin;
    GetGumpArtSize(baseArt + 1, &midW, &midH);
    if (midW <= 0) return;
    const int midX = midW < topW ? (topW - midW) / 2 : 0;
    const ClipRect clip{0, topH, W, bottomTop + 1};
    int piece = 0;
    for (int y = topH + topY - 1; y < bottomTop && middleCount > 0;) {
        const int art = baseArt + 1 + piece;
        int w = 0, h = 0;
        GetGumpArtSize(art, &w, &h);
        if (h <= 0) break;  // a missing middle piece would never advance
        DrawGumpArtClipped(SpanCopyTransparent, art, clip, midX, y, pixels, W, H);
        y += h;
        piece = (piece + 1) % middleCount;
    }
    DrawGumpArt(SpanCopyTransparent, bottomArt, botW == topW ? 0 : midX, bottomTop - 1, pixels, W, H);
}

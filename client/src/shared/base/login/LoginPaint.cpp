/*
 * Builds a screen's picture in memory: MakeFrame gives the gump a fresh frame bitmap, and the
 * other functions draw art and text into it in call order, later calls covering earlier ones.
 * Drawing into a null bitmap does nothing, so a caller may pass on MakeFrame's result unchecked.
 * ReadableText also reads pixels back, so the ground must be painted before it is called.
 */
#include "login/LoginPaint.h"

#include <algorithm>
#include <map>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/GumpArt.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/TextContrast.h"

namespace loginpaint {

BMP* MakeFrame(CGump& gump) {
    if (!gump.frames || gump.numFrames < 1) return nullptr;  // made by the full constructor only
    // The old bitmap is freed here, so a pointer kept from an earlier call is dead after the next
    // one.
    FreeBMP(gump.frames[0].pBMP);
    gump.frames[0].pBMP = CreateBMP(gump.width, gump.height);
    gump.curFrame = 0;
    return gump.frames[0].pBMP;
}

void Art(BMP* bmp, int artId, int x, int y) {
    if (!bmp) return;
    DrawGumpArt(SpanCopyTransparent, artId, x, y, bmp->pixels(), bmp->width, bmp->height);
}

void Tile(BMP* bmp, int artId) {
    int w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    // A size of 0 would leave the loops below without a step, and they would never end.
    if (!bmp || w <= 0 || h <= 0) return;
    for (int y = 0; y < bmp->height; y += h)
        for (int x = 0; x < bmp->width; x += w) Art(bmp, artId, x, y);
}

namespace {
void Clipped(BMP* bmp, int artId, const ClipRect& clip, int x, int y) {
    DrawGumpArtClipped(SpanCopyTransparent, artId, clip, x, y, bmp->pixels(), bmp->width, bmp->height);
}
}  // namespace

void NinePiece(BMP* bmp, int base, int x, int y, int w, int h) {
    if (!bmp || w <= 0 || h <= 0) return;
    int pw[9], ph[9];
    // Pieces run row by row: 0 to 2 the top, 3 to 5 the middle, 6 to 8 the bottom.
    for (int i = 0; i < 9; ++i) GetGumpArtSize(base + i, &pw[i], &ph[i]);
    const ClipRect all{x, y, x + w, y + h};
    const int left = pw[0], right = pw[2], top = ph[0], bottom = ph[6];
    // With x 80, w 546 and side pieces 10 wide, the inner part runs from 90 up to but not
    // including 616. A frame narrower than its two sides leaves it empty, and the loops draw
    // nothing.
    const ClipRect inner{x + left, y + top, x + w - right, y + h - bottom};
    if (pw[4] > 0 && ph[4] > 0)
        for (int yy = inner.top; yy < inner.bottom; yy += ph[4])
            for (int xx = inner.left; xx < inner.right; xx += pw[4]) Clipped(bmp, base + 4, inner, xx, yy);
    // Each edge rectangle limits only the direction in which its piece repeats, so one serves top
    // and bottom and the other both sides.
    const ClipRect topEdge{inner.left, y, inner.right, y + h}, sideEdge{x, inner.top, x + w, inner.bottom};
    if (pw[1] > 0)
        for (int xx = inner.left; xx < inner.right; xx += pw[1]) Clipped(bmp, base + 1, topEdge, xx, y);
    if (pw[7] > 0)
        for (int xx = inner.left; xx < inner.right; xx += pw[7]) Clipped(bmp, base + 7, topEdge, xx, y + h - ph[7]);
    if (ph[3] > 0)
        for (int yy = inner.top; yy < inner.bottom; yy += ph[3]) Clipped(bmp, base + 3, sideEdge, x, yy);
    if (ph[5] > 0)
        for (int yy = inner.top; yy < inner.bottom; yy += ph[5]) Clipped(bmp, base + 5, sideEdge, x + w - pw[5], yy);
    Clipped(bmp, base + 0, all, x, y);
    Clipped(bmp, base + 2, all, x + w - right, y);
    Clipped(bmp, base + 6, all, x, y + h - bottom);
    Clipped(bmp, base + 8, all, x + w - pw[8], y + h - ph[8]);
}

void Text(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, bool centre) {
    if (!bmp || !text) return;
    int tw = 0, th = 0, base = 0;
    FontManager::CalcInfo(font, text, &tw, &th, &base);
    const ClipRect clip{std::max(0, x), 0, std::min(int(bmp->width), x + w), int(bmp->height)};
    if (tw > w) {
        FontManager::DrawStringBufEllips(x, y + base, font, hue, text, bmp->pixels(), bmp->width, clip);
        return;
    }
    // A text 60 wide in a box 100 wide starts 20 in.
    const int at = centre ? x + (w - tw) / 2 : x;
    FontManager::DrawStringBufLine(at, y + base, font, hue, text, bmp->pixels(), bmp->width, clip);
}

uint16_t InDisplayFormat(uint16_t c) {
    // Red and green move up one bit and green's new lowest bit stays 0: 0x7FFF becomes 0xFFDF.
    return CApp::use565 ? uint16_t(((c & 0x7FE0) << 1) | (c & 0x1F)) : c;
}

void ReadableText(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, uint16_t rim) {
    if (!bmp || !text) return;
    int tw = 0, th = 0, base = 0;
    FontManager::CalcInfo(font, text, &tw, &th, &base);
    tw = std::min(tw, w);
    const int left = std::max(0, x - 2), top = std::max(0, y - 2);
    const int right = std::min(int(bmp->width), x + tw + 4), bottom = std::min(int(bmp->height), y + th + 2);
    std::map<uint16_t, int> count;
    for (int yy = top; yy < bottom; ++yy)
        for (int xx = left; xx < right; ++xx) ++count[bmp->pixels()[size_t(yy) * bmp->width + xx]];
    uint16_t ground = 0;
    int most = -1;
    // Of equally common colours the lowest value wins, since the map runs upwards and only a
    // larger count replaces.
    for (const auto& [c, n] : count)
        if (n > most) most = n, ground = c;
    // The bitmap holds the display's pixel format; the measure is made in 5-5-5.
    const bool is565 = CApp::use565 != 0;
    if (is565) ground = uint16_t(((ground >> 1) & 0x7FE0) | (ground & 0x1F));
    const uint16_t ink = HueInk555(hue);
    if (ink && right > left && bottom > top && ContrastRatio555(ink, ground) < kReadableContrast) {
        rim = InDisplayFormat(rim);
        BmpFillRect(left, top, right - 1, bottom - 1, InDisplayFormat(kReadingPaper555), bmp);
        BmpDrawLine(left, top, right - 1, top, rim, bmp);
        BmpDrawLine(left, bottom - 1, right - 1, bottom - 1, rim, bmp);
        BmpDrawLine(left, top, left, bottom - 1, rim, bmp);
        BmpDrawLine(right - 1, top, right - 1, bottom - 1, rim, bmp);
    }
    // Drawn last, or the plate would cover it.
    Text(bmp, font, hue, text, x, y, w);
}

void WrappedText(BMP* bmp, int font, int hue, const char* text, int x, int y, int w, bool centre) {
    if (!bmp || !text) return;
    int tw = 0, th = 0, base = 0;
    // Measured on fixed letters, a capital and one with a descender, so the height handed on does
    // not depend on the text.
    FontManager::CalcInfo(font, "Aq", &tw, &th, &base);
    const ClipRect clip{0, 0, int(bmp->width), int(bmp->height)};
    FontManager::DrawstringBuf(x, y, font, hue, text, w, bmp->pixels(), bmp->width, clip, 0, th, centre ? 1 : 0);
}

}  // namespace loginpaint

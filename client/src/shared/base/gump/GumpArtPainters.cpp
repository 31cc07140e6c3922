// The painters that compose window backgrounds from gump art: tiles, the nine-piece frame with
// its ornaments, the three-piece bar and the translucent highlight.
#include "core/CApp.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"

#include <algorithm>
#include <vector>

namespace {

struct Size {
    int w = 0, h = 0;
};

Size ArtSize(int id) {
    Size s;
    GetGumpArtSize(id, &s.w, &s.h);
    return s;
}

void Put(GumpRowOp op, int id, int x, int y, BMP* b, const ClipRect& clip) {
    DrawGumpArtClipped(op, id, clip, x, y, b->pixels(), b->width, b->height);
}

ClipRect Meet(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

// Copies of the image from (x0, y0) in steps of its size up to (x1, y1), the last ones cut;
// only the copies that reach into `outer` are drawn.
void Tile(int id, int x0, int y0, int x1, int y1, BMP* b, const ClipRect& outer) {
    const Size s = ArtSize(id);
    if (s.w <= 0 || s.h <= 0 || x1 <= x0 || y1 <= y0) return;
    const ClipRect clip = Meet(ClipRect{x0, y0, x1, y1}, outer);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int firstX = x0 + (clip.left - x0) / s.w * s.w, firstY = y0 + (clip.top - y0) / s.h * s.h;
    // The image decoded once and repeated across one band, which is then copied down: small
    // pieces cost their pixels, not a decode each.
    std::vector<uint16_t> art;
    int aw = 0, ah = 0;
    const int bandWidth = clip.right - firstX;
    if (DecodeGumpArt(id, art, &aw, &ah) && aw == s.w && ah == s.h && (long long)bandWidth * ah <= (1 << 22)) {
        std::vector<uint16_t> band(size_t(bandWidth) * ah);
        for (int r = 0; r < ah; ++r)
            for (int c = 0; c < bandWidth; c += aw)
                std::copy_n(art.data() + size_t(r) * aw, std::min(aw, bandWidth - c), band.data() + size_t(r) * bandWidth + c);
        for (int y = firstY; y < clip.bottom; y += s.h)
            BlitBuffer16Clipped(SpanCopyTransparent, band.data(), clip, bandWidth, ah, firstX, y, b->pixels(), b->width,
                                b->height);
        return;
    }
    for (int y = firstY; y < clip.bottom; y += s.h)
        for (int x = firstX; x < clip.right; x += s.w) Put(SpanCopyTransparent, id, x, y, b, clip);
}

void NinePiece(int base, int x, int y, int w, int h, BMP* b, const ClipRect& outer) {
    Size s[9];
    for (int i = 0; i < 9; ++i) s[i] = ArtSize(base + i);
    const ClipRect all = Meet(ClipRect{x, y, x + w, y + h}, outer);
    const int right = x + w, bottom = y + h;
    Put(SpanCopyTransparent, base, x, y, b, all);
    if (s[1].w <= 0) return;  // no top edge: only the corner
    Tile(base + 1, x + s[0].w, y, right - s[2].w, y + s[1].h, b, outer);
    Put(SpanCopyTransparent, base + 2, right - s[2].w, y, b, all);
    Tile(base + 3, x, y + s[0].h, x + s[3].w, bottom - s[6].h, b, outer);
    Put(SpanCopyTransparent, base + 6, x, bottom - s[6].h, b, all);
    Tile(base + 5, right - s[5].w, y + s[2].h, right, bottom - s[8].h, b, outer);
    Put(SpanCopyTransparent, base + 8, right - s[8].w, bottom - s[8].h, b, all);
    Tile(base + 7, x + s[6].w, bottom - s[7].h, right - s[8].w, bottom, b, outer);
    Tile(base + 4, x + s[3].w, y + s[1].h, right - s[5].w, bottom - s[7].h, b, outer);
}

ClipRect Whole(const BMP* b) { return ClipRect{0, 0, b->width, b->height}; }

// Two ornaments on one edge of length L: both fit with 80 pixels to spare, at random places
// at least the first one's extent + 10 apart.
void OrnamentPair(int first, int second, bool horizontal, int fixed, int length, BMP* b) {
    const Size a = ArtSize(first), c = ArtSize(second);
    if (a.w <= 0 || a.h <= 0 || c.w <= 0 || c.h <= 0) return;
    const int ea = horizontal ? a.w : a.h, ec = horizontal ? c.w : c.h;
    if (ea + ec + 80 >= length) return;
    const int p1 = 10 + CApp::Random(length - ea - 20);
    int p2 = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        p2 = 10 + CApp::Random(length - ec - 20);
        if (std::abs(p2 - p1) >= ea + 10) break;
    }
    const ClipRect clip{0, 0, b->width, b->height};
    const int fa = fixed < 0 ? (horizontal ? b->height - a.h : b->width - a.w) : fixed;
    const int fc = fixed < 0 ? (horizontal ? b->height - c.h : b->width - c.w) : fixed;
    if (horizontal) {
        Put(SpanCopy, first, p1, fa, b, clip);
        Put(SpanCopy, second, p2, fc, b, clip);
    } else {
        Put(SpanCopy, first, fa, p1, b, clip);
        Put(SpanCopy, second, fc, p2, b, clip);
    }
}

}  // namespace

void TileGumpArt(int id, BMP* b) {
    if (b) Tile(id, 0, 0, b->width, b->height, b, Whole(b));
}

void TileGumpArtHorizontally(int x, int y, int id, BMP* b, const ClipRect& clip) {
    const Size s = ArtSize(id);
    if (!b || s.w <= 0) return;
    // Copies that end before the right edge are cut only to the bitmap; the one reaching the
    // edge is cut to the clip rectangle.
    for (int at = x; at <= clip.right; at += s.w) {
        if (at + s.w < clip.right) DrawGumpArt(SpanCopyTransparent, id, at, y, b->pixels(), b->width, b->height);
        else Put(SpanCopyTransparent, id, at, y, b, clip);
    }
}

void DrawResizePic(int base, BMP* b, int noOrnaments) {
    if (!b) return;
    NinePiece(base, 0, 0, b->width, b->height, b, Whole(b));
    if (noOrnaments) return;
    OrnamentPair(base + 11, base + 12, true, 0, b->width, b);
    OrnamentPair(base + 17, base + 18, true, -1, b->width, b);
    OrnamentPair(base + 13, base + 14, false, 0, b->height, b);
    OrnamentPair(base + 15, base + 16, false, -1, b->height, b);
}

void DrawResizePicAt(int x, int y, int w, int h, int base, BMP* b) {
    if (b) NinePiece(base, x, y, w, h, b, Whole(b));
}

void DrawResizePicClipped(int x, int y, int w, int h, int base, BMP* b, const ClipRect& clip) {
    if (b) NinePiece(base, x, y, w, h, b, Meet(clip, Whole(b)));
}

void DrawThreePieceBar(int base, BMP* b) {
    if (!b) return;
    const Size l = ArtSize(base), m = ArtSize(base + 1), r = ArtSize(base + 2);
    if (l.w <= 0 || m.w <= 0 || r.w <= 0) return;
    const ClipRect all{0, 0, b->width, b->height};
    Put(SpanCopyTransparent, base, 0, 0, b, all);
    const ClipRect middle{l.w, 0, std::max(l.w, int(b->width) - r.w), int(b->height)};
    for (int x = l.w; x < middle.right; x += m.w) Put(SpanCopyTransparent, base + 1, x, 0, b, middle);
    Put(SpanCopyTransparent, base + 2, b->width - r.w, 0, b, all);
}

void DrawTranslucentHighlight(int x, int y, int width, int base, BMP* b) {
    if (!b) return;
    const Size l = ArtSize(base), r = ArtSize(base + 1);
    const uint16_t half = CApp::use565 ? 0x7BEF : 0x3DEF;
    auto lighten = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= b->width || py >= b->height) return;
        uint16_t& p = b->pixels()[size_t(py) * b->width + px];
        p = uint16_t(((p >> 1) & half) + half);
    };
    const int middle = width - l.w - r.w;
    const int rightX = x + l.w + std::max(middle, 0);
    // Only the rows and columns that lie in the bitmap are looked at.
    const int firstRow = std::max(0, -y), endRow = std::min(l.h, int(b->height) - y);
    for (int row = firstRow; row < endRow; ++row) {
        for (int c = std::max(0, -x); c < l.w && x + c < b->width; ++c)
            if (GetGumpArtPixel(base, c, row)) lighten(x + c, y + row);
        for (int c = 0; c < middle && x + l.w + c < b->width; ++c) lighten(x + l.w + c, y + row);
        for (int c = std::max(0, -rightX); c < r.w && rightX + c < b->width; ++c)
            if (GetGumpArtPixel(base + 1, c, row)) lighten(rightX + c, y + row);
    }
}

/*
 * Draws the container windows, the amount chooser and the item pictures from plain geometry, and
 * fills in the matching tile records. Windows come from one routine that paints a rounded body, a
 * well and a label; items mostly come from Shape, which asks a predicate about each pixel and its
 * neighbours. The three public functions write to separate files' writers and share only colours,
 * shapes and the item numbers. Within a picture later strokes cover earlier ones, so the drawing
 * order matters.
 */
#include "ContainerArtWriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kInk = Rgb(30, 28, 20);
const uint16_t kDark = Rgb(3, 2, 1);

// A container window: a rounded body of the colour, a darker well for the items in area
// (left, top, right, bottom), and the label across the top.
Canvas ContainerWindow(int w, int h, uint16_t body, const int area[4], const std::string& label) {
    // Corner pixels skipped by the loop below keep the value the canvas starts with.
    Canvas c(w, h);
    const int r = 12;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance into the corner zone, 0 between the zones. Both sides mirror: with r = 12,
            // column 0 and column w - 1 each give 12.
            const int dx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
            const int dy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
            if (dx * dx + dy * dy > r * r) continue;
            // The rim is two pixels thick on curves and straight sides alike: at mid height column
            // 1 gives 121 > 100 and is rim, column 2 gives 100 and is body.
            const bool rim = dx * dx + dy * dy > (r - 2) * (r - 2) || x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            // Every sixth diagonal gets 2 added to the blue channel, the lowest five bits, so a
            // body colour needs a blue of at most 29 to keep green unchanged.
            const int stitch = (x + y) % 6 == 0 ? 2 : 0;
            c.pixels[size_t(y) * w + x] = rim ? kDark : uint16_t(body + stitch);
        }
    c.Rect(area[0] - 2, area[1] - 2, area[2] - area[0] + 4, area[3] - area[1] + 4, kDark);
    // Each channel is halved on its own, since shifting the packed word would push bits into the
    // next channel: (15, 10, 5) becomes (7, 5, 2).
    c.Rect(area[0], area[1], area[2] - area[0], area[3] - area[1], Rgb(((body >> 10) & 31) / 2,
                                                                         ((body >> 5) & 31) / 2, (body & 31) / 2));
    c.Text(label, 0, 6, w, std::max(14, area[1] - 10), kInk, 14);
    return c;
}

// Fills the pixels the predicate accepts, with the edge colour where one of the four neighbours is
// rejected. Neighbours may lie at -1, w or h, so a predicate must refuse points outside the box;
// that also gives an outline to shapes touching the picture's side.
Picture Shape(int w, int h, uint16_t fill, uint16_t edge, bool (*inside)(int x, int y, int w, int h)) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y, w, h)) continue;
            const bool border = !inside(x - 1, y, w, h) || !inside(x + 1, y, w, h) || !inside(x, y - 1, w, h) ||
                                !inside(x, y + 1, w, h);
            p.at(x, y) = border ? edge : fill;
        }
    return p;
}
bool InBox(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }
// Coordinates are doubled to centre the shape between pixels without fractions. At 16 x 16 the
// columns run from -15 to 15, row 0 keeps only columns 7 and 8, and row 7 is full.
bool InDiamond(int x, int y, int w, int h) {
    return InBox(x, y, w, h) && std::abs(2 * x - w + 1) * h + std::abs(2 * y - h + 1) * w <= w * h;
}
bool InBag(int x, int y, int w, int h) {
    if (!InBox(x, y, w, h)) return false;
    if (y < h / 4) return std::abs(2 * x - w + 1) <= w / 3;  // the neck
    // The body is an ellipse centred below the middle, at row 25 for a height of 40. Each term is
    // rounded down and the limit is 6, so at 40 x 40 the widest row spans columns 2-37 and the
    // bottom row is a flat base over columns 8-31.
    const int cx = 2 * x - w + 1, cy = 2 * y - h - h / 4;
    return cx * cx * 9 / (w * w) + cy * cy * 9 / (h * h) <= 9 / 2 + 2;
}
bool InCoin(int x, int y, int w, int h) {
    const int cx = 2 * x - w + 1, cy = 2 * y - h + 1;
    return InBox(x, y, w, h) && cx * cx * h * h + cy * cy * w * w <= w * w * h * h;
}

}  // namespace

void AddContainerArt(GumpArtWriter& g) {
    const int backpack[4] = {44, 65, 186, 159}, pouch[4] = {29, 34, 137, 128}, chest[4] = {18, 105, 162, 178};
    Canvas pack = ContainerWindow(230, 186, Rgb(15, 10, 5), backpack, "Backpack");
    // The minimise knob of the backpack window.
    pack.Rect(103, 163, 21, 18, Rgb(24, 19, 8));
    // The knob goes on after the window is complete, as it overlaps the well's lower edge.
    pack.Border(103, 163, 21, 18, kDark);
    pack.Rect(108, 171, 11, 2, kDark);
    g.setImage(60, pack.width, pack.height, pack.pixels);
    const Canvas small = ContainerWindow(166, 150, Rgb(19, 14, 9), pouch, "Pouch");
    g.setImage(61, small.width, small.height, small.pixels);
    const Canvas box = ContainerWindow(180, 196, Rgb(17, 11, 4), chest, "Chest");
    g.setImage(73, box.width, box.height, box.pixels);
    g.setImage(80, 40, 40, Shape(40, 40, Rgb(15, 10, 5), kDark, InBag).pixels);
    g.setImage(69, 6, 6, std::vector<uint16_t>(36, Rgb(31, 31, 8)));
    g.setImage(70, 6, 6, std::vector<uint16_t>(36, Rgb(8, 8, 3)));

    // The amount chooser: a track for the thumb at 28,16 (to 136), the amount under it at
    // 29, 42 and the OK button at 102,37.
    {
        const int w = 168, h = 66;
        Canvas c(w, h, Rgb(26, 23, 16));
        c.Border(0, 0, w, h, kDark);
        c.Border(2, 2, w - 4, h - 4, Rgb(14, 10, 5));
        // The track's middle is row 22, the same as that of a 12-pixel thumb placed at row 16.
        c.Rect(28, 20, 108, 4, Rgb(10, 8, 5));
        c.Rect(25, 39, 72, 20, Rgb(31, 30, 26));
        c.Border(25, 39, 72, 20, Rgb(14, 10, 5));
        g.setImage(2140, w, h, c.pixels);
    }
    for (int s = 0; s < 2; ++s) {
        Canvas t(12, 12, s ? Rgb(31, 26, 10) : Rgb(22, 16, 6));
        t.Border(0, 0, 12, 12, kDark);
        g.setImage(2117 + s, 12, 12, t.pixels);
    }
    for (int s = 0; s < 2; ++s) {
        Canvas b(44, 24, s ? Rgb(6, 14, 6) : Rgb(9, 20, 9));
        b.Border(0, 0, 44, 24, kDark);
        b.Text("OK", s, s, 44, 24, kInk, 12);
        g.setImage(2141 + s, 44, 24, b.pixels);
    }
}

void AddContainerItemArt(IndexedFileWriter& art) {
    using namespace containerItems;
    // Item pictures follow the 0x4000 land tiles in the art index, so graphic 0x0E79 is stored at
    // 0x4E79.
    auto statics = [&](uint16_t graphic, const Picture& p) { art.setItem(0x4000 + graphic, EncodeRunLengthArt(p)); };
    statics(kPouch, Shape(24, 26, Rgb(20, 13, 6), kDark, InBag));
    statics(kRuby, Shape(16, 16, Rgb(29, 3, 5), Rgb(14, 1, 2), InDiamond));
    Picture dagger(10, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x) {
            if (y < 20 && x >= 3 && x <= 6) dagger.at(x, y) = x == 3 ? Rgb(12, 12, 14) : Rgb(26, 26, 28);  // blade
            if (y >= 20 && y < 22) dagger.at(x, y) = Rgb(24, 20, 4);                                       // guard
            if (y >= 22 && x >= 4 && x <= 5) dagger.at(x, y) = Rgb(12, 6, 2);                              // grip
        }
    statics(kDagger, dagger);
    // Coins have three pictures by amount: one coin, a few, a heap.
    const Picture coin = Shape(10, 8, Rgb(30, 25, 4), Rgb(18, 13, 1), InCoin);
    statics(kCoins, coin);
    Picture few(16, 12), heap(20, 14);
    // Copies only non-zero pixels, so a coin's empty corners do not erase the coins beneath. It
    // does not clip: x + 10 and y + 8 must stay within the target.
    auto stamp = [&](Picture& to, int x, int y) {
        for (int v = 0; v < coin.height; ++v)
            for (int u = 0; u < coin.width; ++u)
                if (uint16_t c = coin.get(u, v)) to.at(x + u, y + v) = c;
    };
    // Later coins lie on top, so the order of the calls sets the depth.
    stamp(few, 0, 4), stamp(few, 6, 2), stamp(few, 3, 0);
    stamp(heap, 0, 6), stamp(heap, 10, 6), stamp(heap, 5, 3), stamp(heap, 2, 0), stamp(heap, 8, 0), stamp(heap, 5, 5);
    statics(kCoins + 1, few);
    statics(kCoins + 2, heap);
    Picture arrows(24, 8);
    for (int x = 0; x < 24; ++x) arrows.at(x, 4) = Rgb(18, 12, 5);
    for (int d = 0; d < 3; ++d) arrows.at(23 - d, 4 - d) = arrows.at(23 - d, 4 + d) = Rgb(26, 26, 28);
    // The extra 1 keeps the feathers off the shaft in row 4; the last pair lands in rows 1 and 7,
    // the lowest row there is.
    for (int d = 0; d < 3; ++d) arrows.at(d, 4 - d - 1) = arrows.at(d, 4 + d + 1) = Rgb(30, 30, 30);
    statics(kArrows, arrows);
}

void AddContainerItemTiles(TileDataWriter& t) {
    using namespace containerItems;
    auto item = [&](uint16_t g, const char* name, uint32_t flags, uint8_t weight, uint8_t layer) {
        ItemTileRecord& r = t.Item(g);
        r.name = name;
        r.flags = flags;
        r.weight = weight;
        // The quality byte holds the layer for an item that can be worn, which here is the dagger
        // alone.
        r.quality = layer;
        r.height = 1;
    };
    item(kPouch, "pouch", 0x200000 | 0x4000, 1, 0);
    item(kRuby, "ruby", 0x4000, 1, 0);
    item(kDagger, "dagger", 0x400000 | 0x4000, 1, 1);
}

}  // namespace datagen

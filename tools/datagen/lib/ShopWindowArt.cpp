/*
 * Draws the shop and trade windows from rectangles, borders and text, and describes one container
 * tile. The buy and sell windows share ShopPanel and their bills share BillPanel, so a layout
 * change reaches both of a pair. Every canvas passes through Picture, which stores it with its own
 * size.
 */
#include "ShopWindowArt.h"

#include "LoginArtWriter.h"

namespace datagen {
namespace {
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kWood = Rgb(12, 8, 4), kEdge = Rgb(22, 16, 8), kInk = Rgb(29, 27, 20), kPaper = Rgb(27, 25, 19),
               kPaperInk = Rgb(6, 4, 2), kWell = Rgb(5, 4, 3);

void Picture(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

// The scroll column: up and down arrows around a dark track.
void ScrollColumn(Canvas& c, int upTop, int downTop, int trackTop, int trackBottom, uint16_t ink) {
    c.ArrowV(234, upTop, 16, 12, -1, ink);
    c.ArrowV(235, downTop, 16, 12, 1, ink);
    c.Rect(238, trackTop, 10, trackBottom - trackTop, kWell);
}

Canvas ShopPanel(const std::string& title) {
    Canvas c(260, 246, kWood);
    c.Border(0, 0, 260, 246, kEdge);
    c.Border(3, 3, 254, 240, kEdge);
    c.Text(title, 0, 14, 260, 30, kInk, 15, "DejaVuSerif-Bold.ttf");
    c.Rect(30, 58, 199, 179, kPaper);
    c.Border(30, 58, 199, 179, kEdge);
    ScrollColumn(c, 48, 193, 64, 190, kInk);
    return c;
}

Canvas BillPanel(const std::string& title, bool gold) {
    Canvas c(260, 226, kPaper);
    c.Border(0, 0, 260, 226, kPaperInk);
    c.Text(title, 0, 14, 260, 30, kPaperInk, 14, "DejaVuSerif-Bold.ttf");
    c.Border(32, 66, 197, 91, kPaperInk);
    ScrollColumn(c, 50, 157, 66, 154, kPaperInk);
    c.Text("Total", 24, 160, 44, 14, kPaperInk, 10);
    // The two bills differ only in their title and this label, which the sale bill has and the
    // offer lacks.
    if (gold) c.Text("Gold", 140, 160, 44, 14, kPaperInk, 10);
    // The accept corner: a quill's box; the clear mark: a cross.
    c.Rect(34, 196, 21, 23, Rgb(16, 20, 12));
    c.Text("OK", 34, 196, 21, 23, kPaperInk, 9);
    c.Rect(207, 200, 17, 16, Rgb(24, 12, 10));
    c.Text("X", 207, 200, 17, 16, kPaperInk, 10);
    c.Rect(74, 212, 126, 1, kPaperInk);  // the line the signature stands on
    return c;
}
}  // namespace

void AddShopWindowArt(GumpArtWriter& g) {
    Picture(g, 2160, ShopPanel("Buy"));
    Picture(g, 2162, ShopPanel("Sell"));
    Picture(g, 2161, BillPanel("Bill of Sale", true));
    Picture(g, 2163, BillPanel("Offer", false));
    {
        // All three pieces carry their bar on rows 2 and 3, so they join into one line when set
        // side by side, and the middle one can repeat. The end pieces add an upright stroke on
        // their outer side.
        Canvas l(6, 6), m(8, 6), r(6, 6);
        l.Rect(0, 2, 6, 2, kEdge);
        l.Rect(0, 0, 2, 6, kEdge);
        m.Rect(0, 2, 8, 2, kEdge);
        r.Rect(0, 2, 6, 2, kEdge);
        r.Rect(4, 0, 2, 6, kEdge);
        Picture(g, 57, l);
        Picture(g, 58, m);
        Picture(g, 59, r);
    }
    {
        Canvas c(310, 200, kWood);
        c.Border(0, 0, 310, 200, kEdge);
        c.Border(3, 3, 304, 194, kEdge);
        c.Text("Trade", 110, 6, 90, 22, kInk, 13, "DejaVuSerif-Bold.ttf");
        Picture(g, 2150, c);
    }
    {
        Canvas c(100, 80, kWell);
        c.Border(0, 0, 100, 80, kEdge);
        Picture(g, 82, c);
    }
    const uint16_t faces[4] = {Rgb(10, 9, 6), Rgb(14, 12, 8), Rgb(6, 24, 8), Rgb(10, 28, 12)};
    // s picks the face colour and is also the offset from 2151, so the order of faces fixes the
    // ids: s = 2 is 2153, the first with the filled square.
    for (int s = 0; s < 4; ++s) {
        Canvas c(16, 16, faces[s]);
        c.Border(0, 0, 16, 16, kInk);
        if (s >= 2) c.Rect(4, 4, 8, 8, kInk);
        Picture(g, 2151 + s, c);
    }
}

void AddShopTiles(TileDataWriter& t) {
    // Only the name, flags and height are assigned; the record's other fields keep what they held
    // before.
    ItemTileRecord& r = t.Item(11000);
    r.name = "vendor stock";
    r.flags = 0x200000;
    r.height = 1;
}

}  // namespace datagen

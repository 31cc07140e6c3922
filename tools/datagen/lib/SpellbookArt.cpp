/*
 * Draws the spellbook window's pictures from plain shapes and text and stores each under its gump
 * id, then supplies the matching book item's art and tile record. The pictures are built on a
 * canvas and put into the writer when finished. The three public functions fill different writers
 * and share only the item's graphic number, which must agree between art and tiles.
 */
#include "SpellbookArt.h"

#include <string>

#include "ArtWriter.h"
#include "LoginArtWriter.h"

namespace datagen {
namespace {

// Packs three channels of 0 to 31 into 15 bits, red highest; the masks make 32 wrap to 0, so
// Rgb(6, 4, 14) is 0x188E.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kCover = Rgb(6, 4, 14);
const uint16_t kCoverEdge = Rgb(3, 2, 8);
const uint16_t kPage = Rgb(29, 27, 21);
const uint16_t kPageEdge = Rgb(23, 21, 15);
const uint16_t kInk = Rgb(4, 3, 2);
const uint16_t kRibbon = Rgb(26, 3, 4);
const uint16_t kGold = Rgb(27, 22, 6);

// The circles' colours, first to eighth.
const uint16_t kCircleColours[8] = {Rgb(8, 20, 8),  Rgb(6, 14, 24), Rgb(24, 18, 4), Rgb(22, 8, 6),
                                    Rgb(16, 6, 22), Rgb(4, 20, 20), Rgb(20, 20, 20), Rgb(26, 10, 18)};

// The spells' initials, by spell index (the names follow the client's spell table).
const char* const kInitials[64] = {"Cl", "CF", "Fe", "He", "MA", "NS", "RA", "We", "Ag", "Cu", "Cr", "Ha", "MT",
                                   "MU", "Pr", "St", "Bl", "Fb", "ML", "Po", "Tk", "Tp", "Un", "WS", "AC", "AP",
                                   "Cs", "FF", "GH", "Li", "MD", "Re", "BS", "DF", "In", "MR", "MB", "Pa", "PF",
                                   "SC", "Di", "EB", "Ex", "Iv", "Mk", "MC", "PZ", "Rv", "CL", "EF", "FS", "GT",
                                   "MV", "MX", "MS", "Pm", "Eq", "EV", "Rs", "AE", "SD", "EE", "FE", "WE"};

}  // namespace

void AddSpellbookArt(GumpArtWriter& g) {
    {
        Canvas c = OpenBook(370, 200, kCover, kCoverEdge, {48, 4, 143, 169}, {208, 4, 149, 169}, kPage, kPageEdge,
                            {193, 2, 13, 174}, kCoverEdge);
        // The minimise knob on the left edge (3,100 - 21,118).
        c.Panel(4, 101, 17, 17, kGold, kInk);
        c.Put(g, 2220);
    }
    for (int side = 0; side < 2; ++side) {
        Canvas(8, 10, kRibbon).Put(g, 2221 + side);
        Canvas tail(8, 16, kRibbon);
        // The cut widens by two pixels a row: none at y = 12, x 3 to 4 at 13, and x 1 to 6 at 15,
        // leaving two points.
        for (int y = 12; y < 16; ++y)
            for (int x = 16 - y; x < y - 8; ++x) tail.pixels[size_t(y) * 8 + x] = 0;  // the notch
        tail.Put(g, 2223 + side);
    }
    for (int k = 0; k < 8; ++k) {
        FramedPanel(30, 18, kCircleColours[k], kInk, std::to_string(k + 1), kPage, 12).Put(g, 2225 + k);
    }
    {
        Canvas c = FramedPanel(40, 48, kCover, kCoverEdge);
        c.Rect(34, 2, 4, 44, kPage);
        // The text box ends at x = 34, where the strip of page edges begins.
        c.Text("Sp", 0, 0, 34, 48, kGold, 14);
        c.Put(g, 2234);
    }
    for (int side = 0; side < 2; ++side) {
        // Starts from 0 and fills one triangle: the first side keeps the upper left half, with 24
        // pixels in row 0 and one in row 23, and the second mirrors it by using 23 - x.
        Canvas k(24, 24, 0);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (side == 0 ? x + y < 24 : (23 - x) + y < 24) k.pixels[size_t(y) * 24 + x] = kPageEdge;
        k.Arrow(side == 0 ? 2 : 13, 2, 8, 8, side == 0 ? -1 : 1, kInk);
        k.Put(g, 2235 + side);
    }
    for (int i = 0; i < 64; ++i) {
        // Eight spells share a circle's colour: index 10, "Cr", takes colour 1 and goes to id
        // 2250.
        Canvas icon = FramedPanel(44, 44, kCircleColours[i / 8], kInk);
        icon.Border(2, 2, 40, 40, kGold);
        icon.Text(kInitials[i], 0, 0, 44, 44, kPage, 16);
        icon.Put(g, 2240 + i);
    }
}

void AddSpellbookItemArt(IndexedFileWriter& art) {
    // Item pictures follow the 0x4000 land entries in the art index, so the graphic is offset by
    // that much.
    art.setItem(0x4000 + spellbookItems::kSpellbook, EncodeRunLengthArt(DrawBox(16, 14, Rgb5(6, 4, 16))));
}

void AddSpellbookTiles(TileDataWriter& tiles) {
    ItemTileRecord& r = tiles.Item(spellbookItems::kSpellbook);
    r.name = "spellbook";
    r.flags = 0x200000;  // a container: its contents are its spells
    r.weight = 3;
    r.height = 1;
}

}  // namespace datagen

#include "ControlArt.h"

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

const uint16_t kInk = Rgb(4, 3, 2);
const uint16_t kArrow = Rgb(28, 26, 18);
const uint16_t kPaper = Rgb(27, 24, 17);
const uint16_t kPaperShade = Rgb(24, 21, 14);
const uint16_t kRoll = Rgb(21, 16, 9);

void Put(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

// A paper scroll: a rolled head and foot as wide as the box, three middle sheets 8 pixels
// narrower (each 14 high, so a row of a list box is one sheet), a faint rule at each sheet's foot.
void Scroll(GumpArtWriter& g, int base, int width) {
    Canvas head(width, 14, kRoll);
    head.Border(0, 0, width, 14, kInk);
    head.Rect(2, 10, width - 4, 2, kPaperShade);
    Put(g, base, head);
    for (int i = 1; i <= 3; ++i) {
        Canvas sheet(width - 8, 14, i == 2 ? kPaperShade : kPaper);
        sheet.Rect(0, 0, 1, 14, kInk);
        sheet.Rect(width - 9, 0, 1, 14, kInk);
        Put(g, base + i, sheet);
    }
    Canvas foot(width, 14, kRoll);
    foot.Border(0, 0, width, 14, kInk);
    foot.Rect(2, 2, width - 4, 2, kPaperShade);
    Put(g, base + 4, foot);
}

}  // namespace

void AddControlArt(GumpArtWriter& g) {
    // 5009: the drop arrow at a choice field's right end.
    Canvas arrow(9, 8);
    arrow.ArrowV(0, 1, 9, 6, 1, kArrow);
    Put(g, 5009, arrow);
    // 5109: the bar under the list box row the pointer is on.
    Canvas bar(140, 14, Rgb(10, 16, 26));
    bar.Border(0, 0, 140, 14, Rgb(20, 26, 31));
    Put(g, 5109, bar);
    // Drawn after the options window's art: these scrolls replace its flat list sheets.
    Scroll(g, 2480, 150);
    Scroll(g, 2485, 150);
}

}  // namespace datagen

#include "FightingWindowArt.h"

#include "LoginArtWriter.h"

namespace datagen {
namespace {
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kPanel = Rgb(9, 8, 7), kEdge = Rgb(20, 16, 8), kInk = Rgb(29, 27, 20), kTrack = Rgb(4, 4, 4);

void Picture(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

// Normal, pressed (darker, label moved) and hover (lighter) pictures of a labelled button.
void Button(GumpArtWriter& g, int first, int w, const std::string& label) {
    const uint16_t faces[3] = {Rgb(14, 11, 6), Rgb(8, 6, 3), Rgb(18, 15, 9)};
    for (int s = 0; s < 3; ++s) {
        Canvas c(w, 22, faces[s]);
        c.Border(0, 0, w, 22, kEdge);
        c.Text(label, s == 1, s == 1, w, 22, kInk, 11);
        Picture(g, first + s, c);
    }
}

// A radio button with its label: released, pressed (a lit dot), hover.
void Radio(GumpArtWriter& g, int first, const std::string& label) {
    for (int s = 0; s < 3; ++s) {
        Canvas c(60, 16);
        c.Rect(0, 2, 12, 12, kEdge);
        c.Rect(2, 4, 8, 8, s == 1 ? Rgb(28, 24, 6) : s == 2 ? Rgb(10, 9, 6) : kTrack);
        c.Text(label, 14, 0, 46, 16, kInk, 10);
        Picture(g, first + s, c);
    }
}
}  // namespace

void AddFightingWindowArt(GumpArtWriter& g) {
    {
        Canvas c(290, 210, kPanel);
        c.Border(0, 0, 290, 210, kEdge);
        c.Border(3, 3, 284, 204, kEdge);
        c.Text("Fighting Style", 0, 14, 290, 24, kInk, 14, "DejaVuSerif-Bold.ttf");
        c.Rect(254, 20, 24, 24, Rgb(6, 5, 4));
        c.Rect(259, 31, 14, 2, kInk);
        // The two slider tracks with their arrows, 92 .. 197 at rows 107 and 150.
        for (int y : {107, 150}) {
            c.Rect(92, y + 5, 106, 4, kTrack);
            c.Arrow(81, y + 1, 10, 12, -1, kInk);
            c.Arrow(198, y + 1, 8, 12, 1, kInk);
        }
        c.Text("Strike", 20, 100, 60, 20, kInk, 10);
        c.Text("Guard", 20, 143, 60, 20, kInk, 10);
        Picture(g, 2110, c);
    }
    {
        Canvas c(120, 24, kPanel);
        c.Border(0, 0, 120, 24, kEdge);
        c.Text("Fighting", 0, 0, 120, 24, kInk, 12);
        Picture(g, 2131, c);
    }
    Radio(g, 2111, "Aimed");
    Radio(g, 2114, "Plain");
    // The slider thumb 2117 / 2118 is the amount chooser's, drawn with the container art.
    Button(g, 2119, 56, "Close");
    Button(g, 2122, 56, "Apply");
    Button(g, 2125, 56, "Default");
    Button(g, 2128, 56, "OK");
}

}  // namespace datagen

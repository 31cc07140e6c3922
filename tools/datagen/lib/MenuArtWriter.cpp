#include "MenuArtWriter.h"

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Colour(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

// A labelled button face: up (light, label centred) and down (darker, label one pixel lower).
void TwoStateButton(GumpArtWriter& g, int up, int down, int w, int h, uint16_t face, const std::string& label) {
    for (int s = 0; s < 2; ++s) {
        Canvas c(w, h, s ? uint16_t((face >> 1) & 0x3DEF) : face);
        c.Border(0, 0, w, h, Colour(3, 2, 1));
        c.Text(label, 0, s, w, h, s ? Colour(28, 26, 20) : Colour(3, 2, 1), 12);
        g.setImage(s ? down : up, w, h, c.pixels);
    }
}

}  // namespace

void AddMenuArt(GumpArtWriter& g) {
    const uint16_t parchment = Colour(26, 22, 15), brown = Colour(11, 7, 3);
    {
        Canvas c(296, 130, parchment);
        c.Border(0, 0, 296, 130, brown);
        c.Border(3, 3, 290, 124, brown);
        c.Rect(38, 45, 222, 49, brown);        // around the strip (40, 47)-(257, 91)
        c.Arrow(22, 61, 14, 19, -1, brown);    // the left arrow's hot spot
        c.Arrow(261, 61, 14, 19, 1, brown);    // the right arrow's
        c.Rect(37, 101, 222, 20, Colour(29, 27, 21));
        c.Border(37, 101, 222, 20, brown);     // the name line at (39, 103)
        g.setImage(2320, 296, 130, c.pixels);
    }
    for (int on = 0; on < 2; ++on) {
        Canvas c(16, 16, Colour(29, 27, 21));
        c.Border(0, 0, 16, 16, brown);
        c.Border(1, 1, 14, 14, brown);
        if (on) c.Rect(4, 4, 8, 8, Colour(4, 12, 4));
        g.setImage(5002 + on, 16, 16, c.pixels);
    }
    TwoStateButton(g, 5200, 5201, 80, 24, Colour(22, 8, 6), "Cancel");
    TwoStateButton(g, 5042, 5043, 80, 24, Colour(8, 20, 8), "Okay");
}

}  // namespace datagen

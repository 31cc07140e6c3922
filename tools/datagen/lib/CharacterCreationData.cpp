/*
 * Paints the pictures of the character creation, city map, credits and tip screens, and writes the
 * text files, tutorial pictures and language sections that go with them. The art half draws each
 * picture on a canvas in memory and stores it in the caller's gump writer under a fixed id;
 * nothing reaches the disk there. The file half builds its texts and sections first and then
 * writes them below one folder, joining the results into a single success flag. The two halves
 * share the colours and drawing helpers but no state, so they can run in either order. Ids in the
 * profession text must match the ids painted here, and its Desc numbers must match the order of
 * the "professn" strings.
 */
#include "CharacterCreationData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "LanguageWriter.h"
#include "LoginArtWriter.h"
#include "TgaWriter.h"

namespace datagen {
namespace {

// Each channel is masked to five bits, so a value outside 0 to 31 wraps instead of being limited:
// 32 gives 0 and -1 gives 31. Callers keep their sums in range.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
constexpr uint16_t Grey(int v) { return Rgb(v, v, v); }

const uint16_t kGold = Rgb(26, 21, 8);
const uint16_t kInk = Rgb(31, 30, 24);
const uint16_t kNight = Rgb(3, 3, 5);

// Scales each channel by a percentage and holds it between 1 and 31. The lower limit keeps a dark
// shade from becoming pixel value 0, which is transparent; the upper one keeps a bright shade from
// wrapping in Rgb. For example (6, 10, 18) at 130 percent gives (7, 13, 23).
uint16_t Scaled(uint16_t c, int percent) {
    auto ch = [&](int shift) { return std::clamp(((c >> shift) & 31) * percent / 100, 1, 31); };
    return Rgb(ch(10), ch(5), ch(0));
}

// Three states (normal, hover, pressed) of a labelled button, at ids[0..2].
void Buttons(GumpArtWriter& g, const int (&ids)[3], int w, int h, uint16_t face, const std::string& label) {
    // The order matches ids: normal, hover, pressed. The ids come as an array because they need
    // not be consecutive, as with 4506, 4509 and 4510.
    const int percent[3] = {100, 130, 70};
    for (int s = 0; s < 3; ++s) {
        Canvas c(w, h, Scaled(face, percent[s]));
        c.Border(0, 0, w, h, kNight);
        // This inner rim is taken from the unscaled face, so it stays the same while the face
        // changes between the states.
        c.Border(1, 1, w - 2, h - 2, Scaled(face, 160));
        // The pressed label moves one pixel right and down, so the button seems to sink.
        c.Text(label, s == 2 ? 1 : 0, s == 2 ? 1 : 0, w, h, kInk, 12);
        g.setImage(ids[s], w, h, c.pixels);
    }
}

// A nine-piece frame of 6-pixel edges around a 16 x 16 centre.
void NinePieces(GumpArtWriter& g, int base, uint16_t fill, uint16_t edge) {
    // Pieces are stored row by row from the top left, so base + 4 is the centre and base + 8 the
    // bottom right corner. Only the outer sides get the two-pixel edge, which lets the pieces join
    // without lines between them.
    const int e = 6, m = 16;
    const int sizes[9][2] = {{e, e}, {m, e}, {e, e}, {e, m}, {m, m}, {e, m}, {e, e}, {m, e}, {e, e}};
    for (int i = 0; i < 9; ++i) {
        const int w = sizes[i][0], h = sizes[i][1], col = i % 3, row = i / 3;
        Canvas c(w, h, fill);
        if (row == 0) c.Rect(0, 0, w, 2, edge);
        if (row == 2) c.Rect(0, h - 2, w, 2, edge);
        if (col == 0) c.Rect(0, 0, 2, h, edge);
        if (col == 2) c.Rect(w - 2, 0, 2, h, edge);
        g.setImage(base + i, w, h, c.pixels);
    }
}

// A shape on a transparent canvas of the figure's size.
constexpr int kFigureW = 160, kFigureH = 300;
// The figure's layers all use this one canvas size and the same coordinates, so body, hair and
// garments line up when laid over each other at one origin. Moving a body part means moving the
// layers that cover it as well.
struct Shape {
    Canvas c{kFigureW, kFigureH};
    void Box(int x, int y, int w, int h, int grey) { c.Rect(x, y, w, h, Grey(grey)); }
    // Draws only the rows from top to bottom, both included, which lets a full disc be cut to a
    // cap. Pixels more than half a radius right of the centre are three levels darker: with radius
    // 18 and grey 26, those from 10 pixels on get 23. The grey must be above 3, since 3 would turn
    // the shaded side transparent and less would wrap to a bright tone.
    void Disc(int cx, int cy, int r, int grey, int top = -1000, int bottom = 1000) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && y >= top && y <= bottom)
                    c.Rect(x, y, 1, 1, Grey(grey - ((x - cx) > r / 2 ? 3 : 0)));
    }
    // A trapezoid from (cx - w0/2, y0) to (cx - w1/2, y1).
    void Trapezoid(int cx, int y0, int w0, int y1, int w1, int grey) {
        // The width runs in a straight line from w0 to w1, and row y1 itself is not drawn. For the
        // female torso (rows 66 to 149, 46 to 56 wide), row 108 is 46 + 10 * 42 / 84 = 51 wide and
        // starts at x = 80 - 25 = 55.
        for (int y = y0; y < y1; ++y) {
            const int w = w0 + (w1 - w0) * (y - y0) / std::max(1, y1 - y0);
            c.Rect(cx - w / 2, y, w, 1, Grey(grey));
        }
    }
};

// Draws from the head down, with later shapes painted over earlier ones. Both sexes share head,
// neck, legs and feet; torso, arms and hands differ.
void Body(GumpArtWriter& g, int id, bool female) {
    Shape s;
    s.Disc(80, 40, 18, 26);
    s.Box(74, 56, 12, 10, 24);
    if (female) {
        s.Trapezoid(80, 66, 46, 150, 56, 25);
        s.Box(40, 70, 14, 78, 24);
        s.Box(106, 70, 14, 78, 24);
    } else {
        s.Box(52, 66, 56, 90, 25);
        s.Box(36, 70, 16, 80, 24);
        s.Box(108, 70, 16, 80, 24);
    }
    // The hands are centred on the arms drawn above: the female left arm covers x 40 to 53, so its
    // hand sits at 47, and the male one covers 36 to 51, so its hand sits at 44.
    s.Disc(female ? 47 : 44, 154, 7, 26);
    s.Disc(female ? 113 : 116, 154, 7, 26);
    s.Box(56, 150, 20, 116, 23);
    s.Box(84, 150, 20, 116, 23);
    s.Box(52, 266, 26, 10, 18);
    s.Box(82, 266, 26, 10, 18);
    // The eyes, dark on any skin.
    s.Box(73, 38, 4, 3, 4);
    s.Box(84, 38, 4, 3, 4);
    g.setImage(id, kFigureW, kFigureH, s.c.pixels);
}

// Hair of a style row (1-10) on the head.
void Hair(GumpArtWriter& g, int id, int style, bool female) {
    Shape s;
    // Only the female form lengthens the side hair, and only in styles 2, 3 and 9. In style 2 it
    // ends at row 69 for a man and row 89 for a woman.
    const int tone = 22, len = female ? 20 : 0;
    // The cap has a radius of 21 against the head's 18, so it shows around the skull. Cutting it
    // after row 34 leaves the eyes, which start at row 38, uncovered.
    auto cap = [&] { s.Disc(80, 38, 21, tone, -1000, 34); };
    switch (style) {
    case 1: cap(); break;
    case 2: cap(); s.Box(59, 30, 9, 40 + len, tone); s.Box(92, 30, 9, 40 + len, tone); break;
    case 3: cap(); s.Box(98, 28, 8, 44 + len, tone); break;
    case 4: s.Box(75, 12, 10, 26, tone); break;
    case 5: cap(); s.Box(59, 30, 9, 26, tone); s.Box(92, 30, 9, 26, tone); break;
    case 6: cap(); s.Disc(80, 13, 8, tone); break;
    // Seven overlapping discs from x = 62 to 98, with every second one four pixels lower, make an
    // uneven top.
    case 7: for (int k = 0; k < 7; ++k) s.Disc(62 + 6 * k, 24 + (k % 2) * 4, 7, tone); break;
    case 8: s.Disc(80, 38, 21, tone, -1000, 26); break;
    case 9: cap(); s.Box(52, 36, 8, 34 + len, tone); s.Box(100, 36, 8, 34 + len, tone); break;
    // Style 10 lands here. It does not use the extra length, so both sexes get the same picture
    // and can share one id.
    default: cap(); s.Disc(57, 34, 9, tone); s.Disc(103, 34, 9, tone); break;
    }
    g.setImage(id, kFigureW, kFigureH, s.c.pixels);
}

void FacialHair(GumpArtWriter& g, int id, int style) {
    Shape s;
    const int tone = 20;
    // The moustache is a separate part, so styles can combine it with a beard: 2 and 6 have the
    // same long beard, and 3 and 5 the same short one, without and with it. Style 4 is the
    // moustache alone and falls to the default case below.
    const bool moustache = style == 4 || style == 5 || style == 6 || style == 7;
    if (moustache) s.Box(71, 47, 18, 4, tone);
    switch (style) {
    case 1: s.Box(75, 52, 10, 10, tone); break;
    case 2: case 6: s.Trapezoid(80, 48, 30, 84, 18, tone); break;
    case 3: case 5: s.Trapezoid(80, 46, 32, 62, 24, tone); break;
    case 7: s.Trapezoid(80, 52, 10, 66, 4, tone); break;
    default: break;
    }
    g.setImage(id, kFigureW, kFigureH, s.c.pixels);
}

void Garments(GumpArtWriter& g) {
    {
        Shape s;  // 1890, 1891: the plain underclothes
        s.Box(56, 146, 48, 12, 8);
        g.setImage(1890, kFigureW, kFigureH, s.c.pixels);
        g.setImage(1891, kFigureW, kFigureH, s.c.pixels);
    }
    {
        Shape s;  // 1848: trousers
        s.Box(54, 146, 52, 18, 19);
        // The legs start four rows above the lower end of the waist piece, so no gap shows between
        // them. Each is 22 wide over a leg of 20, leaving one pixel of cloth on both sides, and
        // they end at row 263, just above the feet at 266.
        s.Box(55, 160, 22, 104, 19);
        s.Box(83, 160, 22, 104, 19);
        g.setImage(1848, kFigureW, kFigureH, s.c.pixels);
    }
    {
        Shape s;  // 1892: a skirt
        s.Trapezoid(80, 144, 54, 236, 96, 19);
        g.setImage(1892, kFigureW, kFigureH, s.c.pixels);
    }
    {
        Shape s;  // 1849: a shirt with sleeves
        s.Box(50, 64, 60, 88, 21);
        s.Box(34, 68, 18, 62, 21);
        s.Box(108, 68, 18, 62, 21);
        // The darker neck opening is painted last, because the shirt's body would cover it.
        s.Box(74, 64, 12, 8, 16);
        g.setImage(1849, kFigureW, kFigureH, s.c.pixels);
    }
    {
        Shape s;  // 1812: a blouse with short sleeves
        s.Trapezoid(80, 64, 50, 148, 54, 21);
        s.Box(38, 68, 18, 30, 21);
        s.Box(104, 68, 18, 30, 21);
        g.setImage(1812, kFigureW, kFigureH, s.c.pixels);
    }
}

// A picture of a profession: an emblem letter on a coloured round.
void Picture(GumpArtWriter& g, int id, const std::string& letter, uint16_t colour) {
    // The normal form goes to id and the pressed one to id + 1, so the callers space their ids by
    // two. The pressed form has a face at 65 percent and its letter moved by one pixel.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c(60, 60);
        const uint16_t face = Scaled(colour, pressed ? 65 : 100);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // Squared distances avoid a square root. Up to 26 pixels from the centre the round
                // has the face colour, from there to 29 it is a gold ring, and beyond that the
                // canvas is left as it was.
                const int d = (x - 30) * (x - 30) + (y - 30) * (y - 30);
                if (d <= 29 * 29) c.Rect(x, y, 1, 1, d > 26 * 26 ? kGold : face);
            }
        c.Text(letter, pressed, pressed, 60, 60, kInk, 26, "DejaVuSerif-Bold.ttf");
        g.setImage(id + pressed, 60, 60, c.pixels);
    }
}

void ProfessionArt(GumpArtWriter& g) {
    {
        Canvas c(136, 76, Rgb(6, 5, 4));  // 1417: the plate of a profession button and of the picture
        c.Border(0, 0, 136, 76, kGold);
        c.Border(2, 2, 132, 72, Scaled(kGold, 60));
        g.setImage(1417, 136, 76, c.pixels);
    }
    {
        Canvas c(480, 30);  // 1419: the screen's title band
        // The band fills only x 220 to 479 of the 480-pixel picture. The empty left part belongs
        // to the picture's width, so cropping it would shift the title.
        c.Rect(220, 0, 260, 30, Rgb(6, 5, 4));
        c.Border(220, 0, 260, 30, kGold);
        c.Text("Choose a Profession", 220, 0, 260, 30, kGold, 16, "DejaVuSerif-Bold.ttf");
        g.setImage(1419, 480, 30, c.pixels);
    }
    Picture(g, 5504, "?", Rgb(10, 10, 18));
    g.setImage(5506, 60, 60, std::vector<uint16_t>(3600, Rgb(6, 6, 12)));
    {
        Canvas c(60, 60);  // 5504's pressed form: the round darker
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if ((x - 30) * (x - 30) + (y - 30) * (y - 30) <= 29 * 29) c.Rect(x, y, 1, 1, Rgb(6, 6, 12));
        c.Text("?", 1, 1, 60, 60, kInk, 26, "DejaVuSerif-Bold.ttf");
        g.setImage(5506, 60, 60, c.pixels);
    }
    // A nearly black square; one in each channel instead of zero keeps it opaque.
    g.setImage(5545, 60, 60, std::vector<uint16_t>(3600, Rgb(1, 1, 1)));
    Picture(g, 5560, "F", Rgb(20, 6, 5));
    Picture(g, 5562, "C", Rgb(16, 11, 4));
    Picture(g, 5564, "S", Rgb(18, 8, 8));
    Picture(g, 5566, "A", Rgb(6, 16, 6));
    Picture(g, 5568, "B", Rgb(12, 12, 14));
    Picture(g, 5570, "T", Rgb(16, 6, 16));
    Picture(g, 5572, "H", Rgb(5, 12, 20));
    const int up[3] = {4506, 4509, 4510};
    Buttons(g, up, 44, 22, Rgb(8, 12, 8), "Up");
}

void CreationArt(GumpArtWriter& g) {
    NinePieces(g, 3600, Rgb(4, 4, 5), Rgb(18, 14, 8));   // the two columns beside the figure
    {
        Canvas c(160, 300, Rgb(5, 6, 8));  // 1800: the ground the figure stands on
        c.Border(0, 0, 160, 300, Scaled(kGold, 70));
        // This strip of floor covers rows 272 to 281. The figure's feet span rows 266 to 275, so
        // they overlap its upper edge and the figure seems to stand on it.
        c.Rect(20, 272, 120, 10, Rgb(9, 8, 6));
        g.setImage(1800, 160, 300, c.pixels);
    }
    {
        Canvas c(150, 10);  // 1801: the name field's caption, above it
        c.Text("Character name", 0, 0, 150, 10, kGold, 9);
        g.setImage(1801, 150, 10, c.pixels);
    }
    Body(g, 1889, false);
    Body(g, 1888, true);
    Garments(g);
    // Both tables are indexed by the style number that Hair takes, with entry 0 unused. A wrong
    // order here would put a style's drawing under another style's id.
    const int maleHair[11] = {0, 1875, 1876, 1879, 1877, 1871, 1874, 1873, 1880, 1870, 1841};
    const int femaleHair[11] = {0, 1847, 1842, 1845, 1843, 1844, 1840, 1839, 1846, 1836, 1841};
    for (int s = 1; s <= 10; ++s) {
        Hair(g, femaleHair[s], s, true);
        // Style 10 has id 1841 in both tables and looks the same for both sexes, so it is drawn
        // only once.
        if (s != 10) Hair(g, maleHair[s], s, false);
    }
    // Indexed by the style number of FacialHair, with entry 0 unused. The ids do not rise with the
    // style: style 3 is 1885 and style 4 is 1884.
    const int beards[8] = {0, 1881, 1883, 1885, 1884, 1886, 1882, 1887};
    for (int s = 1; s < 8; ++s) FacialHair(g, beards[s], s);
    const int male[3] = {1808, 1809, 1810}, female[3] = {1805, 1806, 1807};
    Buttons(g, male, 80, 26, Rgb(6, 10, 18), "Male");
    Buttons(g, female, 80, 26, Rgb(18, 6, 12), "Female");
}

void CityMapArt(GumpArtWriter& g) {
    Canvas c(390, 380, Rgb(4, 8, 16));  // 5528: the sea and its lands
    // Fills an ellipse with a wavy shore. The loops stay within the ellipse's box, so a bulge
    // beyond rx or ry is cut off there, and the box must fit on the map. Neither radius may be
    // zero, as both are divisors.
    auto blob = [&](int cx, int cy, int rx, int ry, uint16_t colour) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
                // The waves move the limit between 0.85 and 1.15 instead of a plain 1.0. They
                // depend on the map position and use no random numbers, so each run draws the same
                // coast.
                if (dx * dx + dy * dy <= 1.0 + 0.15 * std::sin(x * 0.2) * std::cos(y * 0.15)) c.Rect(x, y, 1, 1, colour);
            }
    };
    blob(150, 150, 120, 110, Rgb(6, 12, 5));
    blob(110, 280, 80, 70, Rgb(8, 11, 4));
    blob(300, 160, 60, 90, Rgb(9, 10, 5));
    // This lies inside the first land, so it must be painted after it to show. The border comes
    // last so that it stays on top.
    blob(160, 150, 40, 30, Rgb(10, 9, 6));
    c.Border(0, 0, 390, 380, kGold);
    g.setImage(5528, 390, 380, c.pixels);
    // Both markers have the same 8 x 8 size, so one can replace the other without moving; the
    // unlit one leaves a one-pixel margin around its square.
    Canvas off(8, 8), on(8, 8);
    off.Rect(1, 1, 6, 6, Rgb(18, 4, 4));
    on.Rect(0, 0, 8, 8, Rgb(31, 28, 6));
    on.Border(0, 0, 8, 8, kNight);
    g.setImage(1209, 8, 8, off.pixels);
    g.setImage(1210, 8, 8, on.pixels);
}

void CreditsArt(GumpArtWriter& g) {
    Canvas c(640, 480);  // 1280: the credits' backdrop
    // One line per row makes a gradient from (2, 2, 6) at the top to (9, 7, 17) at the bottom. The
    // steps come from integer division, and the sums stay below 32, so no channel wraps.
    for (int y = 0; y < 480; ++y) c.Rect(0, y, 640, 1, Rgb(2 + y / 60, 2 + y / 80, 6 + y / 40));
    c.Border(4, 4, 632, 472, Scaled(kGold, 60));
    g.setImage(1280, 640, 480, c.pixels);
}

void TipsArt(GumpArtWriter& g) {
    // 2506, 2514: the titles of a tip and of a notice; 2507, 2515: their minimised icons.
    const struct {
        int title, icon;
        const char* text;
    } kinds[2] = {{2506, 2507, "Tip of the Day"}, {2514, 2515, "Notice"}};
    for (const auto& k : kinds) {
        Canvas t(110, 20);
        t.Text(k.text, 0, 0, 110, 20, Rgb(12, 6, 2), 13, "DejaVuSerif-Bold.ttf");
        g.setImage(k.title, 110, 20, t.pixels);
        Canvas i(60, 24, Rgb(24, 20, 13));
        i.Border(0, 0, 60, 24, Rgb(12, 8, 4));
        // The icon is too narrow for the tip's full title, so the short word is chosen by the
        // title's id.
        i.Text(k.title == 2506 ? "Tip" : "Notice", 0, 0, 60, 24, Rgb(10, 5, 2), 11);
        g.setImage(k.icon, 60, 24, i.pixels);
    }
    // 2508, 2509: the previous and next tip arrows.
    for (int dir = -1; dir <= 1; dir += 2) {
        Canvas a(16, 16);
        a.Arrow(1, 1, 14, 14, dir, Rgb(12, 6, 2));
        g.setImage(dir < 0 ? 2508 : 2509, 16, 16, a.pixels);
    }
    // 2510, 2511: the check box off and on.
    for (int on = 0; on < 2; ++on) {
        Canvas b(14, 14, Rgb(28, 25, 18));
        b.Border(0, 0, 14, 14, Rgb(10, 6, 3));
        if (on) b.Rect(3, 3, 8, 8, Rgb(10, 6, 3));
        g.setImage(2510 + on, 14, 14, b.pixels);
    }
    // 31: the scroll thumb of the tip window.
    Canvas thumb(12, 14, Rgb(20, 14, 6));
    thumb.Border(0, 0, 12, 14, Rgb(8, 5, 2));
    g.setImage(31, 12, 14, thumb.pixels);
}

std::string PageTitle(int page) {
    static const char* const titles[6] = {"Moving about",  "Talking",      "Your pack",
                                          "Fighting",      "Other people", "Help and more"};
    // The page counts from zero, while the tutorial's file names count from one. A number outside
    // the table gives the nearest title instead of reading past its end.
    return titles[std::clamp(page, 0, 5)];
}

// Adds one entry to each of the four lists per line, so that index i means the same line in all of
// them. The first line is the heading, with its own colour and font 0; the others use font 1.
// Lines are 26 pixels apart: the third is at y = 120 + 52 = 172.
SectionSpec PageSection(const std::string& name, const std::vector<std::string>& lines) {
    SectionSpec s;
    s.sectionName = name;
    for (size_t i = 0; i < lines.size(); ++i) {
        s.strings.push_back(U16(lines[i]));
        s.positions.push_back({60, int32_t(120 + 26 * i)});
        s.colours.push_back(i == 0 ? std::array<int32_t, 3>{255, 230, 150} : std::array<int32_t, 3>{230, 230, 230});
        s.fonts.push_back(i == 0 ? 0 : 1);
    }
    return s;
}

// Needs an existing folder, as it creates none. The file is closed even after a short write, and a
// failed close also counts as failure because buffered data may be written only then. An empty
// buffer gives an empty file and true.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// Writes the characters as they are, with no terminator and no change of line ends.
bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

void AddCharacterCreationArt(GumpArtWriter& g) {
    ProfessionArt(g);
    CreationArt(g);
    CityMapArt(g);
    CreditsArt(g);
    TipsArt(g);
}

std::string InstallProfessionText() {
    // The starting values follow one budget: each profession's stats add up to 65 and its three
    // skills to 100, as with the Healer's 15 + 20 + 30 and 50 + 30 + 20. The names under Children
    // must match the Name lines of later blocks. Gump gives the normal picture, painted by
    // ProfessionArt.
    return "# Professions of the synthetic world: Name, Desc (string number - 1 in professn),\n"
           "# Gump (picture), Type, TopLevel, Children, Stat and Skill lines.\n"
           "Begin\nName Fighters\nTrueName \"Fighters\"\nDesc 0\nTopLevel true\nType Category\nGump 5560\n"
           "Children Swordsman, Archer\nEnd\n"
           "Begin\nName Crafters\nTrueName \"Crafters\"\nDesc 1\nTopLevel true\nType Category\nGump 5562\n"
           "Children Smith Tailor\nEnd\n"
           "Begin\nName Healer\nTrueName \"Healer\"\nDesc 6\nTopLevel true\nType Profession\nGump 5572\n"
           "Stat Str 15\nStat Dex 20\nStat Int 30\nSkill Alchemy 50\nSkill ArmsLore 30\nSkill Anatomy 20\nEnd\n"
           "Begin\nName Swordsman\nTrueName \"Swordsman\"\nDesc 2\nType Profession\nGump 5564\n"
           "Stat Str 35\nStat Dex 20\nStat Int 10\nSkill Cartography 50\nSkill ItemID 30\nSkill ArmsLore 20\nEnd\n"
           "Begin\nName Archer\nTrueName \"Archer\"\nDesc 3\nType Profession\nGump 5566\n"
           "Stat Str 25\nStat Dex 30\nStat Int 10\nSkill Blacksmith 50\nSkill Bowcraft 30\nSkill Carpentry 20\nEnd\n"
           "Begin\nName Smith\nTrueName \"Smith\"\nDesc 4\nType Profession\nGump 5568\n"
           "Stat Str 40\nStat Dex 15\nStat Int 10\nSkill Begging 50\nSkill AnimalLore 30\nSkill ArmsLore 20\nEnd\n"
           "Begin\nName Tailor\nTrueName \"Tailor\"\nDesc 5\nType Profession\nGump 5570\n"
           "Stat Str 20\nStat Dex 25\nStat Int 20\nSkill Cooking 50\nSkill AnimalLore 30\nSkill Peacemaking 20\nEnd\n";
}

// Kept by hand next to the text above: twelve numbers for the twelve different skills it names. A
// skill used by several professions, such as ArmsLore, is listed once. Changing a Skill line may
// need a change here.
std::vector<int> InstallProfessionSkills() { return {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}; }

std::string InstallCreditsText() {
    return "! song 3 song 7\n"
           "! font 1 color #FFE080\n"
           "NORVANE ONLINE\n"
           "\n"
           "! defaultcolor #C0C0C0\n"
           "A synthetic world made for its own client\n"
           "\n"
           "! color #80C0FF\n"
           "Design\n"
           "The project's engineers\n"
           "\n"
           "! color #80C0FF\n"
           "Art, maps and music\n"
           "Painted and composed by the data writer\n"
           "\n"
           "! font 2 color -38\n"
           "Thank you for playing\n";
}

std::vector<uint8_t> TutorialPagePicture(const std::string& title, int shade) {
    // The shade varies the red and blue of the ground a little from page to page. Shade 1 gives
    // (4, 4, 9) and shade 15 gives (6, 4, 11); the colours repeat after 12 shades.
    Canvas c(640, 480, Rgb(3 + shade % 4, 4, 8 + shade % 6));
    c.Border(10, 10, 620, 460, kGold);
    c.Rect(40, 40, 560, 50, Rgb(6, 5, 4));
    c.Border(40, 40, 560, 50, kGold);
    c.Text(title, 40, 40, 560, 50, kGold, 24, "DejaVuSerif-Bold.ttf");
    return EncodeTga16(640, 480, c.pixels, true);
}

bool WriteCharacterCreationFiles(const std::string& dir) {
    std::error_code ec;
    const std::string lang = dir + "/language";
    // Creating the language folder also creates dir above it, so this must come before the first
    // write. The error code is not examined; a missing folder shows up as failed writes below.
    std::filesystem::create_directories(lang, ec);
    bool ok = WriteText(dir + "/prof.txt", InstallProfessionText());
    // The write stands before "&& ok" so that it runs even after an earlier failure. One bad file
    // therefore does not stop the rest, but the result still becomes false.
    ok = WriteText(dir + "/credits.dat", InstallCreditsText()) && ok;

    std::vector<SectionSpec> sections;
    SectionSpec professions;
    professions.sectionName = "professn";
    // The order is fixed by the Desc numbers of prof.txt: counting from zero, the name is string
    // Desc + 1 and the description string Desc + 11. The Healer's Desc 6 gives strings 7 and 17.
    // Inserting a string in the middle would shift the texts of the professions after it.
    for (const char* s :
         {"Advanced", "Fighters", "Crafters", "Swordsman", "Archer", "Smith", "Tailor", "Healer", "",
          "Choose the kind of person you will be. A profession sets your first stats and skills; "
          "the advanced choice lets you set them yourself.",
          "Pick any three skills and share out your stats and skill points on the sliders.",
          "Those who live by strength of arm.", "Those who make what others use.",
          "A fighter with a blade, trained to parry and mend.", "A fighter at range, who tracks and scouts.",
          "A maker of arms and tools at the forge.", "A maker of cloth and clothes.",
          "One who knows herbs and mends the hurt."})
        professions.strings.push_back(U16(s));
    sections.push_back(professions);

    SectionSpec cities;
    cities.sectionName = "citytext";
    const char* const cityNames[9] = {"Northwatch", "Harbor", "Greywell", "Saltmere", "Ashford",
                                      "Fenwick",    "Southreach", "Westmarch", "Highcairn"};
    // The strings form groups closed by ".END": first the heading, then two lines for each city.
    // That makes 2 + 9 * 3 = 29 strings, and the groups follow the order of cityNames.
    cities.strings.push_back(U16("The cities of Caldmere"));
    cities.strings.push_back(U16(".END"));
    for (int i = 0; i < 9; ++i) {
        cities.strings.push_back(U16(std::string(cityNames[i]) + ", one of the starting cities of Caldmere."));
        cities.strings.push_back(U16("New travellers find an inn, a bank and a market here."));
        cities.strings.push_back(U16(".END"));
    }
    sections.push_back(cities);

    for (int i = 1; i <= 6; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%dgen", i);
        // The picture and the language section share the name, such as 1gen, which ties a page's
        // text to its background.
        sections.push_back(PageSection(name, {PageTitle(i - 1), "Page " + std::to_string(i) + " of the tutorial.",
                                              "Next goes on, Previous goes back, OK skips the rest."}));
        ok = WriteBytes(dir + "/" + name + ".tga", TutorialPagePicture(PageTitle(i - 1), i)) && ok;
    }
    // A skill page for every skill a new character may take (the 16 skills of the install).
    for (int skill = 0; skill < 16; ++skill) {
        char name[16];
        // File names count from one and the skill itself from zero, so skill 0 gets skill01 and
        // skill 15 gets skill16. The page text shows the number counted from zero.
        std::snprintf(name, sizeof name, "skill%02d", skill + 1);
        sections.push_back(PageSection(name, {"Your skill", "Skill number " + std::to_string(skill) + " of the skills window.",
                                              "It grows as you use it."}));
        ok = WriteBytes(dir + "/" + name + ".tga", TutorialPagePicture("A skill of yours", skill)) && ok;
    }
    // Sections are written only after all are collected, one file each, with the language code as
    // the file's extension.
    for (const SectionSpec& s : sections)
        ok = WriteBytes(lang + "/" + s.sectionName + "." + s.languageCode, BuildLanguageSection(s)) && ok;
    return ok;
}

}  // namespace datagen

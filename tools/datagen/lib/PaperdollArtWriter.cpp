/*
 * Draws the paperdoll, status and equipment pictures from plain shapes and stores them under fixed
 * art ids. The bodies and worn pieces share one canvas size and one set of coordinates, so a piece
 * fits the body when both are laid at the same spot. The equipment table ties the outputs
 * together: a piece's animation gives its worn picture's id, and its graphic gives both its item
 * art id and its tile record. Changing a number in that table therefore moves the art and the tile
 * data together.
 */
#include "PaperdollArtWriter.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "ArtWriter.h"
#include "GumpArtWriter.h"
#include "LoginArtWriter.h"
#include "TileDataWriter.h"
#include "WindowArtWriter.h"

namespace datagen {
namespace {

// Packs red into bits 10-14, green into 5-9 and blue into 0-4. Channels are masked, not clamped,
// so 32 wraps to 0. Rgb(0, 0, 0) is 0, the value a Figure treats as transparent.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kParchment = Rgb(27, 24, 17);
const uint16_t kDarkParchment = Rgb(22, 19, 12);
const uint16_t kBrown = Rgb(12, 7, 3);
const uint16_t kInk = Rgb(4, 3, 2);

// The figure's picture size: every body and equipment picture is drawn at 8, 19 of the frame.
constexpr int kFigW = 170, kFigH = 236;

// Pictures drawn shape by shape onto a transparent canvas of the figure's size.
struct Figure : Canvas {
    // The canvas starts filled with 0, and Outline takes 0 to mean empty, so a shape painted in
    // colour 0 would count as a hole.
    Figure() : Canvas(kFigW, kFigH, 0) {}
    void Ellipse(int cx, int cy, int rx, int ry, uint16_t colour) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                // This is the ellipse equation multiplied by rx² * ry², which avoids division. For
                // the head (rx 17, ry 20), the point 17 to the side of the centre gives 115600 on
                // both sides and is still painted.
                const long dx = x - cx, dy = y - cy;
                if (dx * dx * ry * ry + dy * dy * rx * rx <= long(rx) * rx * ry * ry) Rect(x, y, 1, 1, colour);
            }
    }
    // A filled trapezoid from (x0a..x1a) at row ya to (x0b..x1b) at row yb.
    void Trapezoid(int ya, int x0a, int x1a, int yb, int x0b, int x1b, uint16_t colour) {
        for (int y = ya; y <= yb; ++y) {
            // t is the way down in 256ths; a single-row shape takes 0, which avoids dividing by
            // zero. The male torso at row 91 has t = 37 * 256 / 74 = 128, so it runs from 58 to
            // 112, both ends included.
            const int t = yb == ya ? 0 : (y - ya) * 256 / (yb - ya);
            const int l = x0a + (x0b - x0a) * t / 256, r = x1a + (x1b - x1a) * t / 256;
            Rect(l, y, r - l + 1, 1, colour);
        }
    }
    void Outline(uint16_t colour) {
        // Neighbours are tested on a copy, so the rim stays one pixel deep whatever the colour.
        // Painting 0 while reading the live pixels would eat further inward as the scan went on.
        std::vector<uint16_t> p = pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!p[size_t(y) * width + x]) continue;
                // The canvas border tests must stay first: they end the condition before a
                // neighbour outside the canvas is read. The rim replaces the figure's own
                // outermost pixels, so the silhouette does not grow.
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !p[size_t(y) * width + x - 1] ||
                                  !p[size_t(y) * width + x + 1] || !p[size_t(y - 1) * width + x] ||
                                  !p[size_t(y + 1) * width + x];
                if (edge) pixels[size_t(y) * width + x] = colour;
            }
    }
};

// The body: head, neck, torso, arms, legs and feet; the female one has long hair and a
// narrower waist. Skin is a warm colour; the hair and the underclothes are grey, so a hue
// tints them.
Figure Body(bool female) {
    Figure f;
    const uint16_t skin = Rgb(28, 21, 16), grey = Rgb(18, 18, 18), hair = Rgb(12, 12, 12);
    // Order decides what shows: long hair goes down before the head and torso, which cover its
    // middle, while the short male hair is painted after the head to lie on top.
    if (female) f.Trapezoid(22, 64, 106, 96, 58, 112, hair);
    f.Ellipse(85, 30, 17, 20, skin);
    f.Rect(79, 48, 13, 8, skin);
    f.Trapezoid(54, 56, 114, 128, female ? 64 : 60, female ? 106 : 110, skin);
    f.Trapezoid(56, 38, 54, 146, 32, 46, skin);
    f.Trapezoid(56, 116, 132, 146, 124, 138, skin);
    f.Trapezoid(118, 60, 110, 136, 58, 112, grey);
    f.Trapezoid(136, 60, 83, 214, 63, 80, skin);
    f.Trapezoid(136, 87, 110, 214, 90, 107, skin);
    f.Rect(58, 214, 24, 14, skin);
    f.Rect(88, 214, 24, 14, skin);
    if (!female) f.Ellipse(85, 14, 15, 6, hair);
    f.Outline(kInk);
    return f;
}

// The torso is two pixels wider on each side than the one in Body, at the shoulders and at the
// waist for either sex, so no skin shows beside it. A change to the body's width has to be
// repeated here.
Figure Shirt(bool female) {
    Figure f;
    const uint16_t red = Rgb(26, 4, 4);
    f.Trapezoid(52, 54, 116, 126, female ? 62 : 58, female ? 108 : 112, red);
    f.Trapezoid(54, 36, 56, 104, 33, 50, red);
    f.Trapezoid(54, 114, 134, 104, 120, 137, red);
    if (female) f.Ellipse(85, 60, 20, 8, Rgb(31, 14, 14));  // a collar
    f.Outline(Rgb(12, 1, 1));
    return f;
}

// The legs stop at row 206 and Boots starts at row 196, so the two overlap and leave no bare strip
// when worn together.
Figure Pants() {
    Figure f;
    const uint16_t blue = Rgb(4, 8, 24);
    f.Trapezoid(116, 58, 112, 136, 56, 114, blue);
    f.Trapezoid(136, 58, 84, 206, 61, 82, blue);
    f.Trapezoid(136, 86, 112, 206, 88, 109, blue);
    f.Outline(Rgb(1, 2, 10));
    return f;
}

// A figure of plain boxes, each of its own colour, drawn in order, in an outline.
struct ColouredBox {
    int x, y, w, h;
    uint16_t colour;
};
// Later boxes cover earlier ones, which lets a narrow box serve as the highlight on the sword's
// blade. The outline is drawn once around the finished shape, so boxes that touch get no line
// between them.
Figure Boxes(std::initializer_list<ColouredBox> boxes, uint16_t outline) {
    Figure f;
    for (const ColouredBox& b : boxes) f.Rect(b.x, b.y, b.w, b.h, b.colour);
    f.Outline(outline);
    return f;
}

Figure Boots() {
    const uint16_t leather = Rgb(10, 6, 2);
    return Boxes({{58, 196, 26, 34, leather}, {86, 196, 26, 34, leather}, {54, 222, 30, 10, leather},
                  {86, 222, 30, 10, leather}},
                 Rgb(3, 2, 1));
}

Figure Hat() {
    Figure f;
    const uint16_t green = Rgb(4, 20, 6);
    f.Ellipse(85, 16, 34, 6, green);
    f.Ellipse(85, 8, 18, 10, green);
    f.Outline(Rgb(1, 8, 2));
    return f;
}

Figure Cloak() {
    Figure f;
    f.Trapezoid(46, 50, 120, 200, 30, 140, Rgb(16, 4, 20));
    f.Outline(Rgb(6, 1, 8));
    return f;
}

Figure Robe() {
    Figure f;
    f.Trapezoid(50, 54, 116, 220, 42, 128, Rgb(20, 20, 22));
    f.Trapezoid(54, 34, 56, 140, 30, 50, Rgb(20, 20, 22));
    f.Trapezoid(54, 114, 136, 140, 120, 140, Rgb(20, 20, 22));
    f.Outline(Rgb(8, 8, 9));
    return f;
}

Figure Sword() {
    return Boxes({{138, 24, 7, 104, Rgb(25, 25, 27)},
                  {140, 24, 3, 104, Rgb(30, 30, 31)},
                  {128, 128, 27, 5, Rgb(20, 16, 4)},
                  {138, 133, 7, 18, Rgb(10, 6, 2)}},
                 Rgb(6, 6, 8));
}

Figure Dagger() {
    return Boxes({{126, 112, 5, 36, Rgb(27, 27, 29)}, {121, 148, 15, 4, Rgb(24, 20, 4)}, {126, 152, 5, 10, Rgb(12, 6, 2)}},
                 Rgb(6, 6, 8));
}

Figure Backpack() {
    return Boxes({{147, 60, 22, 44, Rgb(16, 10, 4)}, {147, 60, 22, 10, Rgb(20, 13, 6)}}, Rgb(5, 3, 1));
}

// A window's sheet: the tint in a double brown frame.
Canvas Sheet(int w, int h, uint16_t tint) {
    Canvas c = FramedPanel(w, h, tint, kBrown);
    c.Border(2, 2, w - 4, h - 4, kBrown);
    return c;
}

// The minimise corner of w x h at x, y: a dark parchment square with a stroke.
void MinimiseCorner(Canvas& c, int x, int y, int w, int h, int strokeSize) {
    c.Panel(x, y, w, h, kDarkParchment, kBrown);
    c.Text("_", x, y - 2, w, w, kInk, strokeSize);
}

// The paperdoll frame: a parchment panel with the figure's niche and the name plate.
Canvas Frame(uint16_t tint, const std::string& title) {
    Canvas c = Sheet(262, 324, tint);
    c.Rect(8, 19, kFigW, kFigH, Rgb(24, 21, 15));
    // The niche covers columns 8 to 177 and rows 19 to 254. Its border lies one pixel outside,
    // where a figure placed at 8, 19 cannot cover it.
    c.Border(7, 18, kFigW + 2, kFigH + 2, Rgb(16, 12, 7));
    c.Panel(36, 260, 184, 40, Rgb(29, 27, 21), kBrown);
    c.Text(title, 180, 4, 80, 14, kInk, 10);
    MinimiseCorner(c, 223, 258, 23, 23, 12);  // 223, 258 - 245, 280
    return c;
}

}  // namespace

void AddPaperdollArt(GumpArtWriter& g) {
    Frame(kParchment, "Paperdoll").Put(g, 2000);
    Frame(kDarkParchment, "Paperdoll").Put(g, 2001);
    // 10 and 11: the size the open-paperdoll packet places the window by.
    Frame(kParchment, "").Put(g, 10);
    Frame(kDarkParchment, "").Put(g, 11);
    Body(false).Put(g, 12);
    Body(true).Put(g, 13);
    {
        Canvas c = FramedPanel(30, 36, Rgb(29, 26, 18), kBrown);
        for (int y = 8; y < 30; y += 5) c.Rect(5, y, 20, 1, kInk);
        c.Put(g, 2002);
    }
    FramedPanel(80, 24, kParchment, kBrown, "Paperdoll", kInk, 11).Put(g, 2030);
    struct Button {
        int art;
        const char* label;
        uint16_t face;
    };
    const Button buttons[] = {{2031, "HELP", Rgb(20, 18, 10)},    {2006, "OPTIONS", Rgb(20, 18, 10)},
                              {2009, "LOG OUT", Rgb(22, 14, 8)},  {2012, "JOURNAL", Rgb(20, 18, 10)},
                              {2015, "SKILLS", Rgb(20, 18, 10)},  {2018, "CHAT", Rgb(20, 18, 10)},
                              {2021, "PEACE", Rgb(12, 22, 12)},   {2024, "WAR", Rgb(28, 6, 4)},
                              {2027, "STATUS", Rgb(20, 18, 10)}};
    for (const Button& b : buttons) {
        // Each button takes three ids in a row, so the bases must stay at least three apart:
        // STATUS uses 2027 to 2029, just below the minimised picture 2030, and HELP follows with
        // 2031 to 2033.
        const int ids[3] = {b.art, b.art + 1, b.art + 2};
        ButtonArt(g, ids, 68, 22, b.face, b.label);
    }
    // The ids run against the loop: the picture with the red mark is 4000 and the plain one 4001.
    for (int unread = 0; unread < 2; ++unread) {
        Canvas c = FramedPanel(24, 20, Rgb(18, 12, 5), kBrown);
        c.Rect(4, 4, 16, 2, kBrown);
        if (unread) c.Rect(16, 10, 5, 5, Rgb(31, 2, 2));
        c.Put(g, unread ? 4000 : 4001);
    }
    // The shirt's animation 0x1E is 30, giving 50030 and, for the female cut, 60030. The other
    // pieces get one picture each. These calls do not loop over kAll, so a new piece in the table
    // also needs its own line here.
    Shirt(false).Put(g, 50000 + equipment::kShirt.animation);
    Shirt(true).Put(g, 60000 + equipment::kShirt.animation);
    Pants().Put(g, 50000 + equipment::kPants.animation);
    Boots().Put(g, 50000 + equipment::kBoots.animation);
    Hat().Put(g, 50000 + equipment::kHat.animation);
    Cloak().Put(g, 50000 + equipment::kCloak.animation);
    Robe().Put(g, 50000 + equipment::kRobe.animation);
    Sword().Put(g, 50000 + equipment::kSword.animation);
    Backpack().Put(g, 50000 + equipment::kBackpack.animation);
    Dagger().Put(g, 50000 + equipment::kDagger.animation);
}

void AddStatusArt(GumpArtWriter& g) {
    {
        Canvas c = Sheet(272, 140, kParchment);
        c.Text("Status", 0, 6, 272, 20, kInk, 13);
        struct Label {
            const char* text;
            int x, y;
        };
        const Label labels[] = {{"Name", 20, 32},  {"Str", 40, 52},  {"Dex", 40, 64},   {"Int", 40, 76},
                                {"Sex", 40, 88},   {"AR", 40, 100},  {"Hits", 124, 52}, {"Mana", 124, 64},
                                {"Stam", 124, 76}, {"Gold", 124, 88}, {"Wt", 124, 100}};
        for (const Label& l : labels) c.Text(l.text, l.x, l.y, 40, 14, kBrown, 10);
        MinimiseCorner(c, 240, 112, 24, 25, 14);
        c.Put(g, 2050);
    }
    // The two kinds differ in where H stands: row 12 on a player's bar, above M and S, but row 38
    // on the others, the row S has for the player.
    auto bar = [&](int id, uint16_t face, bool player) {
        Canvas c = FramedPanel(150, 54, face, kBrown);
        c.Border(1, 1, 148, 52, Rgb(25, 23, 18));
        if (player) {
            c.Text("H", 18, 12, 14, 11, kInk, 9);
            c.Text("M", 18, 25, 14, 11, kInk, 9);
            c.Text("S", 18, 38, 14, 11, kInk, 9);
        } else {
            c.Text("H", 18, 38, 14, 11, kInk, 9);
        }
        c.Put(g, id);
    };
    bar(2051, Rgb(22, 20, 14), true);
    bar(2055, Rgb(24, 8, 6), true);
    bar(2052, Rgb(20, 20, 20), false);  // grey: the notoriety hue tints it
    FramedPanel(109, 11, Rgb(6, 5, 4), Rgb(2, 2, 2)).Put(g, 2053);
    // Each row is an art id followed by red, green and blue. The lighter top stripe adds 3 to
    // every channel, so none may exceed 28: 28 becomes 31, but 29 would wrap to 0.
    const int fills[3][4] = {{2054, 4, 8, 28}, {2056, 4, 26, 6}, {2057, 28, 26, 4}};
    for (const auto& f : fills) {
        Canvas c(109, 11, Rgb(f[1], f[2], f[3]));
        c.Rect(0, 0, 109, 3, Rgb(f[1] + 3, f[2] + 3, f[3] + 3));
        c.Put(g, f[0]);
    }
}

// Item art sits 0x4000 above the graphic, so the shirt 0x1517 is stored at 0x5517. The colours
// repeat those of the worn pictures by hand and must be changed in both places. The sword,
// backpack and dagger get no item art here.
void AddEquipmentArt(IndexedFileWriter& art) {
    auto put = [&](const equipment::Piece& p, int w, int h, uint16_t colour) {
        art.setItem(0x4000 + p.graphic, EncodeRunLengthArt(DrawBox(w, h, colour)));
    };
    put(equipment::kShirt, 22, 18, Rgb(26, 4, 4));
    put(equipment::kPants, 16, 24, Rgb(4, 8, 24));
    put(equipment::kBoots, 18, 14, Rgb(10, 6, 2));
    put(equipment::kHat, 24, 12, Rgb(4, 20, 6));
    put(equipment::kCloak, 24, 26, Rgb(16, 4, 20));
    put(equipment::kRobe, 22, 30, Rgb(20, 20, 22));
}

// The outcome depends on call order, because an empty name is what marks a record as new. A record
// named earlier keeps its name, weight, height and flags and gains only the animation and layer;
// any other is filled in from the table.
void AddEquipmentTiles(TileDataWriter& t) {
    for (const equipment::Piece& p : equipment::kAll) {
        ItemTileRecord& r = t.Item(p.graphic);
        r.animation = p.animation;
        if (!r.name.empty()) {  // described already (the backpack, the sword, the shirt): give it its layer
            r.quality = p.layer;
            continue;
        }
        r.name = p.name;
        r.quality = p.layer;
        r.weight = 5;
        r.height = 1;
        r.flags = 0x400000 | 0x4000;
    }
}

}  // namespace datagen

#include "SkillWindowArt.h"

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kParchment = Rgb(28, 25, 18);
const uint16_t kShadow = Rgb(22, 19, 12);
const uint16_t kRoll = Rgb(20, 14, 7);
const uint16_t kRollDark = Rgb(12, 8, 4);
const uint16_t kInk = Rgb(5, 4, 3);

// A piece of the scroll's sheet: parchment between two darker edges, x0 .. x0 + w.
void Sheet(Canvas& c, int x0, int w, int y, int h) {
    c.Rect(x0, y, w, h, kParchment);
    c.Rect(x0, y, 3, h, kShadow);
    c.Rect(x0 + w - 3, y, 3, h, kShadow);
    c.Rect(x0, y, 1, h, kRollDark);
    c.Rect(x0 + w - 1, y, 1, h, kRollDark);
}

// A wooden roll across the whole width, with a darker rim.
void Roll(Canvas& c, int y, int h) {
    c.Rect(0, y, c.width, h, kRoll);
    c.Border(0, y, c.width, h, kRollDark);
    c.Rect(2, y + h / 2, c.width - 4, 1, Rgb(25, 18, 9));
}

void Picture(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

}  // namespace

void AddSkillWindowArt(GumpArtWriter& g) {
    constexpr int W = 344, sheetX = 20, sheetW = W - 40;
    // 8000: the top of the scroll, a roll over the first part of the sheet.
    {
        Canvas c(W, 60);
        Sheet(c, sheetX, sheetW, 10, 50);
        Roll(c, 0, 14);
        Picture(g, 8000, c);
    }
    // 8001, 8002: the middle of the sheet (two shades, so the stretching shows).
    for (int i = 0; i < 2; ++i) {
        Canvas c(sheetW, 40);
        Sheet(c, 0, sheetW, 0, 40);
        if (i == 1) c.Rect(8, 20, sheetW - 16, 1, Rgb(27, 24, 17));
        Picture(g, 8001 + i, c);
    }
    // 8003: the bottom roll.
    {
        Canvas c(W, 50);
        Sheet(c, sheetX, sheetW, 0, 40);
        Roll(c, 36, 14);
        Picture(g, 8003, c);
    }
    // 2093: the minimise tab on the top roll; 2094, 2095: the resize handle on the bottom one.
    {
        Canvas c(70, 16, kRoll);
        c.Border(0, 0, 70, 16, kRollDark);
        c.Rect(28, 7, 14, 2, kParchment);
        Picture(g, 2093, c);
        for (int s = 0; s < 2; ++s) {
            Canvas r(70, 12, s ? kRollDark : kRoll);
            r.Border(0, 0, 70, 12, kRollDark);
            for (int k = 0; k < 3; ++k) r.Rect(26 + 7 * k, 5, 4, 2, kParchment);
            Picture(g, 2094 + s, r);
        }
    }
    // 2100: the title; 2091: a rule across the sheet; 2102: the footer over the total.
    {
        Canvas t(110, 22, kParchment);
        t.Text("Skills", 0, 0, 110, 22, kInk, 16, "DejaVuSerif-Bold.ttf");
        Picture(g, 2100, t);
        Canvas r(270, 3, kRoll);
        r.Rect(0, 1, 270, 1, kRollDark);
        Picture(g, 2091, r);
        Canvas f(270, 12, kParchment);
        f.Rect(0, 0, 270, 1, kRoll);
        f.Text("Total", 170, 0, 40, 12, kInk, 10);
        Picture(g, 2102, f);
    }
    // 2084, 2085: the scroll arrows; 2088: the thumb.
    {
        Canvas up(14, 14, kParchment), down(14, 14, kParchment), thumb(14, 14, kRoll);
        up.Border(0, 0, 14, 14, kRollDark);
        down.Border(0, 0, 14, 14, kRollDark);
        up.ArrowV(2, 3, 10, 8, -1, kRollDark);
        down.ArrowV(2, 3, 10, 8, 1, kRollDark);
        thumb.Border(0, 0, 14, 14, kRollDark);
        thumb.Rect(3, 6, 8, 2, kParchment);
        Picture(g, 2084, up);
        Picture(g, 2085, down);
        Picture(g, 2088, thumb);
    }
    // 2106: the New Group button.
    {
        Canvas c(96, 20, Rgb(24, 20, 12));
        c.Border(0, 0, 96, 20, kRollDark);
        c.Text("New Group", 0, 0, 96, 20, kInk, 11);
        Picture(g, 2106, c);
    }
    // 2086: an open group (arrow down); 2087: a closed one (arrow right).
    {
        Canvas open(12, 12), closed(12, 12);
        open.ArrowV(1, 3, 10, 7, 1, kRollDark);
        closed.Arrow(3, 1, 7, 10, 1, kRollDark);
        Picture(g, 2086, open);
        Picture(g, 2087, closed);
    }
    // 2101: the dotted rule after a group's name (also the spellbook's page rule).
    {
        Canvas c(6, 3);
        c.Rect(0, 1, 4, 1, kRoll);
        Picture(g, 2101, c);
    }
    // 2103, 2104: the use button, a blue gem, darker when pressed.
    for (int s = 0; s < 2; ++s) {
        Canvas c(12, 12);
        c.Rect(2, 1, 8, 10, kRollDark);
        c.Rect(1, 2, 10, 8, kRollDark);
        c.Rect(3, 2, 6, 8, s ? Rgb(4, 8, 18) : Rgb(8, 14, 28));
        c.Rect(2, 3, 8, 6, s ? Rgb(4, 8, 18) : Rgb(8, 14, 28));
        c.Rect(4, 3, 2, 2, Rgb(26, 28, 31));
        Picture(g, 2103 + s, c);
    }
    // 2436 up (green arrow), 2438 down (red arrow), 2092 locked (a grey padlock).
    {
        Canvas up(12, 14), down(12, 14), lock(12, 14);
        up.ArrowV(0, 1, 12, 12, -1, Rgb(3, 18, 4));
        down.ArrowV(0, 1, 12, 12, 1, Rgb(24, 4, 3));
        lock.Border(3, 1, 6, 7, Rgb(9, 9, 10));
        lock.Rect(1, 6, 10, 8, Rgb(14, 14, 16));
        lock.Rect(5, 8, 2, 3, Rgb(4, 4, 5));
        Picture(g, 2436, up);
        Picture(g, 2438, down);
        Picture(g, 2092, lock);
    }
    // 2105: the minimised window.
    {
        Canvas c(100, 24, kRoll);
        c.Border(0, 0, 100, 24, kRollDark);
        c.Text("Skills", 0, 0, 100, 24, kParchment, 13, "DejaVuSerif-Bold.ttf");
        Picture(g, 2105, c);
    }
    // The EditGroup dialog: 5210 behind its name field, 5052, 5053 its Delete and Cancel buttons.
    {
        Canvas field(160, 20, Rgb(4, 4, 6));
        field.Border(0, 0, 160, 20, Rgb(16, 14, 8));
        Picture(g, 5210, field);
        for (int s = 0; s < 2; ++s) {
            Canvas b(30, 24, s ? Rgb(12, 4, 3) : Rgb(22, 6, 4));
            b.Border(0, 0, 30, 24, kInk);
            b.Text("x", s, s, 30, 24, kParchment, 12);
            Picture(g, 5052 + s, b);
        }
    }
}

}  // namespace datagen

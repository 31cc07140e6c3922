#include "OptionsWindowArt.h"

#include <string>

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kStone = Rgb(9, 9, 11);
const uint16_t kStoneLight = Rgb(14, 14, 17);
const uint16_t kGold = Rgb(27, 22, 8);
const uint16_t kInk = Rgb(2, 2, 3);
const uint16_t kPaper = Rgb(28, 27, 23);
const uint16_t kWhite = Rgb(31, 31, 31);

void Put(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

// A labelled face: normal, pressed (darker) or highlighted (lighter). The labels are light on a
// dark face, so that even the small ones read.
void Face(GumpArtWriter& g, int id, int w, int h, int state, const std::string& label, int size = 11) {
    const uint16_t face = state == 1 ? Rgb(2, 2, 3) : state == 2 ? Rgb(10, 10, 13) : Rgb(4, 4, 6);
    Canvas c(w, h, face);
    c.Border(0, 0, w, h, kGold);
    c.Text(label, 0, 0, w, h, state == 2 ? kWhite : state == 1 ? kGold : kPaper, size);
    Put(g, id, c);
}

// A field's box: a light inset with a dark rim (focused: a gold rim).
void FieldBox(GumpArtWriter& g, int id, int w, int h, bool focused) {
    Canvas c(w, h, kPaper);
    c.Border(0, 0, w, h, focused ? kGold : kInk);
    Put(g, id, c);
}

// 3000-3008: the tooltip's frame, which is also the frame of framed fields, drop-down lists and
// the one-line and alternative-frame HTML boxes (the mail windows' subject and recipient, the
// description editor, the login screens' descriptions): their texts (black, deep teal) need a
// light ground; the synthetic install gives the tooltips dark ink (their outline keeps it bold).
void TooltipFrame(GumpArtWriter& g) {
    const uint16_t fill = Rgb(30, 29, 25), rim = Rgb(12, 9, 5);
    const int sizes[9][2] = {{4, 4}, {245, 4}, {4, 4}, {4, 244}, {240, 240}, {4, 244}, {4, 4}, {245, 4}, {4, 4}};
    for (int i = 0; i < 9; ++i) {
        Canvas c(sizes[i][0], sizes[i][1], fill);
        if (i != 4) {
            const int row = i / 3, col = i % 3;
            if (row == 0) c.Rect(0, 1, c.width, 1, rim);
            if (row == 2) c.Rect(0, 2, c.width, 1, rim);
            if (col == 0) c.Rect(1, 0, 1, c.height, rim);
            if (col == 2) c.Rect(2, 0, 1, c.height, rim);
        }
        Put(g, 3000 + i, c);
    }
}

void Tabs(GumpArtWriter& g) {
    // Tab k: normal and shown art ids, and its label.
    const int normal[10] = {218, 220, 222, 224, 237, 226, 228, 230, 232, 235};
    const int shown[10] = {217, 219, 221, 223, 236, 225, 227, 229, 231, 234};
    const char* labels[10] = {"General", "Sound", "Chat", "Display", "Macros",
                              "Help", "Speech", "Notoriety", "Misc", "Filters"};
    for (int k = 0; k < 10; ++k) {
        for (int s = 0; s < 2; ++s) {
            Canvas c(46, 62, s ? kStoneLight : kStone);
            c.Border(0, 0, 46, 62, s ? kGold : Rgb(14, 12, 6));
            c.Text(std::to_string(k), 0, 4, 46, 22, s ? kWhite : kGold, 14);
            c.Text(labels[k], 0, 30, 46, 24, s ? kWhite : kGold, 8);
            Put(g, s ? shown[k] : normal[k], c);
        }
    }
}

void BottomButtons(GumpArtWriter& g) {
    // {normal, pressed, highlight, label}
    struct B { int n, p, h; const char* label; };
    const B buttons[4] = {{243, 241, 242, "Cancel"}, {239, 240, 238, "Apply"}, {246, 244, 245, "Default"},
                          {249, 248, 247, "Okay"}};
    for (const B& b : buttons) {
        Face(g, b.n, 80, 26, 0, b.label);
        Face(g, b.p, 80, 26, 1, b.label);
        Face(g, b.h, 80, 26, 2, b.label);
    }
}

void Marks(GumpArtWriter& g) {
    // 208 an empty round mark, 209 a chosen one; 212 the colour swatch (its middle transparent).
    for (int on = 0; on < 2; ++on) {
        Canvas c(18, 18, 0);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const int dx = 2 * x - 17, dy = 2 * y - 17, d = dx * dx + dy * dy;
                if (d <= 289) c.pixels[size_t(y) * 18 + x] = d >= 196 ? kGold : (on && d <= 64 ? kWhite : kInk);
            }
        Put(g, 208 + on, c);
    }
    Canvas swatch(24, 18, kGold);
    swatch.Border(1, 1, 22, 16, kInk);
    swatch.Rect(3, 3, 18, 12, 0);
    Put(g, 212, swatch);
}

void Pictures(GumpArtWriter& g) {
    Canvas title(200, 40, kStone);
    title.Border(0, 0, 200, 40, kGold);
    title.Text("Client Configuration", 0, 0, 200, 40, kGold, 13);
    Put(g, 5000, title);
    Canvas mark(40, 40, kStone);
    mark.Border(0, 0, 40, 40, kGold);
    mark.Text("CFG", 0, 0, 40, 40, kGold, 11);
    Put(g, 5001, mark);
    // 202 and 203: the window's side strips; their widths and 555 give the window's width.
    for (int i = 0; i < 2; ++i) {
        Canvas c(42 + i, 480, kStone);
        Put(g, 202 + i, c);
    }
}

void FilterPage(GumpArtWriter& g) {
    // 2431: the profanity list's background, 2430 its row stripe (art - 1); 2433 the ignore
    // list's, 2434 its stripe (art + 1).
    // Both end above the password row at y 242 of the window (lists at y 141).
    Canvas words(160, 96, kPaper);
    words.Border(0, 0, 160, 96, kInk);
    Put(g, 2431, words);
    Canvas wordStripe(160, 96, Rgb(26, 25, 20));
    Put(g, 2430, wordStripe);
    Canvas names(150, 96, kPaper);
    names.Border(0, 0, 150, 96, kInk);
    Put(g, 2433, names);
    Canvas nameStripe(150, 96, Rgb(26, 25, 20));
    Put(g, 2434, nameStripe);
    FieldBox(g, 2440, 160, 26, false);
    Face(g, 2450, 60, 24, 0, "OK");
    Face(g, 2451, 60, 24, 1, "OK");
    Face(g, 2452, 60, 24, 2, "OK");
    Face(g, 2455, 60, 24, 0, "Cancel", 10);
    Face(g, 2454, 60, 24, 1, "Cancel", 10);
    Face(g, 2453, 60, 24, 2, "Cancel", 10);
    // The set-password button is a small key face: its caption is the label beside it.
    Face(g, 2472, 28, 22, 0, "...", 10);
    Face(g, 2473, 28, 22, 1, "...", 10);
    Face(g, 2474, 28, 22, 2, "...", 10);
}

void MacroPage(GumpArtWriter& g) {
    FieldBox(g, 2443, 64, 24, false);
    FieldBox(g, 2444, 64, 24, true);
    FieldBox(g, 2445, 120, 20, false);
    FieldBox(g, 2446, 130, 20, false);
    struct B { int n; const char* label; };
    const B buttons[4] = {{2460, "New"}, {2463, "Delete"}, {2466, "Back"}, {2469, "Next"}};
    for (const B& b : buttons) {
        Face(g, b.n, 50, 22, 0, b.label, 10);
        Face(g, b.n + 1, 50, 22, 1, b.label, 10);
        Face(g, b.n + 2, 50, 22, 2, b.label, 10);
    }
}

void HuePicker(GumpArtWriter& g) {
    // 2310: the picker's panel, 264 x 170: the grid well (34..193, 34..113), the shade track
    // under it and the preview place at the right.
    Canvas c(264, 170, kStone);
    c.Border(0, 0, 264, 170, kGold);
    c.Rect(32, 32, 164, 84, kInk);
    c.Rect(36, 146, 190, 4, kInk);
    c.Text("Pick a hue", 0, 4, 264, 24, kGold, 12);
    Put(g, 2310, c);
    // 2311 and 2312: the close button (normal, pressed) beside the shade slider.
    Face(g, 2311, 44, 22, 0, "OK", 10);
    Face(g, 2312, 44, 22, 1, "OK", 10);
}

}  // namespace

void AddOptionsWindowArt(GumpArtWriter& g) {
    TooltipFrame(g);
    Tabs(g);
    BottomButtons(g);
    Marks(g);
    Pictures(g);
    FilterPage(g);
    MacroPage(g);
    HuePicker(g);
}

}  // namespace datagen

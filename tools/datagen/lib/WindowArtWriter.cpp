/*
 * Draws the window boxes, frames and buttons as 16-bit pictures and hands them to a GumpArtWriter
 * under fixed ids. AddWindowArt is the entry point: it paints the single boxes itself and leaves
 * button sets to ButtonArt and the nine-piece frame to FramePieces. Each picture gets a fresh
 * Canvas of its own size, whose pixels go to setImage.
 */
#include "WindowArtWriter.h"

#include <algorithm>
#include <string>

#include "LoginArtWriter.h"

namespace datagen {
namespace {

// Five bits a channel with red highest and the top bit clear: Rgb(27, 24, 17) is 0x6F11. Values
// above 31 wrap.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kParchment = Rgb(27, 24, 17);
const uint16_t kBrown = Rgb(12, 7, 3);
const uint16_t kText = Rgb(4, 3, 2);

// A nine-piece frame of 10-pixel edges: a dark outer line, a light inner line, a plain centre.
void FramePieces(GumpArtWriter& g, int base, uint16_t fill, uint16_t line) {
    constexpr int e = 10, m = 20;
    for (int i = 0; i < 9; ++i) {
        const int col = i % 3, row = i / 3;
        const int w = col == 1 ? m : e, h = row == 1 ? m : e;
        Canvas c(w, h, fill);
        // Lines go only on sides that face outwards: piece 0 gets top and left, piece 5 only the
        // right, the centre none.
        if (i != 4) {
            if (row == 0) c.Rect(0, 0, w, 3, line);
            if (row == 2) c.Rect(0, h - 3, w, 3, line);
            if (col == 0) c.Rect(0, 0, 3, h, line);
            if (col == 2) c.Rect(w - 3, 0, 3, h, line);
        }
        g.setImage(base + i, w, h, c.pixels);
    }
}

}  // namespace

void ButtonArt(GumpArtWriter& g, const int ids[3], int w, int h, uint16_t face, const std::string& label) {
    // The mask drops bits that the shift moves into the next channel. Red 24 becomes 12 when
    // pressed and 12 + 15 = 27 on hover; 15 + 15 is the most a channel reaches, so nothing carries
    // over.
    const uint16_t faces[3] = {face, uint16_t((face >> 1) & 0x3DEF), uint16_t(((face >> 1) & 0x3DEF) + 0x3DEF)};
    for (int s = 0; s < 3; ++s) {
        if (ids[s] < 0) continue;
        Canvas c(w, h, faces[s]);
        c.Border(0, 0, w, h, kText);
        const int shift = s == 1 ? 1 : 0;
        c.Text(label, shift, shift, w, h, s == 1 ? kParchment : kText, 11);
        g.setImage(ids[s], w, h, c.pixels);
    }
}

void AddWindowArt(GumpArtWriter& g) {
    // 2070: the question box, 160 x 110, its text area at (33, 30)-(148, 63).
    {
        Canvas c(160, 110, kParchment);
        c.Border(0, 0, 160, 110, kBrown);
        c.Border(2, 2, 156, 106, kBrown);
        // Leaves three pixels around the text area on every side.
        c.Rect(30, 27, 122, 40, Rgb(29, 27, 21));
        g.setImage(2070, 160, 110, c.pixels);
    }
    const int no[3] = {2071, 2072, 2073}, yes[3] = {2074, 2075, 2076};
    ButtonArt(g, no, 40, 22, Rgb(24, 8, 6), "No");
    ButtonArt(g, yes, 40, 22, Rgb(8, 20, 8), "Yes");
    // 1150-1152 (busy) and 1153-1155: the waiting box's button, normal, hover, pressed.
    const int busy[3] = {1150, 1152, 1151}, ok[3] = {1153, 1155, 1154};
    // The arrays follow ButtonArt's order of normal, pressed, hover, so 1152 stands before 1151.
    ButtonArt(g, busy, 60, 20, Rgb(20, 18, 10), "Cancel");
    ButtonArt(g, ok, 60, 20, Rgb(20, 18, 10), "OK");
    // 5100: the death menu's frame; 5050, 5051: its two choice buttons.
    FramePieces(g, 5100, Rgb(6, 6, 8), Rgb(20, 4, 4));
    // These buttons have no hover picture.
    const int choice[3] = {5050, 5051, -1};
    ButtonArt(g, choice, 30, 24, Rgb(22, 18, 6), ">");
    // 9: the plain container window, its items in (20, 85)-(124, 196).
    {
        Canvas c(144, 212, Rgb(14, 9, 5));
        c.Border(0, 0, 144, 212, kBrown);
        c.Border(3, 3, 138, 206, Rgb(22, 16, 8));
        // The size is the item area's corners subtracted: 124 - 20 = 104 and 196 - 85 = 111.
        c.Rect(20, 85, 104, 111, Rgb(10, 6, 3));
        c.Text("Bag", 0, 20, 144, 40, kParchment, 16);
        g.setImage(9, 144, 212, c.pixels);
    }
}

}  // namespace datagen

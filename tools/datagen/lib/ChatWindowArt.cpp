/*
 * Draws each button of a small table twice, raised and pressed, and stores the pressed picture
 * under the id after the raised one.
 */
#include "ChatWindowArt.h"

#include "LoginArtWriter.h"

namespace datagen {

namespace {
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kLight = Rgb(20, 22, 27), kDark = Rgb(3, 4, 7), kInk = Rgb(30, 30, 31);
}  // namespace

void AddChatWindowArt(GumpArtWriter& g) {
    struct Button {
        int id, width;
        const char* label;
        uint16_t face;
    } buttons[] = {{2708, 56, "Cancel", Rgb(16, 7, 6)}, {2714, 40, "OK", Rgb(6, 14, 7)}};
    for (const Button& b : buttons)
        for (int pressed = 0; pressed < 2; ++pressed) {
            // Adding packed colours works only while no channel passes 31, or it would carry into
            // its neighbour; the highest here is 16 + 6 = 22.
            const uint16_t face = pressed ? uint16_t(b.face + Rgb(6, 6, 6)) : b.face;
            Canvas c(b.width, 20, face);
            c.Border(0, 0, b.width, 20, pressed ? kDark : kLight);
            c.Text(b.label, pressed, pressed, b.width, 20, kInk, 11);
            g.setImage(b.id + pressed, b.width, 20, c.pixels);
        }
}

}  // namespace datagen

#include "ChatHtmlWindowArt.h"

#include <string>

#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kPanel = Rgb(6, 8, 12);
const uint16_t kRim = Rgb(22, 20, 10);
const uint16_t kInk = Rgb(30, 28, 18);
const uint16_t kWhite = Rgb(31, 31, 31);
const uint16_t kAlert = Rgb(31, 6, 4);

void Put(GumpArtWriter& g, int id, const Canvas& c) { g.setImage(id, c.width, c.height, c.pixels); }

// The frame buttons are small (the dialogs are 150 pixels wide between corners of 44): 24 x 22
// faces, 0 normal, 1 highlighted, 2 pressed, with a short label or a sign.
constexpr int kButtonW = 24, kButtonH = 22;
Canvas Face(int state) {
    const uint16_t face = state == 2 ? Rgb(3, 4, 6) : state == 1 ? Rgb(12, 14, 20) : Rgb(8, 10, 15);
    Canvas c(kButtonW, kButtonH, face);
    c.Border(0, 0, kButtonW, kButtonH, kRim);
    return c;
}
uint16_t Ink(int state) { return state == 1 ? kWhite : kInk; }
void Labelled(GumpArtWriter& g, int id, int state, const std::string& label) {
    Canvas c = Face(state);
    c.Text(label, 0, 0, kButtonW, kButtonH, Ink(state), 8);
    Put(g, id, c);
}
// A tick: OK and Yes.
void Tick(GumpArtWriter& g, int id, int state) {
    Canvas c = Face(state);
    for (int i = 0; i < 4; ++i) c.Rect(6 + i, 10 + i, 2, 2, Ink(state));
    for (int i = 0; i < 8; ++i) c.Rect(10 + i, 13 - i, 2, 2, Ink(state));
    Put(g, id, c);
}
// A cross: Cancel and No.
void Cross(GumpArtWriter& g, int id, int state) {
    Canvas c = Face(state);
    for (int i = 0; i < 10; ++i) {
        c.Rect(7 + i, 6 + i, 2, 2, Ink(state));
        c.Rect(16 - i, 6 + i, 2, 2, Ink(state));
    }
    Put(g, id, c);
}
// A left arrow: Back.
void Back(GumpArtWriter& g, int id, int state) {
    Canvas c = Face(state);
    c.Arrow(6, 5, 12, 12, -1, Ink(state));
    Put(g, id, c);
}

// The envelope of the minimised mail windows; with unread mail it carries a red seal.
void MailIcon(GumpArtWriter& g, int id, bool unread) {
    Canvas c(40, 30, 0);
    c.Rect(2, 4, 36, 24, Rgb(26, 24, 18));
    c.Border(2, 4, 36, 24, kRim);
    for (int i = 0; i < 17; ++i) {
        c.Rect(3 + i, 5 + i * 2 / 3, 1, 1, kRim);
        c.Rect(36 - i, 5 + i * 2 / 3, 1, 1, kRim);
    }
    if (unread) c.Rect(16, 14, 8, 8, kAlert);
    Put(g, id, c);
}

}  // namespace

void AddChatHtmlWindowArt(GumpArtWriter& g) {
    // The minimised chat window: a speech balloon with the word "Chat"; the alert is a red dot
    // drawn over it at its top right.
    Canvas chat(60, 36, 0);
    chat.Rect(2, 2, 56, 26, kPanel);
    chat.Border(2, 2, 56, 26, kRim);
    chat.Rect(10, 28, 8, 6, kPanel);
    chat.Text("Chat", 2, 2, 56, 26, kInk, 12);
    Put(g, 2642, chat);
    Canvas alert(60, 36, 0);
    alert.Rect(48, 0, 10, 10, kAlert);
    alert.Border(48, 0, 10, 10, kWhite);
    Put(g, 2643, alert);

    // The resize grip: three diagonal ridges in a corner.
    Canvas grip(14, 14, kPanel);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i <= 4 + 4 * r && i < 14; ++i) grip.Rect(13 - i, 13 - (4 + 4 * r) + i, 1, 1, kRim);
    Put(g, 2703, grip);

    // Minimise: a bar at the foot of the face.
    for (int s = 0; s < 2; ++s) {
        Canvas c(16, 16, s ? Rgb(3, 4, 6) : Rgb(8, 10, 15));
        c.Border(0, 0, 16, 16, kRim);
        c.Rect(4, 11, 8, 2, s ? kWhite : kInk);
        Put(g, 2710 + s, c);
    }

    MailIcon(g, 4000, true);
    MailIcon(g, 4001, false);

    // The frame buttons: base (normal), base + 1 (highlighted), base + 2 (pressed).
    for (int st = 0; st < 3; ++st) {
        Tick(g, 4023 + st, st);
        Cross(g, 4020 + st, st);
        Back(g, 4014 + st, st);
    }
    const struct {
        int base;
        const char* label;
    } labelled[] = {{4002, "Card"}, {4005, "Fwd"}, {4008, "Adr"}, {4011, "New"},
                    {4017, "Del"},  {4026, "Edit"}, {4029, "Send"}};
    for (const auto& b : labelled)
        for (int st = 0; st < 3; ++st) Labelled(g, b.base + st, st, b.label);
}

}  // namespace datagen

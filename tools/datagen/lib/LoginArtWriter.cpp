#include "LoginArtWriter.h"

#include <algorithm>

#include "FontWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }

const uint16_t kInk = Rgb(31, 30, 24);
const uint16_t kDark = Rgb(3, 3, 5);
const uint16_t kStone = Rgb(7, 8, 10);
const uint16_t kGold = Rgb(26, 21, 8);
// Where the windows' dark teal text (hue 902) stands: a light paper it reads on.
const uint16_t kPaper = Rgb(31, 30, 27);

uint16_t Shade(uint16_t c, int percent) {
    auto ch = [&](int shift) { return std::clamp(((c >> shift) & 31) * percent / 100, 1, 31); };
    return Rgb(ch(10), ch(5), ch(0));
}

// Three states of a labelled button: normal, hover (lighter), pressed (darker, text moved).
void Button3(GumpArtWriter& g, int firstId, int w, int h, uint16_t face, const std::string& label, int textSize = 12,
             const std::string& font = "DejaVuSans-Bold.ttf") {
    const int percent[3] = {100, 125, 70};
    for (int s = 0; s < 3; ++s) {
        Canvas c = FramedPanel(w, h, Shade(face, percent[s]), kDark);
        c.Border(1, 1, w - 2, h - 2, Shade(face, 150));
        c.Text(label, s == 2 ? 1 : 0, s == 2 ? 1 : 0, w, h, kInk, textSize, font);
        c.Put(g, firstId + s);
    }
}

// Three states of an arrow button (dir 1 right, -1 left).
void Arrow3(GumpArtWriter& g, int firstId, int dir, uint16_t colour) {
    const int ids[3] = {firstId, firstId + 1, firstId + 2};
    const int percent[3] = {100, 130, 70};
    for (int s = 0; s < 3; ++s) {
        Canvas c(24, 24);
        c.Arrow(2, 2, 20, 20, dir, kDark);
        c.Arrow(4, 5, 15, 14, dir, Shade(colour, percent[s]));
        g.setImage(ids[s], 24, 24, c.pixels);
    }
}

// A nine-piece frame: e-pixel corners and edges, a 16 x 16 centre. A wide frame's top row may
// have a fill of its own (a title band), from row bandFrom down; above it the body's fill.
void Frame9(GumpArtWriter& g, int base, uint16_t bodyFill, uint16_t edge, int e = 8, int bandFill = -1,
            int bandFrom = 0) {
    const int m = 16;
    const int sizes[9][2] = {{e, e}, {m, e}, {e, e}, {e, m}, {m, m}, {e, m}, {e, e}, {m, e}, {e, e}};
    for (int i = 0; i < 9; ++i) {
        const int w = sizes[i][0], h = sizes[i][1];
        const int col = i % 3, row = i / 3;
        const uint16_t fill = row == 0 && bandFill >= 0 ? uint16_t(bandFill) : bodyFill;
        Canvas c(w, h, i == 4 ? fill : Shade(edge, 80));
        if (row == 0) c.Rect(0, 0, w, 2, edge);
        if (row == 2) c.Rect(0, h - 2, w, 2, edge);
        if (col == 0) c.Rect(0, 0, 2, h, edge);
        if (col == 2) c.Rect(w - 2, 0, 2, h, edge);
        if (i != 4 && e > 8) c.Rect(col == 0 ? 2 : 0, row == 0 ? 2 : 0, w - (col == 2 ? 2 : 0) - (col == 0 ? 2 : 0), h - 2 * (row != 1), fill);
        if (row == 0 && bandFrom > 2) c.Rect(col == 0 ? 2 : 0, 2, w - (col == 2 ? 2 : 0) - (col == 0 ? 2 : 0), bandFrom - 2, bodyFill);
        if (row == 0 && i != 4) c.Rect(0, h - 1, w, 1, kDark);
        g.setImage(base + i, w, h, c.pixels);
    }
}

}  // namespace

Canvas::Canvas(int w, int h, uint16_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

void Canvas::Rect(int x, int y, int w, int h, uint16_t colour) {
    for (int r = std::max(0, y); r < std::min(height, y + h); ++r)
        for (int c = std::max(0, x); c < std::min(width, x + w); ++c) pixels[size_t(r) * width + c] = colour;
}

void Canvas::Border(int x, int y, int w, int h, uint16_t colour) {
    Rect(x, y, w, 1, colour);
    Rect(x, y + h - 1, w, 1, colour);
    Rect(x, y, 1, h, colour);
    Rect(x + w - 1, y, 1, h, colour);
}

void Canvas::Panel(int x, int y, int w, int h, uint16_t fill, uint16_t edge) {
    Rect(x, y, w, h, fill);
    Border(x, y, w, h, edge);
}

void Canvas::Put(GumpArtWriter& g, int id) const { g.setImage(id, width, height, pixels); }

Canvas FramedPanel(int w, int h, uint16_t fill, uint16_t edge, const std::string& label, uint16_t ink, int pixelSize) {
    Canvas c(w, h, fill);
    c.Border(0, 0, w, h, edge);
    if (!label.empty()) c.Text(label, 0, 0, w, h, ink, pixelSize);
    return c;
}

Canvas OpenBook(int w, int h, uint16_t cover, uint16_t coverEdge, Area leftPage, Area rightPage, uint16_t page,
                uint16_t pageEdge, Area spine, uint16_t spineColour) {
    Canvas c = FramedPanel(w, h, cover, coverEdge);
    for (const Area& p : {leftPage, rightPage}) c.Rect(p.x, p.y, p.w, p.h, page);
    c.Rect(spine.x, spine.y, spine.w, spine.h, spineColour);
    for (const Area& p : {leftPage, rightPage}) c.Border(p.x, p.y, p.w, p.h, pageEdge);
    return c;
}

void Canvas::Arrow(int x, int y, int w, int h, int dir, uint16_t colour) {
    for (int r = 0; r < h; ++r) {
        const int half = h / 2;
        const int len = (r <= half ? r : h - 1 - r) * w / std::max(1, half);
        if (dir > 0) Rect(x, y + r, len, 1, colour);
        else Rect(x + w - len, y + r, len, 1, colour);
    }
}

void Canvas::ArrowV(int x, int y, int w, int h, int dir, uint16_t colour) {
    for (int r = 0; r < h; ++r) {
        const int row = dir > 0 ? h - 1 - r : r;
        const int len = std::max(1, row * w / std::max(1, h));
        Rect(x + (w - len) / 2, y + r, len, 1, colour);
    }
}

void Canvas::Text(const std::string& text, int x, int y, int w, int h, uint16_t colour, int pixelSize,
                  const std::string& face) {
    FontStyle style;
    style.file = face;
    style.pixelSize = pixelSize;
    style.greyInk = false;
    style.ink = colour;
    static std::string cachedKey;
    static FontSlot cached;
    const std::string key = face + "/" + std::to_string(pixelSize) + "/" + std::to_string(colour);
    if (key != cachedKey) {
        cached = RenderFont("/usr/share/fonts/truetype/dejavu", style);
        cachedKey = key;
    }
    if (!cached.present) return;
    int total = 0, tallest = 0, deepest = 0;
    for (unsigned char ch : text) {
        if (ch < 32) continue;
        const FontGlyph& gl = cached.glyphs[ch - 32];
        total += gl.width;
        tallest = std::max(tallest, gl.height - gl.descent);
        deepest = std::max(deepest, int(gl.descent));
    }
    int pen = x + (w - total) / 2;
    const int base = y + (h - (tallest + deepest)) / 2 + tallest;
    for (unsigned char ch : text) {
        if (ch < 32) continue;
        const FontGlyph& gl = cached.glyphs[ch - 32];
        const int top = base - (gl.height - gl.descent);
        for (int r = 0; r < gl.height; ++r)
            for (int c = 0; c < gl.width; ++c) {
                const uint16_t p = gl.pixels[size_t(r) * gl.width + c];
                const int px = pen + c, py = top + r;
                if (p && px >= 0 && px < width && py >= 0 && py < height) pixels[size_t(py) * width + px] = p;
            }
        pen += gl.width;
    }
}

void AddLoginArt(GumpArtWriter& g) {
    // 3604: the stone tile behind the main menu.
    {
        Canvas c(32, 32, kStone);
        for (int i = 0; i < 32; i += 8) c.Rect(0, i, 32, 1, Shade(kStone, 70));
        for (int i = 0; i < 32; i += 16) c.Rect(i + ((i / 16) % 2) * 8, 0, 1, 32, Shade(kStone, 70));
        g.setImage(3604, 32, 32, c.pixels);
    }
    // 5500: the title banner, and under it the paper ribbon the new character's name is typed
    // on (the creation screen's name field has no art of its own; its deep teal needs a light
    // ground); 5536: the gold border around the screen.
    {
        Canvas c(640, 96);
        c.Rect(150, 2, 340, 40, Shade(kStone, 60));
        c.Border(150, 2, 340, 40, kGold);
        c.Text("NORVANE ONLINE", 150, 2, 340, 40, kGold, 26, "DejaVuSerif-Bold.ttf");
        c.Rect(246, 63, 218, 32, kPaper);
        c.Border(246, 63, 218, 32, Shade(kGold, 60));
        g.setImage(5500, 640, 96, c.pixels);
        Canvas b(640, 476);
        b.Border(2, 0, 636, 476, kGold);
        b.Border(4, 2, 632, 472, Shade(kGold, 60));
        g.setImage(5536, 640, 476, b.pixels);
    }
    // 1418: the small crest above the panel.
    {
        Canvas c(68, 68);
        for (int r = 0; r < 68; ++r)
            for (int k = 0; k < 68; ++k) {
                const int dx = k - 34, dy = r - 34;
                if (dx * dx + dy * dy <= 33 * 33) c.pixels[size_t(r) * 68 + k] = dx * dx + dy * dy > 29 * 29 ? kGold : Shade(kStone, 130);
            }
        c.Text("N", 0, 0, 68, 68, kGold, 40, "DejaVuSerif-Bold.ttf");
        g.setImage(1418, 68, 68, c.pixels);
    }
    Frame9(g, 5054, Rgb(4, 5, 8), kGold);              // the account panel
    // Character screen, delete question and the waiting boxes: wide edges that hold their text.
    // Their text is hue 902 on paper; the character screen's title stands on the dark band (its
    // last ten rows). The HTML windows draw their dark title higher up, at y 16: on paper.
    Frame9(g, 2600, kPaper, Rgb(20, 15, 8), 44, Rgb(5, 4, 3), 34);
    // The shard list and the HTML boxes of pages and mail: their text (black by default, the
    // list's deep teal) on light paper in a dark wooden rim.
    Frame9(g, 3500, kPaper, Rgb(10, 8, 5));
    Arrow3(g, 5540, 1, Rgb(8, 26, 8));                 // login, play and OK arrows
    Arrow3(g, 5537, -1, Rgb(26, 10, 8));               // back
    // Side buttons (normal, hover, pressed each). The column at x 14 ends before x 57, where
    // the city map begins (the profession and creation frames begin at 80).
    const std::string narrow = "DejaVuSansCondensed-Bold.ttf";
    Button3(g, 5516, 42, 24, Rgb(8, 8, 12), "Service", 10, narrow);
    Button3(g, 5519, 42, 24, Rgb(8, 10, 16), "Account", 10, narrow);
    Button3(g, 5513, 80, 24, Rgb(16, 6, 6), "Quit");
    Button3(g, 5522, 42, 24, Rgb(8, 10, 16), "Register", 9, narrow);
    Button3(g, 5525, 42, 24, Rgb(8, 10, 16), "Support", 10, narrow);
    Button3(g, 5510, 42, 20, Rgb(8, 10, 16), "Movie", 10, narrow);
    Button3(g, 5507, 42, 20, Rgb(8, 10, 16), "Credits", 10, narrow);
    Button3(g, 5533, 90, 26, Rgb(8, 14, 8), "New");
    Button3(g, 5530, 90, 26, Rgb(16, 8, 6), "Delete");
    Button3(g, 5608, 80, 26, Rgb(8, 12, 8), "Next");
    // 1417: the name plate under the shard list; 1140: the character password box with its
    // field (1141-1143) and OK / cancel buttons (1147-1149, 1144-1146).
    {
        FramedPanel(260, 40, Shade(kStone, 80), kGold).Put(g, 1417);
        Canvas box = FramedPanel(400, 240, kPaper, Rgb(20, 15, 8));
        box.Border(2, 2, 396, 236, Rgb(12, 9, 5));
        box.Put(g, 1140);
        const uint16_t fields[3] = {Rgb(31, 31, 29), Rgb(28, 28, 26), Rgb(31, 31, 31)};
        for (int i = 0; i < 3; ++i) FramedPanel(280, 28, fields[i], Rgb(20, 15, 8)).Put(g, 1141 + i);
    }
    {
        const int percent[3] = {100, 70, 125};  // normal, pressed, hover: the box's own order
        for (int s = 0; s < 3; ++s) {
            FramedPanel(72, 26, Shade(Rgb(8, 14, 8), percent[s]), kDark, "OK", kInk).Put(g, 1147 + s);
            FramedPanel(72, 26, Shade(Rgb(16, 8, 6), percent[s]), kDark, "Cancel", kInk).Put(g, 1144 + s);
        }
    }
    // The scroll track: 250/251 up, 252/253 down, 254 thumb, 255 foot, 256 middle, 257 head.
    {
        const uint16_t track = Rgb(6, 7, 9), arrow = Rgb(20, 20, 24);
        for (int s = 0; s < 2; ++s)
            for (int down = 0; down < 2; ++down) {
                Canvas c = FramedPanel(16, 16, s ? Shade(track, 150) : track, kDark);
                c.ArrowV(3, 4, 10, 8, down ? 1 : -1, arrow);
                c.Put(g, 250 + 2 * down + s);
            }
        FramedPanel(14, 14, Rgb(18, 16, 10), kDark).Put(g, 254);
        for (int id : {255, 256, 257}) {
            Canvas piece(16, 16, track);
            piece.Rect(7, 0, 2, 16, Shade(track, 60));
            piece.Put(g, id);
        }
    }
    // The shard list: sort markers 2360-2362 and sort buttons 2363-2371.
    {
        const uint16_t marks[3] = {Rgb(8, 20, 31), Rgb(31, 20, 6), Rgb(8, 28, 10)};
        for (int i = 0; i < 3; ++i) {
            FramedPanel(10, 10, marks[i], kDark).Put(g, 2360 + i);
        }
        const char* labels[3] = {"Time zone", "Load", "Ping"};
        const int percent[3] = {100, 70, 125};  // normal, pressed, hover
        for (int b = 0; b < 3; ++b)
            for (int s = 0; s < 3; ++s) {
                FramedPanel(100, 22, Shade(Rgb(8, 10, 14), percent[s]), marks[b], labels[b], kInk, 11)
                    .Put(g, 2363 + 3 * b + s);
            }
    }
    // The Save Password check box: 210 clear, 211 ticked.
    {
        Canvas on = FramedPanel(18, 18, Rgb(2, 2, 3), kGold);
        FramedPanel(18, 18, Rgb(2, 2, 3), kGold).Put(g, 210);
        on.Rect(4, 4, 10, 10, Rgb(8, 26, 8));
        on.Put(g, 211);
    }
    // The slider: track pieces 213 (left), 214 (middle), 215 (right) and the thumb 216. The
    // track is opaque over its whole height: a press reaches the thumb only where the track
    // under it has pixels.
    {
        const uint16_t groove = Shade(kStone, 70);
        Canvas left(8, 12, groove), middle(30, 12, groove), right(8, 12, groove), thumb(8, 14, kGold);
        left.Rect(2, 5, 6, 2, kInk);
        middle.Rect(0, 5, 30, 2, kInk);
        right.Rect(0, 5, 6, 2, kInk);
        thumb.Border(0, 0, 8, 14, kDark);
        g.setImage(213, 8, 12, left.pixels);
        g.setImage(214, 30, 12, middle.pixels);
        g.setImage(215, 8, 12, right.pixels);
        g.setImage(216, 8, 14, thumb.pixels);
    }
}

}  // namespace datagen

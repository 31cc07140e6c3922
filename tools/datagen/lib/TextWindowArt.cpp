#include "TextWindowArt.h"

#include <string>

#include "ArtWriter.h"
#include "LoginArtWriter.h"

namespace datagen {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
const uint16_t kParchment = Rgb(28, 25, 18);
const uint16_t kParchmentDark = Rgb(24, 21, 14);
const uint16_t kLeather = Rgb(12, 6, 3);
const uint16_t kInk = Rgb(5, 3, 2);
const uint16_t kWood = Rgb(15, 10, 5);
const uint16_t kCork = Rgb(22, 16, 9);

// A labelled button face with a dark edge.
void Button(GumpArtWriter& g, int id, int w, int h, uint16_t face, const std::string& label) {
    FramedPanel(w, h, face, kInk, label, kInk, 11).Put(g, id);
}

void Book(GumpArtWriter& g) {
    // 510: an open book, 410 x 230: leather cover, two parchment pages around the text areas
    // (38-194 and 224-380 across, 32-210 down) and the spine between them.
    OpenBook(410, 230, kLeather, kInk, {28, 18, 177, 200}, {210, 18, 177, 200}, kParchment, kParchmentDark,
             {203, 12, 6, 212}, Rgb(8, 4, 2))
        .Put(g, 510);
    // 511 and 512: the turned-down corners that turn back and forward.
    for (int side = 0; side < 2; ++side) {
        Canvas k(34, 30, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 34; ++x) {
                const bool in = side == 0 ? x + y < 34 : (33 - x) + y < 34;
                if (in) k.pixels[size_t(y) * 34 + x] = kParchmentDark;
            }
        k.Arrow(side == 0 ? 3 : 19, 3, 10, 10, side == 0 ? -1 : 1, kInk);
        k.Put(g, 511 + side);
    }
}

void Scroll(GumpArtWriter& g) {
    // 2080 top roll, 2081 and 2082 the sheet (two shades so the stretching shows), 2083 the
    // bottom roll; 288 wide.
    {
        Canvas c(288, 40, 0);
        c.Rect(0, 6, 288, 28, kWood);
        c.Rect(14, 34, 260, 6, kParchment);
        c.Border(0, 6, 288, 28, kInk);
        c.Put(g, 2080);
    }
    for (int i = 0; i < 2; ++i) {
        Canvas c(260, 40, i == 0 ? kParchment : Rgb(27, 24, 17));
        c.Rect(0, 0, 1, 40, kInk);
        c.Rect(259, 0, 1, 40, kInk);
        c.Put(g, 2081 + i);
    }
    {
        Canvas c(288, 40, 0);
        c.Rect(14, 0, 260, 6, kParchment);
        c.Rect(0, 6, 288, 28, kWood);
        c.Border(0, 6, 288, 28, kInk);
        c.Put(g, 2083);
    }
    // 2090: the journal's title.
    {
        Canvas c(70, 18, kParchment);
        c.Text("Journal", 0, 0, 70, 18, kInk, 13);
        c.Put(g, 2090);
    }
    // 2096 and 2516: the minimised journal and profile, a rolled-up scroll with its name.
    const std::pair<int, const char*> rolled[] = {{2096, "Journal"}, {2516, "Profile"}};
    for (const auto& [id, label] : rolled) {
        FramedPanel(80, 24, kWood, kInk, label, kParchment, 11).Put(g, id);
    }
    // 92-94 and 95-97: the profile's two dividers, left end, middle and right end.
    for (int set = 0; set < 2; ++set) {
        const uint16_t colour = set == 0 ? kWood : Rgb(10, 12, 18);
        const int base = 92 + set * 3;
        Canvas left(8, 12, colour), middle(16, set == 0 ? 4 : 3, colour), right(8, 12, colour);
        left.Border(0, 0, 8, 12, kInk);
        right.Border(0, 0, 8, 12, kInk);
        left.Put(g, base);
        middle.Put(g, base + 1);
        right.Put(g, base + 2);
    }
}

void Board(GumpArtWriter& g) {
    // 2170: the board, 400 x 350: a wooden frame around cork, the list area (109-354 across,
    // 159-324 down) on paper, the post button's spot (21-92, 171-250) and the scroll arrows.
    Canvas c = FramedPanel(400, 350, kWood, kInk);
    c.Rect(10, 10, 380, 330, kCork);
    c.Panel(104, 152, 256, 178, kParchment, kInk);
    c.Panel(21, 171, 72, 80, kParchment, kInk);
    c.Text("Post", 21, 171, 72, 40, kInk, 14);
    c.Text("message", 21, 205, 72, 40, kInk, 11);
    c.ArrowV(358, 144, 14, 12, -1, kInk);
    c.ArrowV(358, 322, 14, 12, 1, kInk);
    c.Rect(362, 158, 6, 160, kWood);
    c.Put(g, 2170);
    // 5411: a message's icon; 5401: the marker's area; 55 a closed thread, 56 an open one.
    {
        Canvas k = FramedPanel(14, 14, kParchmentDark, kInk);
        for (int y = 4; y < 12; y += 3) k.Rect(3, y, 8, 1, kInk);
        k.Put(g, 5411);
    }
    Canvas(16, 16, kParchment).Put(g, 5401);
    for (int open = 0; open < 2; ++open) {
        Canvas k = FramedPanel(16, 16, kParchmentDark, kInk);
        k.Rect(4, 7, 8, 2, kInk);
        if (!open) k.Rect(7, 4, 2, 8, kInk);
        k.Put(g, 55 + open);
    }
    // 2179: the compose window's title; 2180 reply, 2181 remove, 2182 post.
    {
        Canvas t(90, 20, kParchment);
        t.Text("New message", 0, 0, 90, 20, kInk, 12);
        t.Put(g, 2179);
    }
    Button(g, 2180, 60, 22, Rgb(18, 22, 14), "Reply");
    Button(g, 2181, 60, 22, Rgb(24, 12, 10), "Remove");
    Button(g, 2182, 60, 22, Rgb(14, 18, 24), "Post");
}

}  // namespace

void AddTextWindowArt(GumpArtWriter& g) {
    Book(g);
    Scroll(g);
    Board(g);
    // 2435 and 2437: the edit lists' up and down arrows.
    Canvas up(12, 12, kParchment), down(12, 12, kParchment);
    up.ArrowV(1, 2, 10, 8, -1, kInk);
    down.ArrowV(1, 2, 10, 8, 1, kInk);
    up.Put(g, 2435);
    down.Put(g, 2437);
}

void AddTextWindowItemArt(IndexedFileWriter& art) {
    auto item = [&](uint16_t graphic, const Picture& p) { art.setItem(0x4000 + graphic, EncodeRunLengthArt(p)); };
    item(textitems::kBook, DrawBox(16, 12, Rgb5(20, 4, 4)));
    item(textitems::kDiary, DrawBox(16, 12, Rgb5(4, 8, 22)));
    item(textitems::kBoard, DrawBox(34, 40, Rgb5(16, 10, 4)));
}

void AddTextWindowTiles(TileDataWriter& tiles) {
    auto item = [&](uint16_t graphic, const char* name, uint32_t flags, uint8_t height) {
        ItemTileRecord& r = tiles.Item(graphic);
        r.name = name;
        r.flags = flags;
        r.weight = 255;
        r.height = height;
    };
    item(textitems::kBook, "book", 0x4000, 1);
    item(textitems::kDiary, "diary", 0x4000, 1);
    item(textitems::kBoard, "bulletin board", 0x200000, 10);
    item(textitems::kMessage, "message", 0, 0);
}

}  // namespace datagen

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One command of a server-described gump. Elements are owned by their GenericGumpLayout; the
// links are plain pointers into it.
struct GenericGumpElement {
    enum Type { Group = 0, GumpPic, TilePic, ResizePic, Text, Button, CheckBox, Radio, TextEntry, CroppedText };
    GenericGumpElement* parent = nullptr;
    int32_t page = 0;
    int32_t childPage = 1;
    int32_t groupId = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t art = 0;
    int32_t secondArt = 0;
    GenericGumpElement* firstChild = nullptr;
    GenericGumpElement* next = nullptr;
    int32_t type = Group;
    std::u16string text;
    int32_t buttonFlags = 0;
    int32_t replyId = 0;
    int32_t param = 0;
    int32_t state = 0;
    // What a text shows (the line, its cut with "...", an entry's text and "_"), made by the
    // window when first drawn and again after a change; the ink box of a text relative to its pen's start, and how many of its units
    // reach into the element.
    std::u16string shown;
    int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    int32_t shownUnits = 0, penEnd = 0;
    int32_t line = -1;  // the index of the text line a text shows (-1: none)
    bool prepared = false;
};

// The parsed layout text. Every number the server sends is bounded before it is kept, so the
// renderer and the reply never see a size, page or count they cannot hold: an element lies
// within one screen's size of the origin and ends at the screen's right and bottom edges, so
// x + width and y + height never pass the screen.
class GenericGumpLayout {
public:
    static constexpr size_t kMaxCommand = 1023;
    static constexpr int kMaxElements = 2048;
    static constexpr int kMaxPage = 4096;
    static constexpr int kMaxSize = 4096;  // the largest screen side a layout is laid out for
    static constexpr size_t kMaxEntryUnits = 239;
    // A text or cropped text keeps at most this many units of its line: more than the widest
    // screen shows.
    static constexpr size_t kMaxTextUnits = 1024;
    static constexpr int kMaxResizePixels = 959998;

    // Sizes of art and text are asked through these, so the parser runs without a renderer.
    struct Measures {
        void (*gumpArtSize)(int art, int* w, int* h) = nullptr;
        void (*tileArtSize)(int tile, int* w, int* h) = nullptr;
        void (*textSize)(const std::u16string& text, int* w, int* h) = nullptr;
        // The screen the gump is shown on (each side cut to 1 .. kMaxSize).
        int screenWidth = kMaxSize, screenHeight = kMaxSize;
    };

    void Parse(const char* layout, const std::vector<std::u16string>& lines, const Measures& measures);

    GenericGumpElement* first = nullptr;
    bool movable = true, disposable = true, closable = true;
    int dropped = 0;  // commands refused (too long, bad group, out of range, too many)
    std::vector<std::unique_ptr<GenericGumpElement>> storage;

    // Depth first, an element before its children.
    template <class F> static void ForEachPre(GenericGumpElement* e, F&& f) {
        for (; e; e = e->next) {
            f(e);
            ForEachPre(e->firstChild, f);
        }
    }
    // Children's subtrees first, then the element: the order of the reply's lists.
    template <class F> static void ForEachPost(GenericGumpElement* e, F&& f) {
        for (; e; e = e->next) {
            ForEachPost(e->firstChild, f);
            f(e);
        }
    }

private:
    GenericGumpElement* FindGroup(int id);
    void Append(std::unique_ptr<GenericGumpElement> e, int group);
};

// The reply is built in one packet buffer of the connection.
constexpr size_t kMaxReply = 8192;

// The reply 0xB1 in full: serial, type, button, the set switches and the entries (each cut to
// the entry limit), in the post-order of the element tree. Lists that would not fit kMaxReply
// are cut to what does.
std::vector<uint8_t> BuildGenericGumpResponse(uint32_t serial, uint32_t typeId, uint32_t buttonId,
                                              GenericGumpElement* first);

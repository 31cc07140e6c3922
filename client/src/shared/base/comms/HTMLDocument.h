#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The small HTML subset of web pages, mail bodies, mail headers and editable mail fields:
// the parsed document, its layout in lines of 18 pixels, its drawing into 16-bit pixels and
// the hit testing of its links. All text is UTF-16; colours are 15-bit, 0 is the transparent
// pixel, so black text is 1.

// The flag word of a box and of its document.
enum HTMLBoxFlags : int32_t {
    HBF_SINGLE_LINE = 0x1,
    HBF_READ_ONLY = 0x2,
    HBF_NO_SCROLLBAR = 0x4,
    HBF_NO_WRAP = 0x8,
    HBF_ELLIPSIS = 0x10,
    HBF_PLAIN_TEXT = 0x20,
    HBF_NO_LINKS = 0x40,
    HBF_NO_FRAME = 0x80,
    HBF_SHRINK_TO_FIT = 0x100,
    HBF_CLICK_NOTIFIES = 0x200,
    HBF_FIRST_RUN_ONLY = 0x400,
    HBF_FORCE_BOLD = 0x800,
    HBF_FORCE_ITALIC = 0x1000,
    HBF_ALT_FRAME = 0x2000,
};

struct HTMLRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A piece of text drawn in one style.
struct HTMLRun {
    std::u16string text;  // may hold line breaks (0x000A)
    int32_t colour = -1;  // -1: the document's text colour
    int32_t style = 0;    // the word handed to UnicodeSetStyle
    int32_t link = -1;    // anchor index, -1 outside any A
    int32_t indent = 0;   // pixels from the left margin
};

// One A element.
struct HTMLAnchor {
    static constexpr int kMaxRects = 50;
    std::u16string name;
    std::u16string address;
    uint8_t internal = 0;
    uint8_t visited = 0;
    int32_t y = -1;  // document y of the first line a run of it was drawn on, -1 until drawn
    int32_t rectCount = 0;
    HTMLRect rects[kMaxRects];
};

// Style bits.
enum : int32_t {
    HTS_SMALL = 0x2,
    HTS_LARGE = 0x4,
    HTS_ITALIC = 0x8,
    HTS_BOLD = 0x10,
    HTS_UNDERLINE = 0x20,
    HTS_EM = 0x40,
    HTS_STRONG = 0x80,
    HTS_HEADINGS = 0x3F00,
    HTS_RIGHT = 0x4000,
    HTS_CENTRE = 0x8000,
    HTS_ALIGN = 0xC000,
    HTS_LINK = 0x10000,
};

class HTMLDocument {
public:
    static constexpr int kMaxRuns = 2000;
    static constexpr int kMaxAnchors = 500;
    static constexpr int kTitleSize = 256;
    static constexpr int kLineHeight = 18;
    // Opening tags deeper than this are skipped like unknown ones, so deeply nested mail
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    HTMLDocument(const uint16_t* text, int32_t flags);
    void Clear();

    bool AddRun(const uint16_t* first, const uint16_t* last, int32_t style, int32_t colour, int32_t link,
                int32_t indent);

    // Draws into width x height pixels; returns the document's height in pixels (0 when the
    // buffer or the runs are missing, or the Unicode fonts cannot be loaded). The clip is
    // {left, top, right, bottom}, right and bottom exclusive; null for the whole buffer.
    int Render(uint16_t* pixels, int width, int height, const HTMLRect* clip, int scrollY, int caret,
               int selectionEnd, bool fillBackground);
    // The link under a buffer point: -1 none (or an unknown "#" name), 0 or 1 for an address
    // (1 internal), copied into the buffer of 256 units; a "#name" gives that anchor's y.
    int HitTestLink(int x, int y, uint16_t* addressBuffer);
    int IndexAtPoint(int x, int y, const HTMLRect& textRect, int scrollY);
    bool PointOfIndex(int index, int* x, int* y, const HTMLRect& textRect, int scrollY);

    // Runs were changed in place (text, style, colour, link or indent): the next drawing pass
    // lays the document out afresh. Adding runs and Clear say so themselves.
    void Changed() { ++generation_; }

    // Measuring, in the run's style, the previous style restored afterwards.
    bool RunFitsLine(int run, int style, int width);
    int NextCharsWidth(int run, int position);
    // The limit, when positive, lets the sum stop once it reaches the limit.
    int WordWidth(int run, int position, int limit = 0);
    int LineStartX(int run, int position, int width);
    // The advance of a unit in the current Unicode font and style; within one drawing or
    // measuring pass each advance below 256 is asked of the font once.
    int Advance(uint16_t unit);

    int32_t topMargin = 0, rightMargin = 0, bottomMargin = 0, leftMargin = 0;
    int32_t textColour = 1, backgroundColour = 0, linkColour = 0x001F, visitedColour = 0x7C00;
    int32_t runCount = 0, anchorCount = 0;
    int32_t flags = 0;
    uint16_t title[kTitleSize] = {};
    std::vector<HTMLRun> runs;
    std::vector<HTMLAnchor> anchors;

    // Parsing work done (units visited), for tests of very large or deep input.
    long long parseSteps = 0;

    // The two parsing passes over the document's own copy of the text (terminated).
    void ParseHead(std::vector<uint16_t>& text, int32_t* textColourOut, int32_t* backgroundOut, int32_t* linkOut,
                   int32_t* visitedOut);
    size_t ParseElement(size_t position, int32_t style, int32_t colour, int32_t link, int32_t indent,
                        const char* elementName, int depth = 0);

private:
    // A drawing or measuring pass: the outermost one forgets the advances of the last pass, so
    // a change of font between passes is seen.
    struct MeasurePass {
        explicit MeasurePass(HTMLDocument& d);
        ~MeasurePass() { --doc.measureDepth_; }
        HTMLDocument& doc;
    };
    struct AdvanceTable {
        int32_t key;
        int16_t width[256];
    };
    std::vector<AdvanceTable> advanceTables_;

    // What the last drawing pass laid out, and what it depended on.
    struct LineStart {
        int32_t run, position, count, x;
        bool midChar;
    };
    struct LayoutKey {
        uint32_t generation, fontGeneration;
        int32_t left, right, top;
        int32_t margins[4];
        int32_t flags, space, antiAlias, runs, anchors;
        size_t units;
        bool operator==(const LayoutKey& o) const;
    };
    struct AnchorRect {
        int32_t anchor;
        HTMLRect rect;  // top and bottom from the first line
    };
    uint32_t generation_ = 0;
    bool layoutValid_ = false;
    LayoutKey layoutKey_{};
    int32_t layoutHeight_ = 0;
    std::vector<LineStart> lines_;  // the lines after the first
    std::vector<AnchorRect> anchorRects_;
    std::vector<int32_t> anchorLines_;
    int32_t lastKey_ = -1;
    size_t lastTable_ = 0;
    int measureDepth_ = 0;

    int runStyle(int run) const;
    int charAdvance(int run, uint16_t unit);
    bool wrapAllowed() const;
    std::vector<uint16_t> text_;  // the parsing copy, only while constructing
};

// The visited-link history shared with the page window: a ring of 500 addresses.
struct HTMLHistory {
    static constexpr int kSize = 500;
    static inline std::u16string history[kSize];
    static inline int historyCount = 0;
    static inline int historyPos = -1;
    static void Push(const std::u16string& address);
    static void Reset();
};

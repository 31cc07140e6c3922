#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CInputControlGump;

// One page of a book in memory.
struct BookPage {
    static constexpr int kMaxLines = 20;
    static constexpr int kLineChars = 79;  // characters a line holds before its terminator
    int lineCount = 0;
    char lines[kMaxLines][kLineChars + 1] = {};
    int32_t dirty = 0;
};

// The book window: two facing pages of a book object, turned by the page corners; a writable
// and editable book is edited in place with a small word-wrapping editor whose pages go back to
// the server when pages are turned or the window closes. A writable book holds one page store
// per page (made on first use, so a large page count costs nothing until pages are written),
// any other book two buffers for the pages on show.
class CBookGump : public CGump {
public:
    static constexpr int kBaseArt = 510;
    static constexpr int kFont = 4;
    static constexpr int kTextHue = 18;
    static constexpr int kCaretHue = 8;
    static constexpr int kLineWidth = 156;
    static constexpr int kPageHeight = 178;
    static constexpr int kTextTop = 32;
    static constexpr int kLeftX = 38, kRightX = 224;
    static constexpr int kSound = 85;

    CBookGump(int x, int y, int art, CDrawItem* book, const char* title, const char* author, int pages, int writable,
              int editable);
    ~CBookGump() override;

    // The book family's own operations.
    virtual void Redraw();
    virtual void NextPage();
    virtual void PreviousPage();
    virtual void OnClick(int x, int y);
    virtual void OnDoubleClick(int x, int y);

    void Draw(const ClipRect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnChar(int code) override;
    void OnChildChanged(CGump* child) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsBookGump() const override { return true; }

    // A new title and author from the server for the open window.
    void SetHeader(const char* title, const char* author);
    int PlaceCount() const { return int(places.size()); }
    // The store place, made when first asked for; null outside the store.
    BookPage* Place(int index);
    const BookPage* PlaceIfMade(int index) const;
    // The store place of page n on show or in the store, null when it has none.
    BookPage* PageStore(int page);
    int LinesPerPage() const { return linesPerPage; }
    int LineHeight() const { return lineHeight; }
    uint32_t BookSerial() const;

    std::string title;
    std::string author;
    int pageCount = 0;
    int writable = 0;
    int editable = 0;
    int leftPage = 0;
    int headerChanged = 0;
    int caretOnLeft = 0;
    int caretPage = 0;
    int caretLine = 0;
    int caretColumn = 0;
    int closing = 0;
    int redraws = 0;
    int halfRedraws = 0;  // redraws of one page's half of the rows a key changed
    // The spread's art without its text, kept so that typing redraws only the text: taken
    // again when the corners shown or the size change (shared by the books of the same art).
    std::shared_ptr<const std::vector<uint16_t>> artLayer;
    int artLayerKey = -1;
    CInputControlGump* titleField = nullptr;
    CInputControlGump* authorField = nullptr;
    ClickSequence click;
    std::vector<std::unique_ptr<BookPage>> places;
    // The indices of the places made, in order: what goes to the server lies there alone (a
    // writable book may have tens of thousands of pages, few of them written).
    std::set<int> madePlaces;

protected:
    // For the book family's other members (the spellbook): the window of numFrames frames with
    // the book's state, no editor and no page requests.
    CBookGump(int x, int y, CDrawItem* book, int numFrames);

private:
    // Pages and lines of the editor (page numbers from 1).
    std::string LineText(int page, int line);
    void SetLine(int page, int line, const std::string& text);
    int LineCount(int page);
    void InsertLine(int page, int at, const std::string& text);
    void RemoveLine(int page, int at);
    void MarkDirty(int page);
    bool Fits(const std::string& text) const;
    void Rewrap(int page, int line, std::string text);
    static void RemoveLineOnly(BookPage* store);
    void NormalisePage(int page);
    // Editing keys.
    // The caret's page store, with a new empty line under a caret past its last one; false
    // when there is no store or no room for the line.
    bool CaretOnALine(int page);
    void TypeChar(int code);
    void Backspace();
    void SplitLine();
    // Caret moves; the spread follows the caret.
    void ShowCaretPage();
    void CaretTo(int page, int line, int column);
    int CaretLineLimit(int page);

    void Flush();
    void ShowSpread(int newLeft);
    void RequestPage(int page);
    // The art of the spread with the corners of `key` in the picture, and kept.
    std::shared_ptr<const std::vector<uint16_t>> DrawArtLayer(int key);
    void PaintPage(uint16_t* px, int page, int left, const ClipRect& rows);
    // The text, labels, page numbers and caret over the art layer, within the rows of `rows`.
    void PaintText(uint16_t* px, const ClipRect& rows);
    // Redraws only the rows from top to bottom (exclusive) over the kept art layer, in the halves
    // of the spread given (1 the left page's, 2 the right's), from column fromX of that half on: a
    // key changes a line or two, and the rest of the spread stays as it was drawn. A full redraw
    // when the art layer is not the one the spread shows.
    void RedrawRows(int top, int bottom, int halves, int fromX);
    // What a key can change of the drawn spread, as the picture was last painted: the rows to
    // draw again are those where the spread now differs from it.
    struct DrawnState {
        int leftPage = 0, caretPage = 0, caretLine = 0, caretColumn = 0;
        bool caretShown = false;
        int caretX = 0;  // the column the caret is drawn from
        int lineCount[2] = {};
        char lines[2][BookPage::kMaxLines][BookPage::kLineChars + 1] = {};
        // Line i of a side, empty past its last.
        const char* Line(int side, int i) const { return i >= 0 && i < lineCount[side] ? lines[side][i] : ""; }
    };
    DrawnState Drawn();
    void RedrawChanged();
    // The halves of the spread (1 the left, 2 the right, 3 across the parting) the caret of the
    // state lies in; 0 when it is not shown.
    int CaretHalves(const DrawnState& d) const;
    // The column the caret of the state is drawn from.
    int CaretX(const DrawnState& d) const;
    // Whether a page number or label of the spread lies across the parting.
    bool LabelsCrossHalves() const;
    DrawnState drawnState;
    bool OnPreviousCorner(int x, int y) const;
    bool OnNextCorner(int x, int y) const;

    int lineHeight = 1;
    int baseLine = 0;
    // The rows the text font's glyphs reach above and below a baseline.
    int glyphsAbove = 0, glyphsBelow = 0;
    int linesPerPage = 1;
};

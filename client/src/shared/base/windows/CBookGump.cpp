/*
 * Shows a book as spreads of two pages and, when it is both writable and editable, lets the player
 * type in it. The left page number is even, and spread 0 holds the title and author fields beside
 * page 1. Page text is reached through PageStore: a writable book has a slot for each page, a
 * read-only one has two slots that are emptied and requested again at each turn. Keys go through
 * OnChar to the line functions, which move the caret with the text, and RedrawChanged then
 * repaints what differs from the last drawn state. Edits are marked dirty and sent by Flush on a
 * turn or when the window is destroyed.
 */
#include "windows/CBookGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "media/SoundManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "windows/LineBreak.h"
#include "world/CObj.h"

namespace {
constexpr int kLabelHue = 902;
constexpr int kNumberFont = 9;
constexpr int kTextBottom = 210;
constexpr int kAreaWidth = 156;

void playPageSound() { SoundManager::PlaySound(CBookGump::kSound, 0, 0, 0, 0, 0); }

// Liveness is tested before the cast, since dynamic_cast reads the object and a dead one must not
// be touched.
CDynamicObj* DynamicOf(CDrawItem* item) {
    return item && MemoryManager::isLive(item) ? dynamic_cast<CDynamicObj*>(item) : nullptr;
}
}  // namespace

CBookGump::CBookGump(int gx, int gy, int art, CDrawItem* book, const char* titleText, const char* authorText,
                     int pages, int writableFlag, int editableFlag)
    : CGump(gx, gy, nullptr, book, 1, 0, 0), title(titleText ? titleText : ""), author(authorText ? authorText : ""),
      pageCount(std::max(pages, 0)), writable(writableFlag ? 1 : 0), editable(editableFlag ? 1 : 0) {
    name = "book gump";
    artId = art;
    if (CDynamicObj* obj = DynamicOf(book)) obj->windows[0] = this;
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    width = w;
    height = h;
    pitch = w;
    if (frames && w > 0 && h > 0) frames[0].pBMP = CreateBMP(w, h);
    int tw = 0;
    FontManager::CalcInfo(kFont, "Aq", &tw, &lineHeight, &baseLine);
    // At least 1, because the page height and click positions are divided by it.
    lineHeight = std::max(lineHeight, 1);
    FontManager::GetGlyphReach(kFont, &glyphsAbove, &glyphsBelow);
    linesPerPage = std::clamp(kPageHeight / lineHeight, 1, BookPage::kMaxLines);
    // A writable book holds its pages until they are sent, so it needs a slot for each; a
    // read-only one holds just the left and right page on show.
    places.resize(writable ? size_t(pageCount) : 2);
    caretPage = 1;

    // Both flags are needed to edit; either one alone leaves the header fields read-only.
    const int canEdit = writable && editable;
    titleField = new CInputControlGump(38, 62, this, 157, 2 * lineHeight + 8, kInputText, 59, kFont, kTextHue,
                                       canEdit, 0, 0);
    titleField->wrap = 1;
    titleField->SetText(title.c_str());
    titleField->Redraw();
    authorField = new CInputControlGump(38, 156, this, 157, lineHeight + 4, kInputText, 29, kFont, kTextHue, canEdit,
                                        0, 0);
    authorField->SetText(author.c_str());
    authorField->Redraw();
    CGumpManager::AddGump(titleField, this);
    CGumpManager::AddGump(authorField, this);
    Redraw();
    // The opening spread has page 1 on its right side and the title on its left, so one request is
    // enough.
    if (!writable && pageCount >= 1) RequestPage(1);
    playPageSound();
}

CBookGump::CBookGump(int gx, int gy, CDrawItem* book, int numFrames) : CGump(gx, gy, nullptr, book, numFrames, 0, 0) {
    name = "book gump";
}

CBookGump::~CBookGump() {
    // Unsent edits go out here, while the page slots and header fields still exist; without a live
    // book object there is no serial to send them under.
    if (DynamicOf(object)) Flush();
    playPageSound();
}

// Returns 0 when the book is gone, which RequestPage and Flush take as a reason to send nothing.
uint32_t CBookGump::BookSerial() const {
    auto* obj = object && MemoryManager::isLive(object) ? dynamic_cast<CObj*>(object) : nullptr;
    return obj ? obj->serial : 0;
}

// Pages are made on first use and their index noted, so Flush visits the pages made instead of the
// whole book.
BookPage* CBookGump::Place(int index) {
    if (index < 0 || index >= PlaceCount()) return nullptr;
    if (!places[size_t(index)]) {
        places[size_t(index)] = std::make_unique<BookPage>();
        madePlaces.insert(index);
    }
    return places[size_t(index)].get();
}

const BookPage* CBookGump::PlaceIfMade(int index) const {
    return index < 0 || index >= PlaceCount() ? nullptr : places[size_t(index)].get();
}

// Turns a page number into its slot. A writable book uses page - 1. A read-only book counts from
// the spread: with left page 4, page 5 is slot 1 and page 6 has none. Null means the page does not
// exist or is not held, and callers must expect it.
BookPage* CBookGump::PageStore(int page) {
    if (page < 1 || page > pageCount) return nullptr;
    if (writable) return Place(page - 1);
    const int index = page - leftPage;
    return index == 0 || index == 1 ? Place(index) : nullptr;
}

void CBookGump::SetHeader(const char* titleText, const char* authorText) {
    title = titleText ? titleText : "";
    author = authorText ? authorText : "";
    titleField->SetText(title.c_str());
    authorField->SetText(author.c_str());
    titleField->Redraw();
    authorField->Redraw();
    Redraw();
}

// ---------------------------------------------------------------- painting

namespace {
// The clip's rows cut to the band's.
ClipRect InRows(ClipRect clip, const ClipRect& rows) {
    clip.top = std::max(clip.top, rows.top);
    clip.bottom = std::min(clip.bottom, rows.bottom);
    return clip;
}
} // namespace

void CBookGump::PaintPage(uint16_t* px, int page, int left, const ClipRect& rows) {
    BookPage* store = PageStore(page);
    // The page's text area, cut to the picture: the art (from the data files) may be smaller
    // than the pages, and the text is drawn into the picture by row and column.
    const ClipRect area =
        InRows(ClipRect{left, kTextTop, std::min(left + kAreaWidth + 1, width), std::min(kTextBottom + 1, height)}, rows);
    // The page number and caret are cut by rows but not by the text area, since they may lie below
    // or beside it.
    const ClipRect all = InRows(ClipRect{0, 0, width, height}, rows);
    // The lines lie in the page's area: none of them reaches columns outside it.
    const bool inColumns = left < rows.right && left + kAreaWidth + 1 > rows.left;
    if (store && area.top < area.bottom && inColumns)
        for (int i = 0; i < std::min(store->lineCount, BookPage::kMaxLines); ++i) {
            const int base = kTextTop + i * lineHeight + baseLine;
            // A line whose glyphs cannot reach the rows drawn leaves no pixel there.
            if (base + glyphsBelow < area.top || base - glyphsAbove >= area.bottom) continue;
            // Characters wholly left of the columns drawn keep their pixels there.
            FontManager::DrawStringBufLineFrom(left, base, kFont, kTextHue, store->lines[i], px, width, area, rows.left);
        }
    char number[16];
    std::snprintf(number, sizeof number, "%d", page);
    // The number is centred under its page: 14 pixels wide on the left page, it starts at 116 - 7
    // = 109.
    const int centre = left == kLeftX ? 116 : 302;
    const int w = FontManager::GetStringWidthN(kNumberFont, int(std::strlen(number)), number);
    FontManager::DrawStringBufLine(centre - w / 2, 202, kNumberFont, kLabelHue, number, px, width, all);
    if (CGumpManager::focusGump == this && writable && editable && page == caretPage) {
        // A caret one row past the last line gets an empty text here, and so stands at the left
        // edge.
        const std::string line = LineText(page, caretLine);
        const int cx = FontManager::GetStringWidthN(kFont, caretColumn, line.c_str());
        FontManager::DrawStringBufLine(left + cx, kTextTop + caretLine * lineHeight + 4 + baseLine, kFont,
                                       kCaretHue, "_", px, width, all);
    }
}

void CBookGump::PaintText(uint16_t* px, const ClipRect& rows) {
    const ClipRect all = InRows(ClipRect{0, 0, width, height}, rows);
    if (leftPage == 0) {
        FontManager::DrawStringBufLine(78, 32 + baseLine, kFont, kLabelHue, "TITLE", px, width, all);
        FontManager::DrawStringBufLine(88, 132 + baseLine, kFont, kLabelHue, "by", px, width, all);
    } else {
        PaintPage(px, leftPage, kLeftX, rows);
    }
    // With an even page count the last spread has no right page: a book of 20 ends with page 20
    // alone on the left.
    if (leftPage + 1 <= pageCount) PaintPage(px, leftPage + 1, kRightX, rows);
}

namespace {
// Which page corners show: the art layer depends on that alone.
int ArtKey(int leftPage, int pageCount) { return (leftPage >= 1 ? 1 : 0) | (leftPage + 1 < pageCount ? 2 : 0); }

// The spread's art as last drawn for each set of corners, shared by the book windows: every book
// of the same art shows the same picture under its text.
KeptArtPicture& SharedLayer(int key) {
    // One picture for each of the four corner combinations, kept from one call to the next.
    static KeptArtPicture layers[4];
    return layers[key & 3];
}
}  // namespace

// Bit 0 of the key adds the previous corner and bit 1 the next; an art not used is passed as -1.
// Redraw paints its text straight after this call, so the art must also be left in the window's
// own picture.
std::shared_ptr<const std::vector<uint16_t>> CBookGump::DrawArtLayer(int key) {
    const int previous = (key & 1) ? artId + 1 : -1, next = (key & 2) ? artId + 2 : -1;
    return TakeArtPicture(SharedLayer(key), frames[0].pBMP, {}, {artId, previous, next}, [&](BMP* bmp) {
        uint16_t* px = bmp->pixels();
        DrawGumpArt(SpanCopyTransparent, artId, 0, 0, px, width, height);
        if (key & 1) DrawGumpArt(SpanCopyTransparent, artId + 1, 0, 0, px, width, height);
        if (key & 2) {
            int w = 0, h = 0;
            GetGumpArtSize(artId + 2, &w, &h);
            // The next corner's art is narrower than the spread and is set against the right edge.
            DrawGumpArt(SpanCopyTransparent, artId + 2, width - w, 0, px, width, height);
        }
    });
}

void CBookGump::Redraw() {
    ++redraws;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const size_t pixels = size_t(width) * height;
    const int key = ArtKey(leftPage, pageCount);
    // The art is drawn anew when the corners or the picture size no longer match the copy held;
    // otherwise the copy wipes the old text.
    if (key != artLayerKey || !artLayer || artLayer->size() != pixels) {
        artLayer = DrawArtLayer(key);
        artLayerKey = key;
    } else {
        std::copy(artLayer->begin(), artLayer->end(), px);
    }
    PaintText(px, ClipRect{0, 0, width, height});
    // Taken after painting, so RedrawChanged compares against what is really on show.
    drawnState = Drawn();
}

namespace {
// Where the spread is parted into its halves, between the pages' text areas.
constexpr int kParting = 210;
// Gives the halves a span touches as bits, left 1 and right 2, with x1 exclusive: 200 to 220 gives
// 3, 200 to 210 gives 1, 210 to 220 gives 2, and an empty span 0.
int HalvesOf(int x0, int x1) { return x1 <= x0 ? 0 : (x0 < kParting ? 1 : 0) | (x1 > kParting ? 2 : 0); }
int TextHalves(int x, int font, const char* text) {
    return HalvesOf(x, x + FontManager::GetStringWidthN(font, int(std::strlen(text)), text));
}
} // namespace

// Repaints a band of rows, in one half or both, from column fromX on. The bottom row is exclusive.
void CBookGump::RedrawRows(int top, int bottom, int halves, int fromX) {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    const size_t pixels = size_t(width) * height;
    // Without a kept art layer that fits the present spread there is nothing to wipe the band
    // with, so the whole picture is drawn.
    if (!bmp || ArtKey(leftPage, pageCount) != artLayerKey || !artLayer || artLayer->size() != pixels) return Redraw();
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, top, height);
    ++redraws;
    // A picture too narrow to have a right half, or a change in no known half, is treated as
    // touching both.
    if (width <= kParting || halves == 0) halves = 3;
    if (halves != 3) ++halfRedraws;
    const int right = halves & 2 ? width : kParting;
    const int left = std::clamp(fromX, halves & 1 ? 0 : kParting, right);
    uint16_t* px = bmp->pixels();
    for (int y = top; y < bottom; ++y) {
        const size_t from = size_t(y) * width + left;
        // Putting the art back removes the old glyphs; text drawn straight over them would leave
        // both visible.
        std::copy(artLayer->begin() + std::ptrdiff_t(from), artLayer->begin() + std::ptrdiff_t(from + (right - left)),
                  px + from);
    }
    PaintText(px, ClipRect{left, top, right, bottom});
    drawnState = Drawn();
}

int CBookGump::CaretHalves(const DrawnState& d) const {
    // A caret counts for nothing when it is not shown, when its page is not in the spread, or when
    // its side holds no page, as on the left of the title spread.
    const int side = d.caretPage - d.leftPage;
    if (!d.caretShown || (side == 0 && d.leftPage < 1) || (side == 1 && d.caretPage > pageCount) ||
        (side != 0 && side != 1))
        return 0;
    return TextHalves(d.caretX, kFont, "_");
}

int CBookGump::CaretX(const DrawnState& d) const {
    const int side = d.caretPage - d.leftPage == 1 ? 1 : 0;
    // The width comes from the state's own copy of the line, so it belongs to the same moment as
    // the caret column.
    return (side ? kRightX : kLeftX) + FontManager::GetStringWidthN(kFont, d.caretColumn, d.Line(side, d.caretLine));
}

// Measures the labels the way PaintText and PaintPage place them, so a change to their positions
// or fonts there has to be made here too.
bool CBookGump::LabelsCrossHalves() const {
    auto number = [&](int page, int centre) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", page);
        return TextHalves(centre - FontManager::GetStringWidthN(kNumberFont, int(std::strlen(text)), text) / 2,
                          kNumberFont, text) == 3;
    };
    if (leftPage == 0 ? TextHalves(78, kFont, "TITLE") == 3 || TextHalves(88, kFont, "by") == 3 : number(leftPage, 116))
        return true;
    return leftPage + 1 <= pageCount && number(leftPage + 1, 302);
}

CBookGump::DrawnState CBookGump::Drawn() {
    DrawnState d;
    d.leftPage = leftPage;
    d.caretPage = caretPage;
    d.caretLine = caretLine;
    d.caretColumn = caretColumn;
    d.caretShown = CGumpManager::focusGump == this && writable && editable;
    for (int side = 0; side < 2; ++side) {
        const int page = leftPage + side;
        if (page < 1 || page > pageCount) continue;
        const BookPage* store = PageStore(page);
        const int count = store ? std::min(store->lineCount, BookPage::kMaxLines) : 0;
        d.lineCount[side] = count;
        // The text is copied because the page's lines are edited in place; pointers would make the
        // old and new states look alike.
        for (int i = 0; i < count; ++i) std::memcpy(d.lines[side][i], store->lines[i], sizeof d.lines[side][i]);
    }
    // Needs the lines copied above, so it comes last.
    d.caretX = d.caretShown ? CaretX(d) : 0;
    return d;
}

// Only the rows of the lines whose text changed and of the caret's old and new places are drawn
// again; every glyph of a line lies within the font's reach around its baseline.
void CBookGump::RedrawChanged() {
    // This refers to drawnState itself, which the redraw at the end overwrites, so it must not be
    // read after that.
    const DrawnState& before = drawnState;
    const DrawnState now = Drawn();
    // After a turn the two states describe different pages, and comparing them line by line would
    // mean nothing.
    if (now.leftPage != before.leftPage) return Redraw();
    const int above = glyphsAbove, below = glyphsBelow;
    // The band starts out empty, with top below bottom; it stays so if nothing changed, and then
    // nothing is drawn.
    int top = height, bottom = 0, halves = 0;
    // The leftmost column a change reaches in each half: a line changes from its first changed
    // character on (a page's lines lie in its half), a caret over its own width.
    int fromX[2] = {width, width};
    auto addLine = [&](int line, int shift) {
        const int base = kTextTop + line * lineHeight + shift + baseLine;
        top = std::min(top, base - above);
        // One more than the lowest glyph row, as the band's bottom is exclusive.
        bottom = std::max(bottom, base + below + 1);
    };
    for (int side = 0; side < 2; ++side) {
        const int n = std::max(before.lineCount[side], now.lineCount[side]);
        for (int i = 0; i < n; ++i) {
            // A line present in just one state was added or removed, and is redrawn from its first
            // character.
            const bool inBoth = i < before.lineCount[side] && i < now.lineCount[side];
            if (!inBoth || std::strncmp(before.lines[side][i], now.lines[side][i], sizeof now.lines[side][i]) != 0) {
                addLine(i, 0);
                halves |= side ? 2 : 1;
                // Counts the unchanged characters in front: from "hello world" to "hello there" 6
                // are the same, so drawing starts at the width of "hello ".
                int same = 0;
                while (inBoth && same < BookPage::kLineChars && now.lines[side][i][same] &&
                       now.lines[side][i][same] == before.lines[side][i][same])
                    ++same;
                const int x = (side ? kRightX : kLeftX) + FontManager::GetStringWidthN(kFont, same, now.lines[side][i]);
                fromX[side] = std::min(fromX[side], x);
            }
        }
    }
    const bool caretMoved = before.caretShown != now.caretShown || before.caretPage != now.caretPage ||
                            before.caretLine != now.caretLine || before.caretColumn != now.caretColumn;
    // Changed text brings the caret along even if its line and column stayed, since wiping the
    // rows may have wiped the caret too.
    if (caretMoved || top < bottom) {
        // The caret's underscore hangs below its line, and its column follows the line's text.
        if (before.caretShown) addLine(before.caretLine, 4);
        if (now.caretShown) addLine(now.caretLine, 4);
        for (const DrawnState* d : {&before, &now}) {
            // The caret's half is where it lies, not its page's: on a long line it passes the parting.
            const int half = CaretHalves(*d);
            halves |= half;
            if (half == 1 || half == 2) fromX[half - 1] = std::min(fromX[half - 1], d->caretX);
        }
    }
    // A page number or label across the parting is drawn over both halves.
    if (LabelsCrossHalves()) halves = 3;
    // Lines whose glyphs may reach into each other's rows are drawn whole: a character passed
    // over could lie under another line's.
    const bool linesApart = glyphsAbove + glyphsBelow < lineHeight;
    // The left limit holds for a single half. When both halves are drawn, or lines reach into each
    // other, drawing starts at column 0 or at the parting.
    const int from = !linesApart || halves == 3 ? 0 : halves == 1 ? fromX[0] : std::max(fromX[1], kParting);
    if (top < bottom) RedrawRows(top, bottom, halves, from);
}

void CBookGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    CGump::Draw(dirty);
}

// ---------------------------------------------------------------- turning pages

void CBookGump::RequestPage(int page) {
    const uint32_t serial = BookSerial();
    if (!serial || page < 1 || page > pageCount) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildBookPageRequest(packet, serial, uint16_t(page));
    PacketManager::Send(packet);
}

// Sends what changed since the last call: the header first, then the dirty pages. Flags are
// cleared as the packets go out, so a second call with no edits between sends nothing. A slot
// index is one less than its page number.
void CBookGump::Flush() {
    const uint32_t serial = BookSerial();
    if (!writable || !serial) return;
    if (headerChanged) {
        title = titleField->text;
        author = authorField->text;
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildBookHeader(packet, serial, title.c_str(), author.c_str());
        PacketManager::Send(packet);
        headerChanged = 0;
    }
    for (int i : madePlaces) {
        BookPage* page = places[size_t(i)].get();
        if (!page || !page->dirty) continue;
        const char* lines[BookPage::kMaxLines];
        for (int l = 0; l < BookPage::kMaxLines; ++l) lines[l] = page->lines[l];
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildBookPage(packet, serial, uint16_t(i + 1), lines, size_t(page->lineCount));
        PacketManager::Send(packet);
        page->dirty = 0;
    }
}

void CBookGump::ShowSpread(int newLeft) {
    // Rounds down to an even page and keeps it in the book: 5 becomes 4, and a book of 21 pages
    // ends at spread 20 with page 21 on the right.
    newLeft = std::clamp(newLeft & ~1, 0, pageCount & ~1);
    if (newLeft == leftPage) return;
    // Edits are sent before the spread is left.
    Flush();
    leftPage = newLeft;
    titleField->visible = authorField->visible = leftPage == 0 ? 1 : 0;
    if (!writable) {
        // Read-only slots are counted from leftPage, so text left in them would appear under the
        // new page numbers until the replies arrive.
        for (auto& p : places) p.reset();
        madePlaces.clear();
        if (leftPage >= 1) RequestPage(leftPage);
        if (leftPage + 1 <= pageCount) RequestPage(leftPage + 1);
    }
    // The caret stays with the spread on show.
    if (caretPage != leftPage && caretPage != leftPage + 1) {
        // Spread 0 has no left page, so its caret goes to page 1.
        caretPage = leftPage == 0 ? 1 : leftPage;
        caretLine = caretColumn = 0;
    }
    caretOnLeft = caretPage == leftPage;
    playPageSound();
    Redraw();
}

void CBookGump::NextPage() {
    BringToFront(0);
    // In a book of 20 pages spread 18 may still turn, as 19 is below 20; spread 20 may not.
    if (leftPage + 1 >= pageCount) return;
    ShowSpread(leftPage + 2);
}

void CBookGump::PreviousPage() {
    if (leftPage == 0) return;
    ShowSpread(leftPage - 2);
}

// Tests the art's rectangle at the top left, see-through parts included. It also answers yes on
// the title spread, where no such corner is drawn, so the callers check the page themselves.
bool CBookGump::OnPreviousCorner(int px, int py) const {
    int w = 0, h = 0;
    GetGumpArtSize(artId + 1, &w, &h);
    return px >= 0 && py >= 0 && px < w && py < h;
}

bool CBookGump::OnNextCorner(int px, int py) const {
    int w = 0, h = 0;
    GetGumpArtSize(artId + 2, &w, &h);
    return w > 0 && px >= width - w && px < width && py >= 0 && py < h;
}

void CBookGump::OnClick(int px, int py) {
    if (OnPreviousCorner(px, py)) PreviousPage();
    else if (OnNextCorner(px, py)) NextPage();
}

void CBookGump::OnDoubleClick(int px, int py) {
    if (OnPreviousCorner(px, py) && leftPage > 0) ShowSpread(0);
    else if (OnNextCorner(px, py) && leftPage + 1 < pageCount) ShowSpread(pageCount & ~1);
}

// ---------------------------------------------------------------- mouse

void CBookGump::OnLButtonDown(int px, int py) {
    // A header field that has the focus gives it up when the pages are pressed.
    if (CGumpManager::focusGump && (CGumpManager::focusGump == titleField || CGumpManager::focusGump == authorField))
        CGumpManager::KillFocus();
    BringToFront(1);
    click.Press(px, py, CApp::TickCount());
    pressX = px;
    pressY = py;
    // A press above or below the text rows, or in a book that cannot be edited, leaves the caret
    // where it is but can still become a drag or a corner click.
    if (!writable || !editable || py < kTextTop || py > kTextBottom) return;
    int page = 0, left = 0;
    if (px >= kLeftX && px <= kLeftX + kAreaWidth && leftPage >= 1) {
        page = leftPage;
        left = kLeftX;
    } else if (px >= kRightX && px <= kRightX + kAreaWidth && leftPage + 1 <= pageCount) {
        page = leftPage + 1;
        left = kRightX;
    }
    if (!page) return;
    // Focus is taken before the redraw because the caret is painted just for the focused window.
    CGumpManager::SetFocus(this);
    caretPage = page;
    caretOnLeft = page == leftPage;
    caretLine = std::min((py - kTextTop) / lineHeight, CaretLineLimit(page));
    const std::string line = LineText(page, caretLine);
    caretColumn = std::clamp(FontManager::GetCharsThatFit(kFont, line.c_str(), px - left), 0, int(line.size()));
    Redraw();
}

void CBookGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    if (px != click.pressX || py != click.pressY) MoveBy(px - click.pressX, py - click.pressY, 1);
}

void CBookGump::OnMouseTick() {
    // A single click is acted on from the clock, once no second press can follow, so a double
    // click on a corner does not turn one page first.
    if (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()) == ClickSequence::Result::SingleClick)
        OnClick(click.pressX, click.pressY);
}

void CBookGump::OnLButtonUp(int px, int py) {
    const ClickSequence::Result r = click.Release();
    MouseManager::SetCapture(nullptr);
    if (r == ClickSequence::Result::DoubleClick) OnDoubleClick(px, py);
}

void CBookGump::OnRButtonUp(int, int) {
    closing = 1;
    // Capture is dropped first so that the mouse manager does not keep a deleted window. Nothing
    // may touch a member after the delete; the destructor sends unsent edits.
    MouseManager::SetCapture(nullptr);
    delete this;
}

void CBookGump::OnChildChanged(CGump* child) {
    // Just notes the change; the header texts are read from the fields when Flush runs.
    if (child == titleField || child == authorField) headerChanged = 1;
}

// ---------------------------------------------------------------- the page store as lines

std::string CBookGump::LineText(int page, int line) {
    BookPage* p = PageStore(page);
    // A line past the end reads as empty, which lets callers ask about the free row below the
    // text.
    if (!p || line < 0 || line >= p->lineCount) return {};
    return p->lines[line];
}

int CBookGump::LineCount(int page) {
    BookPage* p = PageStore(page);
    return p ? std::clamp(p->lineCount, 0, BookPage::kMaxLines) : 0;
}

void CBookGump::MarkDirty(int page) {
    if (BookPage* p = PageStore(page)) p->dirty = 1;
}

// Overwrites a row and cuts it to kLineChars, but leaves the line count alone: a new row has to
// come from InsertLine first.
void CBookGump::SetLine(int page, int line, const std::string& text) {
    BookPage* p = PageStore(page);
    if (!p || line < 0 || line >= BookPage::kMaxLines) return;
    std::snprintf(p->lines[line], sizeof p->lines[line], "%.*s", BookPage::kLineChars, text.c_str());
    p->dirty = 1;
}

// Inserting a line pushes the following ones down; a full page gives its last line to the
// front of the next page, and the last page's overflowing line is lost.
void CBookGump::InsertLine(int page, int at, const std::string& text) {
    std::string carry = text;
    for (int p = page; p >= 1 && p <= pageCount; ++p, at = 0) {
        BookPage* store = PageStore(p);
        if (!store) return;
        const int count = LineCount(p);
        // Later pages take the carried line at row 0, set in the loop's step.
        at = std::clamp(at, 0, count);
        std::string over;
        const bool full = count >= linesPerPage;
        if (full) over = store->lines[count - 1];
        const int last = full ? count - 1 : count;
        // Runs from the bottom up, so a line is copied before it is overwritten.
        for (int i = last; i > at; --i) std::memcpy(store->lines[i], store->lines[i - 1], sizeof store->lines[i]);
        if (at < linesPerPage) {
            std::snprintf(store->lines[at], sizeof store->lines[at], "%.*s", BookPage::kLineChars, carry.c_str());
        } else {
            // The insert lies past the last row of a full page: the page stays as it is and the
            // new text itself is carried on.
            over = carry;
        }
        store->lineCount = full ? count : count + 1;
        store->dirty = 1;
        // A page that had room has taken the line without giving one up, so the pushing ends here.
        if (!full && at < linesPerPage) return;
        carry = over;
    }
}

// Removing a line pulls the following ones up: the first line of each following page moves to
// the end of the page before it while it fits there.
void CBookGump::RemoveLine(int page, int at) {
    BookPage* store = PageStore(page);
    const int count = LineCount(page);
    if (!store || at < 0 || at >= count) return;
    for (int i = at; i + 1 < count; ++i) std::memcpy(store->lines[i], store->lines[i + 1], sizeof store->lines[i]);
    // Empties the row that fell free, so its old text does not linger behind the count.
    store->lines[count - 1][0] = 0;
    store->lineCount = count - 1;
    store->dirty = 1;
    for (int p = page; p < pageCount; ++p) {
        BookPage* next = PageStore(p + 1);
        BookPage* here = PageStore(p);
        // The chain ends at a page with nothing to give or one with no room to take. Otherwise the
        // page that gave a line is next to be filled from the one after it.
        if (!next || !here || next->lineCount <= 0 || here->lineCount >= linesPerPage) break;
        // Copied out first, because taking the line off the next page overwrites its row.
        const std::string moved = next->lines[0];
        RemoveLineOnly(next);
        std::snprintf(here->lines[here->lineCount], sizeof here->lines[0], "%s", moved.c_str());
        ++here->lineCount;
        here->dirty = next->dirty = 1;
    }
}

// Both limits count: narrow letters can run out of characters before they run out of width.
bool CBookGump::Fits(const std::string& text) const {
    return int(text.size()) <= BookPage::kLineChars &&
           FontManager::GetStringWidthN(kFont, int(text.size()), text.c_str()) <= kLineWidth;
}

// A line wider than the page breaks after its last fitting blank (dropped) or where it
// overflows; the rest goes in front of the next line, a new line on the page, or the first
// line of the next page; on the last page it is cut off. The caret moves with its text.
void CBookGump::Rewrap(int page, int line, std::string s) {
    // The text is passed in as a string and stored once it fits, because SetLine would cut an
    // overlong line. Each pass stores one head and carries the rest down a line.
    int p = page, l = line;
    for (int guard = 0; guard < 100000; ++guard) {
        if (Fits(s)) break;
        // The estimate is lowered until the piece passes Fits, but not below one character, so
        // that each break moves some text on.
        int n = std::min(FontManager::GetCharsThatFit(kFont, s.c_str(), kLineWidth), int(BookPage::kLineChars));
        while (n > 1 && !Fits(s.substr(0, size_t(n)))) --n;
        const auto [head, rest, restStart] = BreakLine(s, n);
        SetLine(p, l, head);
        int tp = p, tl = l + 1;
        std::string target;
        if (l + 1 < LineCount(p)) {
            target = rest + LineText(p, l + 1);
        } else if (LineCount(p) < linesPerPage) {
            // An empty line is made first, since SetLine does not raise the count; the next pass
            // fills it.
            InsertLine(p, l + 1, "");
            target = rest;
        } else if (p < pageCount) {
            tp = p + 1;
            tl = 0;
            if (LineCount(tp) == 0) InsertLine(tp, 0, "");
            target = rest + LineText(tp, 0);
        } else {
            // The overflow is lost, so a caret that stood in it is drawn back to the end of what
            // remains.
            if (caretPage == p && caretLine == l) caretColumn = std::min(caretColumn, int(head.size()));
            return;  // past the last page: lost
        }
        // The rest goes in front of this line's text, so a caret already here shifts right. This
        // must come before the next test, which may bring the caret here and would otherwise have
        // it shifted twice.
        if (caretPage == tp && caretLine == tl) caretColumn += int(rest.size());
        if (caretPage == p && caretLine == l && caretColumn > int(head.size())) {
            caretPage = tp;
            caretLine = tl;
            // If the head keeps 9 characters and the rest starts at 10, a caret at 12 lands in
            // column 2 of the next line.
            caretColumn = std::max(0, caretColumn - restStart);
        }
        p = tp;
        l = tl;
        s = target;
    }
    SetLine(p, l, s);
}

// A page whose single line is empty counts as having no lines.
void CBookGump::NormalisePage(int page) {
    BookPage* p = PageStore(page);
    if (p && p->lineCount == 1 && p->lines[0][0] == 0) p->lineCount = 0;
}

int CBookGump::CaretLineLimit(int page) {
    const int count = LineCount(page);
    if (count == 1 && LineText(page, 0).empty()) return 0;
    // The caret may stand one row below the last line if the page has room: with 3 lines that is
    // row 3, the fourth. A full page stops at its last line.
    int limit = count;
    if ((limit + 1) * lineHeight > kPageHeight || limit >= BookPage::kMaxLines) limit = count - 1;
    return std::max(limit, 0);
}

// Takes the first line off one page without refilling it from the next; RemoveLine does the
// refilling and marks the page dirty.
void CBookGump::RemoveLineOnly(BookPage* store) {
    const int count = std::clamp(store->lineCount, 0, BookPage::kMaxLines);
    for (int i = 0; i + 1 < count; ++i) std::memcpy(store->lines[i], store->lines[i + 1], sizeof store->lines[i]);
    if (count > 0) store->lines[count - 1][0] = 0;
    store->lineCount = std::max(count - 1, 0);
}

// ---------------------------------------------------------------- editing

void CBookGump::ShowCaretPage() {
    caretPage = std::clamp(caretPage, 1, std::max(pageCount, 1));
    // Page 7 brings up spread 6. The turn also sends pending edits and redraws.
    if (caretPage != leftPage && caretPage != leftPage + 1) ShowSpread(caretPage & ~1);
    caretOnLeft = caretPage == leftPage;
}

void CBookGump::CaretTo(int page, int line, int column) {
    caretPage = page;
    caretLine = std::max(line, 0);
    // The column is cut to the line's length, so callers pass 1 << 20 to mean the line's end.
    caretColumn = std::clamp(column, 0, int(LineText(page, caretLine).size()));
    ShowCaretPage();
}

// Typing and splitting need a real line under the caret. A caret in the free row gets an empty
// line at the page's end; false means the page is full or not held, and the key is dropped.
bool CBookGump::CaretOnALine(int page) {
    if (!PageStore(page)) return false;
    if (caretLine >= LineCount(page)) {
        if (LineCount(page) >= linesPerPage) return false;
        InsertLine(page, LineCount(page), "");
        caretLine = LineCount(page) - 1;
        caretColumn = 0;
    }
    return true;
}

void CBookGump::TypeChar(int code) {
    // Codes for which the font has no character are dropped, and so are control keys with no case
    // in OnChar.
    if (code < 32 || code > 255 || !FontManager::CharExists(kFont, code)) return;
    const int page = caretPage;
    if (!CaretOnALine(page)) return;
    std::string s = LineText(page, caretLine);
    caretColumn = std::clamp(caretColumn, 0, int(s.size()));
    s.insert(size_t(caretColumn), 1, char(code));
    // Moved before the rewrap, so that if the line breaks, the caret follows the character just
    // typed.
    ++caretColumn;
    MarkDirty(page);
    Rewrap(page, caretLine, s);
}

void CBookGump::Backspace() {
    const int page = caretPage;
    if (caretColumn > 0 && caretLine < LineCount(page)) {
        std::string s = LineText(page, caretLine);
        caretColumn = std::min(caretColumn, int(s.size()));
        s.erase(size_t(caretColumn - 1), 1);
        --caretColumn;
        // A shortened line still fits, so no rewrap is needed; text is not pulled up from the next
        // line.
        SetLine(page, caretLine, s);
        NormalisePage(page);
        return;
    }
    int prevPage = page, prevLine = caretLine - 1;
    if (prevLine < 0) {
        // Nothing comes before the first line of page 1.
        if (page <= 1) return;
        prevPage = page - 1;
        prevLine = LineCount(prevPage) - 1;
    }
    if (caretLine >= LineCount(page)) {  // past the last line: only the caret moves back
        CaretTo(prevPage, std::max(prevLine, 0), 1 << 20);
        return;
    }
    if (prevLine < 0) {
        // The page before is empty and needs a line for the text to be joined to.
        InsertLine(prevPage, 0, "");
        prevLine = 0;
    }
    const std::string before = LineText(prevPage, prevLine);
    const std::string joined = before + LineText(page, caretLine);
    // Taken out before the joined text is wrapped, since wrapping may insert lines and shift the
    // index. The line joined to lies earlier and keeps its place.
    RemoveLine(page, caretLine);
    caretPage = prevPage;
    caretLine = prevLine;
    // The caret stands at the seam: joining "abc" and "def" puts it at column 3.
    caretColumn = int(before.size());
    MarkDirty(prevPage);
    Rewrap(prevPage, prevLine, joined);
    NormalisePage(page);
    NormalisePage(prevPage);
}

void CBookGump::SplitLine() {
    const int page = caretPage;
    if (!CaretOnALine(page)) return;
    const std::string s = LineText(page, caretLine);
    const int col = std::clamp(caretColumn, 0, int(s.size()));
    SetLine(page, caretLine, s.substr(0, size_t(col)));
    // Splitting "goodbye" at column 4 leaves "good" and inserts "bye". On the last row of a full
    // page the tail goes to the front of the next page, and the caret follows it below.
    InsertLine(page, caretLine + 1, s.substr(size_t(col)));
    if (caretLine + 1 < linesPerPage) {
        ++caretLine;
        caretColumn = 0;
    } else if (page < pageCount) {
        caretPage = page + 1;
        caretLine = caretColumn = 0;
    } else {
        caretColumn = col;  // the last line of the last page
    }
}

void CBookGump::OnChar(int code) {
    if (!writable || !editable || CGumpManager::focusGump != this) return;
    const int page = caretPage;
    const int count = LineCount(page);
    const int len = int(LineText(page, caretLine).size());
    switch (code) {
    case 8: Backspace(); break;
    case 13: SplitLine(); break;
    case 0xE02E: {  // Delete: Right, then Backspace (only when the caret moved)
        const int p = caretPage, l = caretLine, c = caretColumn;
        // The nested call redraws as well, so the caret's step and the erasing are painted one
        // after the other.
        OnChar(0xE027);
        if (p != caretPage || l != caretLine || c != caretColumn) Backspace();
        break;
    }
    case 0xE025:  // Left
        if (caretColumn > 0) --caretColumn;
        else if (caretLine > 0) CaretTo(page, caretLine - 1, 1 << 20);
        else if (page > 1) CaretTo(page - 1, std::max(LineCount(page - 1) - 1, 0), 1 << 20);
        break;
    case 0xE027:  // Right
        // Stops at the end of the page's last line, without entering the free row or the next
        // page.
        if (caretColumn < len) ++caretColumn;
        else if (caretLine + 1 < count && caretLine + 1 <= CaretLineLimit(page)) CaretTo(page, caretLine + 1, 0);
        break;
    case 0xE026:  // Up
        if (caretLine > 0) CaretTo(page, caretLine - 1, caretColumn);
        else if (page == leftPage + 1 && leftPage >= 1) CaretTo(leftPage, CaretLineLimit(leftPage), caretColumn);
        break;
    case 0xE028:  // Down
        if (caretLine + 1 < count && caretLine + 1 <= CaretLineLimit(page)) CaretTo(page, caretLine + 1, caretColumn);
        else if (page == leftPage && leftPage + 1 <= pageCount) CaretTo(leftPage + 1, 0, caretColumn);
        break;
    case 0xE024: caretColumn = 0; break;     // Home
    case 0xE023: caretColumn = len; break;   // End
    case 0xE021:                             // Page Up
        // The first press goes to the top of the page, and a further one to the top of the page
        // before, turning the spread if needed.
        if (caretLine != 0) CaretTo(page, 0, caretColumn);
        else if (page == leftPage + 1 && leftPage >= 1) CaretTo(leftPage, 0, caretColumn);
        else if (page == leftPage && leftPage >= 2) CaretTo(leftPage - 1, 0, caretColumn);
        break;
    case 0xE022: {  // Page Down
        // An empty page gives row 0 instead of -1.
        const int last = std::max(count - 1, 0);
        if (caretLine != last) CaretTo(page, last, caretColumn);
        else if (page == leftPage && leftPage + 1 <= pageCount) CaretTo(leftPage + 1, 0, caretColumn);
        else if (page == leftPage + 1 && leftPage + 2 <= pageCount) CaretTo(leftPage + 2, 0, caretColumn);
        break;
    }
    default: TypeChar(code); break;
    }
    // If handling the key destroyed the window, no member may be touched from here on.
    if (!MemoryManager::isLive(this)) return;
    ShowCaretPage();
    // If the caret turned the spread, that already redrew it and stored the new state, so this
    // finds nothing left to paint.
    RedrawChanged();
}

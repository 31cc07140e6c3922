/*
 * Shows one HTML document in a scrollable box and lets its first run be edited. SetRect sizes the
 * buffer and the text area, SetText makes the document, and Redraw paints frame, text and
 * highlight into the buffer, which Draw copies to the screen. The mouse and keyboard handlers
 * change caret, selectionEnd or scrollPos, which share one coordinate system with the document
 * through textRect. Calls to the owner can delete the box, so handlers ask alive before they use
 * its members again.
 */
#include "comms/HTMLBox.h"

#include <algorithm>

#include "comms/ChatScrollBar.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/HardwareProfile.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {

constexpr uint16_t kLF = 0x0A;
constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
// The scroll bar's strip is as wide as its arrows.
constexpr int kArrowArt = 252;

bool validGump(const CGump* g) {
    return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

} // namespace

HTMLBox::HTMLBox(CGump* ownerGump, int boxId, int32_t flagWord, int tabFocus)
    : ChatControl(0, 0, ownerGump, nullptr, 1, 1, 1), id(boxId), tabMovesFocus(tabFocus), flags(flagWord) {
    name = "HTMLBox";
    const int base = (flags & (HBF_SINGLE_LINE | HBF_ALT_FRAME)) ? 3000 : 3500;
    // The nine pieces are consecutive art numbers, row by row from the top left: with base 3000
    // the left edge is 3003 and the centre 3004.
    for (int i = 0; i < 9; ++i) frameArt[i] = base + i;
    // A 1 x 1 buffer stands in until SetRect, so a SetText that comes first still has pixels to
    // draw into.
    if (frames) frames[0].pBMP = CreateBMP(1, 1);
    if (!(flags & HBF_NO_SCROLLBAR)) scrollBar = new ChatScrollBar(this);
    CGumpManager::AddGump(this, ownerGump);
}

HTMLBox::~HTMLBox() {
    if (document) {
        document->Clear();
        delete document;
        document = nullptr;
    }
}

bool HTMLBox::alive(const HTMLBox* box) {
    const void* p = box;
    return p && MemoryManager::isLive(p) && validGump(box);
}

int HTMLBox::TextLength() const {
    return (document && document->runCount > 0) ? int(document->runs[0].text.size()) : 0;
}

std::u16string HTMLBox::EditableText() const {
    return (document && document->runCount > 0) ? document->runs[0].text : std::u16string();
}

void HTMLBox::SetRect(int nx, int ny, int w, int h) {
    x = normalX = nx;
    y = normalY = ny;
    width = std::max(w, 1);
    height = std::max(h, 1);
    // Rounds the width up to a multiple of 8: 101 becomes 104, and 104 stays.
    pitch = (width + 7) & ~7;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        frames[0].pBMP = CreateBMP(width, height);
    }
    // Redraw knows an outdated frame only by its pixel count, so without this a change from 200 x
    // 50 to 100 x 100 would keep the old picture.
    framePixels_.clear();
    if (flags & HBF_NO_FRAME) {
        textRect = HTMLRect{0, 0, width, height};
    } else {
        const int left = GumpArtWidth(frameArt[3]), top = GumpArtHeight(frameArt[1]);
        // The left and top piece sizes serve for the right and bottom margins as well. With a
        // width of 200, a left piece of 10 and arrows 15 wide, the text runs from 10 to 175 once
        // the scroll bar strip is taken off.
        textRect = HTMLRect{left, top, width - left, height - top};
    }
    if (!(flags & HBF_NO_SCROLLBAR)) textRect.right -= GumpArtWidth(kArrowArt);
    if (validGump(scrollBar) && textRect.bottom > textRect.top) scrollBar->Place(width - scrollBar->width, 0, height);
    Redraw();
}

void HTMLBox::SetText(const uint16_t* text) {
    if (document) {
        document->Clear();
        delete document;
    }
    document = new HTMLDocument(text, flags);
    // Only a starting value: Redraw works out the real range from the document height when the box
    // has a buffer.
    scrollRange = 100;
    scrollPos = 0;
    updateThumb();
    Redraw();
}

void HTMLBox::paintFrame(BMP* bmp) {
    const int frameWidth = width - ((flags & HBF_NO_SCROLLBAR) ? 0 : GumpArtWidth(kArrowArt));
    if (frameWidth <= 0) return;
    int w[9], h[9];
    for (int i = 0; i < 9; ++i) GetGumpArtSize(frameArt[i], &w[i], &h[i]);
    uint16_t* px = bmp->pixels();
    const int bw = bmp->width, bh = bmp->height;
    auto put = [&](int piece, int at, int row, const ClipRect& clip) {
        DrawGumpArtClipped(SpanCopy, frameArt[piece], clip, at, row, px, bw, bh);
    };
    // A row of pieces: the left one, the middle one repeated, the right one.
    auto band = [&](int l, int m, int r, int row, int rowBottom) {
        const ClipRect all{0, row, frameWidth, rowBottom};
        put(l, 0, row, all);
        // The repeats are cut where the right piece begins. In a width of 100 with sides of 10 and
        // a middle of 30, they start at 10, 40 and 70, and the last one ends at 90.
        const ClipRect middle{w[l], row, std::max(w[l], frameWidth - w[r]), rowBottom};
        // A middle piece of width 0 would never move the loop forward; the height check for the
        // centre rows below has the same reason.
        if (w[m] > 0)
            for (int at = w[l]; at < middle.right; at += w[m]) put(m, at, row, middle);
        put(r, frameWidth - w[r], row, all);
    };
    // Rows of the left, centre and right pieces fill from under the top edge to the bottom edge.
    const int bottomTop = height - h[6];
    band(0, 1, 2, 0, height);
    if (h[3] > 0)
        for (int row = h[1]; row < bottomTop; row += h[3]) band(3, 4, 5, row, bottomTop);
    band(6, 7, 8, bottomTop, height);
}

void HTMLBox::Redraw() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    if (!(flags & HBF_NO_FRAME)) {
        // The frame is painted once for a size and copied under every redraw.
        const size_t count = bmp->pixelCount();
        if (framePixels_.size() != count) {
            std::fill(bmp->pixels(), bmp->pixels() + count, uint16_t(0));
            paintFrame(bmp);
            framePixels_.assign(bmp->pixels(), bmp->pixels() + count);
        } else {
            std::copy(framePixels_.begin(), framePixels_.end(), bmp->pixels());
        }
    }
    int docHeight = 0;
    if (document)
        docHeight = document->Render(bmp->pixels(), bmp->width, bmp->height, &textRect, scrollPos, caret, selectionEnd,
                                     (flags & HBF_NO_FRAME) != 0);
    // The range is the part of the document that does not fit: 500 pixels of text in an area of
    // 300 give 200. A text that fits gives 1, so the scroll bar is not handed a range of zero.
    scrollRange = docHeight - (textRect.bottom - textRect.top);
    if (scrollRange <= 0) scrollRange = 1;
    updateThumb();
    if (highlighted) {
        // The mask keeps the inversion to the bits in use, 16 for 565 and 15 otherwise. A pixel
        // that would become 0, such as full white, is set to 1 instead, so the highlight leaves no
        // zero pixels.
        const uint16_t mask = CApp::use565 ? 0xFFFF : 0x7FFF;
        const int l = std::max(textRect.left, 0), r = std::min(textRect.right, int(bmp->width));
        for (int row = std::max(textRect.top, 0); row < std::min(textRect.bottom, int(bmp->height)); ++row) {
            uint16_t* p = bmp->pixels() + size_t(row) * bmp->width;
            for (int c = l; c < r; ++c) {
                const uint16_t q = uint16_t(~p[c] & mask);
                p[c] = q ? q : 1;
            }
        }
    }
}

void HTMLBox::updateThumb() {
    if (validGump(scrollBar)) scrollBar->SetPosition(scrollPos, scrollRange);
}

bool HTMLBox::scrollTo(int position) {
    const int p = std::clamp(position, 0, std::max(scrollRange, 0));
    if (p == scrollPos) return false;
    scrollPos = p;
    return true;
}

void HTMLBox::OnScrollTrack(int position, int range, ChatControl*) {
    if (range <= 0 || scrollRange <= 0) return;
    // Scales the bar's position from its own range to that of the box: 50 of 100 with a
    // scrollRange of 640 gives 320. The product is taken in 64 bits so that it cannot overflow an
    // int.
    scrollPos = std::clamp(int((long long)position * scrollRange / range), 0, scrollRange);
    updateThumb();
    Redraw();
}

int HTMLBox::OnScrollStep(int down, ChatControl*) {
    // At either end scrollTo reports no change, and the redraw is saved.
    if (scrollTo(scrollPos + (down ? kLineHeight : -kLineHeight))) {
        updateThumb();
        Redraw();
    }
    return 0;
}

bool HTMLBox::pointOf(int index, int* px, int* py) {
    return document && document->PointOfIndex(index, px, py, textRect, scrollPos);
}

int HTMLBox::indexAt(int px, int py) { return document ? document->IndexAtPoint(px, py, textRect, scrollPos) : -1; }

void HTMLBox::ScrollCaretIntoView() { revealCaret(false); }

void HTMLBox::revealCaret(bool redrawn) {
    int px = 0, py = 0;
    bool moved = false;
    if (pointOf(selectionEnd, &px, &py) && document) {
        // py already includes the present scroll position, so only the overhang is added or taken
        // off. A line whose foot and margin end 12 pixels below the text area scrolls by 12; one
        // starting 5 above the top margin scrolls back by 5.
        int position = scrollPos;
        const int top = textRect.top + document->topMargin;
        if (py < top)
            position -= top - py;
        else if (py + kLineHeight + document->bottomMargin > textRect.bottom)
            position += py + kLineHeight + document->bottomMargin - textRect.bottom;
        moved = scrollTo(position);
    }
    // After an edit the box has just been drawn: it is drawn again only when it scrolled.
    if (redrawn && !moved) return;
    updateThumb();
    Redraw();
}

void HTMLBox::DeleteSelection(bool copy) {
    if (!document || document->runCount <= 0) return;
    const int length = TextLength();
    // Both ends must lie between 0 and the length. A value of -1 means that there is no caret, and
    // SetText keeps old values that can lie beyond a shorter text.
    if (caret == selectionEnd || caret < 0 || selectionEnd < 0 || caret > length || selectionEnd > length) return;
    const int lo = std::min(caret, selectionEnd), hi = std::max(caret, selectionEnd);
    // Both ends move to the start of the selection, which stays valid in the shortened text.
    // Removing 2 to 5 from "abcdef" leaves "abf" with the caret at 2.
    caret = selectionEnd = lo;
    std::u16string& t = document->runs[0].text;
    if (copy) clipboard = t.substr(size_t(lo), size_t(hi - lo));
    t.erase(size_t(lo), size_t(hi - lo));
    // Each edit of the run's text is followed by Changed and only then by a redraw, so the
    // document is told of the new text before it renders.
    document->Changed();
    Redraw();
    revealCaret(true);
}

void HTMLBox::DeleteAtCaret() {
    if (!editable() || !document || document->runCount <= 0 || caret < 0 || caret >= TextLength()) return;
    document->runs[0].text.erase(size_t(caret), 1);
    document->Changed();
    Redraw();
    revealCaret(true);
}

void HTMLBox::InsertText(const uint16_t* text) {
    if (!editable() || !document || document->runCount <= 0 || caret < 0 || !text) return;
    const int length = TextLength();
    // The limits look at the length before the insertion: a single line of 100 units still takes
    // text, one of 101 does not.
    if (((flags & HBF_SINGLE_LINE) && length > kSingleLineLimit) || length > kTextLimit) return;
    // The caret can lie beyond the end after SetText, and a string insert at such a place would
    // throw.
    if (caret > length) caret = length;
    const std::u16string inserted(reinterpret_cast<const char16_t*>(text));
    document->runs[0].text.insert(size_t(caret), inserted);
    document->Changed();
    caret += int(inserted.size());
    // Moving by the same amount keeps an empty selection empty; otherwise the next typed character
    // would replace the text just inserted.
    if (selectionEnd >= 0) selectionEnd += int(inserted.size());
    Redraw();
    revealCaret(true);
}

void HTMLBox::replaceSelection(const std::u16string& text) {
    if (!editable() || caret < 0) return;
    // The deletion leaves the caret at the start of the old selection, which is where InsertText
    // then writes. Without a selection it does nothing, and the text goes in at the caret.
    DeleteSelection(false);
    InsertText(text);
}

void HTMLBox::moved() {
    Redraw();
    revealCaret(true);
}

bool HTMLBox::inText(int px, int py) const {
    return px >= textRect.left && px < textRect.right && py >= textRect.top && py < textRect.bottom;
}

bool HTMLBox::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void HTMLBox::DrawBuffer(const CGump* g, const BMP* bmp, const ClipRect& dirty) {
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : backBufferBits;
    if (!back || !bmp) return;
    ClipRect r = g->ScreenRect();
    ClipRect clip{std::max({r.left, dirty.left, 0}), std::max({r.top, dirty.top, 0}),
                  std::min({r.right, dirty.right, screenWidth}), std::min({r.bottom, dirty.bottom, screenHeight})};
    // The bitmap can be smaller than the gump's rectangle, so the copy is cut to it too and does
    // not read past its rows.
    clip.right = std::min(clip.right, r.left + int(bmp->width));
    clip.bottom = std::min(clip.bottom, r.top + int(bmp->height));
    if (clip.right > clip.left && clip.bottom > clip.top) {
        // The source skips what was cut off at the left and top: for a gump at x = -20 the copy
        // starts 20 pixels into each row.
        const uint16_t* src = bmp->pixels() + size_t(clip.top - r.top) * bmp->width + (clip.left - r.left);
        uint16_t* dst = back + size_t(clip.top) * screenWidth + clip.left;
        CopyPixelRows(clip.bottom - clip.top, clip.right - clip.left, dst, src, screenWidth, bmp->width);
    }
}

void HTMLBox::Draw(const ClipRect& dirty) {
    // The buffer goes to the screen, then the children on top.
    if (!visible) return;
    DrawBuffer(this, frames ? frames[0].pBMP : nullptr, dirty);
    // Drawing from the last child to the first leaves the first on top. An invalid child ends the
    // loop, as its prev cannot be followed.
    for (CGump* c = lastChild; c; c = c->prev) {
        if (!validGump(c)) break;
        c->Draw(dirty);
    }
}

void HTMLBox::clearPlaceholder() {
    if (!clearOnFirstClick || !document || document->runCount <= 0) return;
    // The flag drops at the first use, so later clicks keep what was typed. An owner that clears
    // it beforehand, as EditDescriptionGump does, keeps its text.
    clearOnFirstClick = 0;
    document->runs[0].text.clear();
    document->Changed();
}

void HTMLBox::takeFocus() {
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(this);
}

void HTMLBox::OnLButtonDown(int px, int py) {
    // The box keeps the mouse until the release, so a drag selects and the release reaches it.
    if (editable() && inText(px, py)) {
        // The placeholder goes first, so that the index is taken from the text that remains.
        clearPlaceholder();
        const int index = indexAt(px, py);
        if (index >= 0) caret = selectionEnd = index;
        Redraw();
        takeFocus();
    }
    if ((flags & HBF_CLICK_NOTIFIES) && inText(px, py) && validGump(parent)) {
        // The click reaches the owner as a button press with this box's id. The owner's handler
        // may delete the box, hence the check after it.
        parent->pressedButtonId = id;
        parent->DispatchButtonPress();
        if (!alive(this)) return;
    }
    if (validGump(parent) && parent->IsChatFamilyGump()) {
        PassLButtonDown(px, py);
        // The owner takes the mouse for its own drag; the box takes it back, or the release
        // would never reach it and no link in a window could be followed. The release is passed
        // on to the owner, which ends its drag then.
        if (alive(this) && MouseManager::pCapture == parent) MouseManager::SetCapture(this);
    }
}

void HTMLBox::OnDrag(int px, int py) {
    // A box that does not select passes the drag on: pressed on it, its window still moves.
    if (!editable()) {
        if (validGump(parent) && parent->IsChatFamilyGump()) PassDrag(px, py);
        return;
    }
    if (!inText(px, py)) return;
    clearPlaceholder();
    const int index = indexAt(px, py);
    // The caret stays where the press put it and only selectionEnd follows the mouse. A drag to
    // the left leaves selectionEnd below caret, which DeleteSelection sorts out.
    if (index >= 0 && caret >= 0) selectionEnd = index;
    Redraw();
    if (CGumpManager::focusGump != this) takeFocus();
}

void HTMLBox::openLink(int result, const uint16_t* address) {
    // Result 1 goes to the messenger in 16-bit units. The browser takes 8-bit characters, so for
    // other results one unit above 0xFF gives up the whole address instead of opening a shortened
    // one.
    if (result == 1) {
        SendMessengerCommand(1, address);
        return;
    }
    std::string narrow;
    for (const uint16_t* p = address; *p; ++p) {
        if (*p > 0xFF) {
            NVReport::message("HTMLBox: a link address with characters beyond 8 bits is not opened\n");
            return;
        }
        narrow.push_back(char(*p));
    }
    LeaveFullScreenMode();
    (openWebPage ? openWebPage : OpenWebPage)(narrow.c_str());
}

void HTMLBox::OnLButtonUp(int px, int py) {
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
    if (linksOpen() && document) {
        uint16_t address[HTMLDocument::kTitleSize] = {};
        const int result = document->HitTestLink(px, py, address);
        // A result of 0 or more with an address is a link to open; without an address it is a
        // scroll position in this document. A negative result opens nothing.
        if (result >= 0 && address[0]) {
            caret = selectionEnd = -1;
            Redraw();
            openLink(result, address);
            if (!alive(this)) return;
        } else if (result >= 0) {
            scrollPos = std::clamp(result, 0, std::max(scrollRange, 0));
            updateThumb();
            Redraw();
        } else {
            Redraw();  // a visited colour shows at once
        }
    }
    if (validGump(parent) && parent->IsChatFamilyGump()) PassLButtonUp(px, py);
}

void HTMLBox::OnRButtonUp(int px, int py) { PassRButtonUp(px, py); }

void HTMLBox::OnMouseTick() { PassMouseTick(); }

void HTMLBox::OnChar(int code) {
    // Escape comes before the editable check, so it gives up the focus in a read-only box too.
    if (code == kEscape) {
        CGumpManager::KillFocus();
        caret = selectionEnd = -1;
        Redraw();
        return;
    }
    if (!editable() || !document || document->runCount <= 0) return;
    const bool shift = shiftKeyDown && !ctrlKeyDown && !altKeyDown;
    const int length = TextLength();
    const bool single = (flags & HBF_SINGLE_LINE) != 0;
    switch (code) {
    case kKeyLeft:
        // With shift only selectionEnd moves and the selection changes size. Without it both ends
        // move and the size is kept: caret 5 and selectionEnd 8 become 4 and 7.
        if (shift) {
            if (selectionEnd > 0) --selectionEnd;
        } else if (caret > 0) {
            // The selection moves with the caret, its end kept inside the text.
            --caret;
            selectionEnd = std::clamp(selectionEnd - 1, 0, length);
        } else {
            selectionEnd = 0;
        }
        moved();
        return;
    case kKeyRight:
        if (shift) {
            if (selectionEnd < length) ++selectionEnd;
        } else if (caret < length) {
            ++caret;
            selectionEnd = std::clamp(selectionEnd + 1, 0, length);
        } else {
            // At the end of the text the caret cannot move, and the key drops the selection
            // instead.
            selectionEnd = caret;
        }
        moved();
        return;
    case kKeyUp:
    case kKeyDown: {
        if (single) return;
        const int from = shift ? selectionEnd : caret;
        int px = 0, py = 0;
        int index = -1;
        // The move goes through pixels: the point of the index is shifted by one line and turned
        // back into an index, so the horizontal place is kept rather than the count of characters.
        if (pointOf(from, &px, &py)) index = indexAt(px, py + (code == kKeyDown ? kLineHeight : -kLineHeight));
        // When no index inside the text is found, the caret stays, and without shift the selection
        // is dropped.
        if (index >= 0 && index < length) {
            if (!shift) caret = index;
            selectionEnd = index;
        } else if (!shift) {
            selectionEnd = caret;
        }
        moved();
        return;
    }
    // Home and End go to the ends of the whole text, not of the line, and leave a missing caret at
    // -1.
    case kKeyHome:
        if (shift) {
            if (selectionEnd >= 0) selectionEnd = 0;
        } else if (caret >= 0) {
            caret = selectionEnd = 0;
        }
        moved();
        return;
    case kKeyEnd:
        if (shift) {
            if (selectionEnd >= 0) selectionEnd = length;
        } else if (caret >= 0) {
            caret = selectionEnd = length;
        }
        moved();
        return;
    case kKeyInsert:
        if (shift) {
            // The selection is removed even when the clipboard is empty.
            DeleteSelection(false);
            if (!clipboard.empty()) InsertText(clipboard);
        }
        return;
    case kKeyDelete:
        // Shift with Delete cuts a selection to the clipboard. Without a selection one unit goes
        // and the clipboard keeps its content.
        if (caret == selectionEnd)
            DeleteAtCaret();
        else
            DeleteSelection(shift);
        return;
    case kBackspace:
        if (caret != selectionEnd && caret >= 0 && selectionEnd >= 0) {
            DeleteSelection(false);
        } else if (caret > 0) {
            // Stepping back first lets DeleteAtCaret remove the unit before the old place: in
            // "abc" with the caret at 3 both ends become 2 and the c goes.
            selectionEnd = --caret;
            DeleteAtCaret();
        }
        return;
    case kTab:
        if (tabMovesFocus) {
            if (validGump(parent)) parent->OnTab();
        } else {
            replaceSelection(u"    ");
        }
        return;
    case kEnter:
        if (!single) replaceSelection(std::u16string(1, char16_t(kLF)));
        return;
    default:
        // The range is checked before the cast, which would otherwise cut a code such as 0x10041
        // to 0x0041, the letter A.
        if (code >= 0 && code <= 0xFFFF && UnicodeCharExists(uint16_t(code)))
            replaceSelection(std::u16string(1, char16_t(code)));
        return;
    }
}

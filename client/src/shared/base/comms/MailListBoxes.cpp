/*
 * Lays out and draws the message list and the address list of the mail windows. Each list keeps a
 * pixel buffer for the frame and titles, and makes child row gumps just for the entries in view; a
 * row in turn holds HTML boxes as its cells. A click goes from the row to its list, which changes
 * the selection and redraws, and that deletes and rebuilds the rows. The messages and addresses
 * are shared data read under messengerLock. Scroll positions are kept on whole rows.
 */
#include "comms/MailListBoxes.h"

#include <algorithm>

#include "comms/ChatScrollBar.h"
#include "comms/HTMLBox.h"
#include "comms/HTMLGump.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "net/CGMSSock.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kRow = MailListBase::kRowHeight;
constexpr int kArrowArt = 252;
constexpr int kEscape = 27;
// Single line, read-only, no scroll bar, ellipsis, plain text, no frame, shrunk to fit; unread
// mail adds forced italics.
constexpr int32_t kReadCell = 0x1B7, kUnreadCell = 0x11B7;
constexpr int kOpenMessage = 49;
constexpr uint16_t kNoLinkColour = 0x3C00;  // dark red
// The list's status and column titles: a grey that still reads on the paper (the lighter
// 0x3DEF reads at 3.9:1 there).
constexpr uint16_t kGrey = 0x294A;
constexpr uint16_t kInk = 1;

// Asks the memory manager before reading the magic value, so that a pointer to a deleted gump is
// not followed.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

std::u16string Decimal(int v) {
    std::u16string s;
    for (char c : std::to_string(v)) s.push_back(char16_t(c));
    return s;
}

const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

// Messages with a recipient name belong together by that name, whoever sent them; without one, the
// sender decides.
bool SameGroup(const MessengerMessage& a, const MessengerMessage& b) {
    if (a.toName != b.toName) return false;
    return !a.toName.empty() || a.fromName == b.fromName;
}

// Text at a place of the buffer, in a style and colour, cut to the clip.
void Write(uint16_t* px, int pitch, const std::u16string& text, int x, int y, uint16_t colour, int style,
           const ClipRect& clip) {
    if (!px || text.empty()) return;
    UnicodeSetStyle(style);
    UnicodeDrawString(px, pitch, U(text), x, y, colour, clip);
    UnicodeRestoreStyle();
}
} // namespace

// ---------------------------------------------------------------- the layout

std::vector<MessageListSlot> MessageListSlots(const std::vector<MessengerMessage>& messages, int selectionStart) {
    // Groups are runs of neighbours, so the same name further down starts another heading. With
    // messages A, A, B and selectionStart 1 the slots are heading A (2), message 0, message 1 and
    // heading B (1). A selectionStart of -1 opens no group.
    std::vector<MessageListSlot> slots;
    for (size_t first = 0; first < messages.size();) {
        size_t end = first + 1;
        while (end < messages.size() && SameGroup(messages[first], messages[end])) ++end;
        MessageListSlot h;
        h.heading = true;
        h.index = int(first);
        h.count = int(end - first);
        h.read = messages[first].read;
        // The lowest read value wins, so one unread message makes the whole heading unread.
        for (size_t i = first; i < end; ++i) h.read = std::min(h.read, messages[i].read);
        h.expanded = selectionStart >= int(first) && selectionStart < int(end);
        slots.push_back(h);
        if (h.expanded)
            for (size_t i = first; i < end; ++i) {
                MessageListSlot m;
                m.index = int(i);
                m.read = messages[i].read;
                slots.push_back(m);
            }
        first = end;
    }
    return slots;
}

std::u16string MessageGroupHeading(int count, const MessengerMessage& first) {
    const bool one = count < 2;
    if (!first.toName.empty()) return Decimal(count) + (one ? u" Message for " : u" Messages for ") + first.toName;
    return Decimal(count) + (one ? u" Message from " : u" Messages from ") + first.fromName;
}

// The rows that do not fit, in pixels, rounded up to whole rows: ten rows in an area seven and a
// half rows high give a range of three. When all fit, the result is 1 rather than 0, because
// OnScrollTrack ignores a range of 0.
int MailListScrollRange(int rows, int textTop, int textBottom, int extra) {
    int range = rows * kRow + textTop - textBottom + extra;
    if (range <= 0) return 1;
    return (range + kRow - 1) / kRow * kRow;
}

int MailListScrollTo(int position, int range) {
    const int p = std::clamp(position, 0, std::max(range, 0));
    // Rounded down to a row boundary, so the first row in view is not cut at the top.
    return p / kRow * kRow;
}

// Returns true when the click asks to open the message: a plain click on the one that is already
// the whole selection. With shift the range grows: from 2-4 a click on 6 gives 2-6, while a click
// on 1 gives 1-2, since the old start becomes the end. Shift without a selection, or with an index
// out of range, changes nothing.
bool MessageRowClick(int* start, int* end, int index, int count, bool shiftOnly) {
    if (!shiftOnly) {
        if (*start == index && *end == index) return true;
        *start = *end = index;
        return false;
    }
    if (*start >= 0 && index >= 0 && index < count) {
        if (index < *start) {
            *end = *start;
            *start = index;
        } else {
            *end = index;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the lists' common part

MailListBase::MailListBase(CGump* owner) : ChatControl(0, 0, owner, nullptr, 1, 1, 1) {
    name = "mail list";
    for (int i = 0; i < 9; ++i) frameArt[i] = kFrameArt + i;
    // A one-pixel buffer stands in until Place makes one of the real size.
    if (frames) frames[0].pBMP = CreateBMP(1, 1);
    scrollBar = new ChatScrollBar(this);
    CGumpManager::AddGump(this, owner);
}

// Drops the pointers without deleting the rows, which are also children of this gump.
MailListBase::~MailListBase() { rows_.clear(); }

uint16_t* MailListBase::Pixels() {
    BMP* b = frames ? frames[0].pBMP : nullptr;
    return b ? b->pixels() : nullptr;
}

void MailListBase::Resize(int w, int h, int) { Place(w, h); }

// Sets the size, replaces the buffer and works out the text area between the frame and the scroll
// bar. The new buffer has no frame or text yet, so the SetRect methods call Redraw afterwards.
void MailListBase::Place(int w, int h) {
    width = std::max(w, 1);
    height = std::max(h, 1);
    normalX = x;
    normalY = y;
    pitch = width;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        frames[0].pBMP = CreateBMP(width, height);
    }
    const int left = GumpArtWidth(frameArt[3]), top = GumpArtHeight(frameArt[1]);
    textRect = HTMLRect{left, top, width - GumpArtWidth(kArrowArt) - left, height - top};
    // With no height left for text, the bar keeps its former place.
    if (Live(scrollBar) && textRect.bottom > textRect.top) scrollBar->Place(width - scrollBar->width, 0, height);
}

void MailListBase::PaintFrame() {
    BMP* b = frames ? frames[0].pBMP : nullptr;
    if (!b) return;
    // Titles and status lines are written straight into this buffer, so it is cleared before each
    // repaint or old text would show through.
    std::fill(b->pixels(), b->pixels() + b->pixelCount(), uint16_t(0));
    const int frameWidth = width - GumpArtWidth(kArrowArt);
    if (frameWidth > 0) DrawResizePicAt(0, 0, frameWidth, height, kFrameArt, b);
    // The paper colour is read from the first pixel of the text area, after the frame is drawn.
    // The cells use it as their background, which is why PaintFrame comes before BuildRows. A zero
    // pixel leaves the former colour.
    if (textRect.left >= 0 && textRect.top >= 0 && textRect.left < int(b->width) && textRect.top < int(b->height))
        if (const uint16_t p = b->pixels()[size_t(textRect.top) * b->width + textRect.left]) ground = p;
}

void MailListBase::DeleteRows() {
    // Each row is checked first, since it may already have been deleted by other means.
    for (CGump* r : rows_)
        if (Live(r)) delete r;
    rows_.clear();
}

void MailListBase::UpdateThumb() {
    if (Live(scrollBar)) scrollBar->SetPosition(scrollPos, scrollRange);
}

void MailListBase::Draw(const ClipRect& dirty) {
    if (!visible) return;
    HTMLBox::DrawBuffer(this, frames ? frames[0].pBMP : nullptr, dirty);
    for (CGump* c = lastChild; c; c = c->prev) {
        // The walk ends at a dead child, because its link to the previous one can no longer be
        // read.
        if (!Live(c)) break;
        c->Draw(dirty);
    }
}

// The whole rectangle takes the mouse, whatever is painted at the point.
bool MailListBase::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void MailListBase::OnLButtonDown(int px, int py) {
    if (ChatParent()) PassLButtonDown(px, py);
}
void MailListBase::OnLButtonUp(int px, int py) {
    if (ChatParent()) PassLButtonUp(px, py);
}
void MailListBase::OnDrag(int px, int py) {
    if (ChatParent()) PassDrag(px, py);
}

void MailListBase::OnChar(int code) {
    if (code == kEscape) CGumpManager::KillFocus();
}

void MailListBase::OnScrollTrack(int position, int range, ChatControl*) {
    if (range <= 0 || scrollRange <= 0) return;
    // Converts from the bar's scale to pixels of the list: 50 of 200 with a scroll range of 400
    // gives 100, then rounded down to a row. The product is taken in 64 bits so that it cannot
    // overflow.
    scrollPos = MailListScrollTo(int(int64_t(position) * scrollRange / range), scrollRange);
    UpdateThumb();
    Redraw();
}

int MailListBase::OnScrollStep(int down, ChatControl*) {
    const int p = MailListScrollTo(scrollPos + (down ? kRow : -kRow), scrollRange);
    // At either end the position stays the same, and the costly rebuild of the rows is spared.
    if (p != scrollPos) {
        scrollPos = p;
        UpdateThumb();
        Redraw();
    }
    return 0;
}

// ---------------------------------------------------------------- the message list

MessageListBox::MessageListBox(CGump* owner, int) : MailListBase(owner) { name = "MessageListBox"; }

// A negative column position asks for the default: From at the left edge, Date far enough from the
// right edge for a sample date, and Subject halfway between. With a text area from 10 to 410 and a
// date width of 60, Date is at 350 and Subject at (10 + 410 - 60) / 2 = 180.
void MessageListBox::SetRect(int nx, int ny, int w, int h, int from, int subject, int date) {
    x = nx;
    y = ny;
    Place(w, h);
    UnicodeSetStyle(2);
    const int d = UnicodeGetStringWidth(U(u"12/30/99    "));
    UnicodeRestoreStyle();
    fromX = from >= 0 ? from : textRect.left;
    dateX = date >= 0 ? date : textRect.right - d;
    subjectX = subject >= 0 ? subject : (textRect.left + textRect.right - d) / 2;
    // In a very narrow list the defaults can fall below zero; small positive values replace them.
    if (subjectX < 0) subjectX = 1;
    if (dateX < 0) dateX = 2;
    Redraw();
}

// Repaints the list for the messenger's state: 0, 1 and 3 show a status line, and other values
// show the messages or say that there are none.
void MessageListBox::Redraw() {
    PaintFrame();
    // A closed connection overrides whatever state was last recorded.
    if (!pGMSSock || !pGMSSock->IsOpen()) messengerState = 0;
    uint16_t* px = Pixels();
    const ClipRect clip{textRect.left, textRect.top, textRect.right, textRect.bottom};
    const int ty = textRect.top;
    bool any = false;
    {
        // The lock is held just for this test; BuildRows takes it again and reads the messages
        // afresh.
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        any = !messengerMessages.empty();
    }
    switch (messengerState) {
    case 0: Write(px, width, u"Norvane Messenger not available", fromX + 2, ty, kNoLinkColour, 4, clip); break;
    case 1: Write(px, width, u"Waiting for messages...", fromX + 2, ty, kGrey, 4, clip); break;
    case 3: Write(px, width, u"Processing...", fromX + 2, ty, kGrey, 4, clip); break;
    default:
        if (!any) {
            Write(px, width, u"You have no messages.", fromX + 2, ty, kInk, 4, clip);
            break;
        }
        {
            auto pad = [](std::u16string s) {
                // Each title is filled with spaces to 66 units and then cut by its clip, which
                // ends two pixels before the next column.
                s.resize(66, u' ');
                return s;
            };
            Write(px, width, pad(u"From"), fromX + 2, ty, kGrey, 0x24, ClipRect{clip.left, clip.top, subjectX - 2, clip.bottom});
            Write(px, width, pad(u"Subject"), subjectX + 2, ty, kGrey, 0x24, ClipRect{subjectX, clip.top, dateX - 2, clip.bottom});
            Write(px, width, pad(u"Date"), dateX + 2, ty, kGrey, 0x24, ClipRect{dateX, clip.top, clip.right, clip.bottom});
        }
        BuildRows();
        UpdateThumb();
        return;
    }
    // Reached when a status line is shown instead of messages: the old rows must go, or they would
    // still be drawn and take clicks.
    DeleteRows();
    headingRows = messageRows = 0;
    UpdateThumb();
}

// Makes the rows for the visible slots while holding the lock, so that the indices and the
// messages agree throughout. Rows copy the texts they show and keep just an index into the list.
void MessageListBox::BuildRows() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    DeleteRows();
    headingRows = messageRows = 0;
    const std::vector<MessageListSlot> slots = MessageListSlots(messengerMessages, selectionStart);
    // Without a selection lo is -1, and the test further down then marks no row.
    const int lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
    const int rowWidth = textRect.right - textRect.left;
    for (size_t s = 0; s < slots.size(); ++s) {
        // The first line of the text area belongs to the column titles, so slot 0 starts one row
        // lower. Scrolled by one row, slot 0 would land on the titles and is skipped, and slot 1
        // takes its place.
        const int ry = textRect.top + kRow + int(s) * kRow - scrollPos;
        if (ry < textRect.top + kRow || ry + kRow > textRect.bottom) continue;
        const MessageListSlot& slot = slots[s];
        const MessengerMessage& m = messengerMessages[size_t(slot.index)];
        MailRow* row = nullptr;
        if (slot.heading) {
            if (headingRows >= kMaxRows) continue;
            row = new MessageGroupRow(this, slot.index, MessageGroupHeading(slot.count, m), slot.read);
            row->expanded = slot.expanded;
            ++headingRows;
        } else {
            if (messageRows >= kMaxRows) continue;
            row = new MessageRow(this, slot.index, m.fromName, m.subject, m.date, m.read);
            row->selected = lo >= 0 && slot.index >= lo && slot.index <= hi;
            ++messageRows;
        }
        // SetRect makes the cells and reads the row's selected flag for them, so the flag is set
        // before this call.
        row->SetRect(textRect.left, ry, rowWidth);
        rows_.push_back(row);
    }
    // All slots count here, including those out of view, plus one row for the titles.
    scrollRange = MailListScrollRange(int(slots.size()), textRect.top, textRect.bottom, kRow);
    scrollPos = std::min(scrollPos, scrollRange);
}

void MessageListBox::ClickMessage(int index, bool shiftOnly) {
    int count = 0;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        count = int(messengerMessages.size());
    }
    if (MessageRowClick(&selectionStart, &selectionEnd, index, count, shiftOnly)) {
        if (Live(parent)) {
            // Opening is passed to the window as if its button with this id had been pressed; the
            // list does nothing afterwards, because the handler may change or close it.
            parent->pressedButtonId = kOpenMessage;
            parent->DispatchButtonPress();
        }
        return;
    }
    Redraw();
}

// An open heading folds by clearing the selection; a closed one selects its first message. The
// redraw then opens that group, since MessageListSlots opens the one that holds selectionStart.
void MessageListBox::ClickHeading(int first, bool expanded) {
    if (expanded) {
        selectionStart = selectionEnd = -1;
        Redraw();
        return;
    }
    if (selectionStart == first && selectionEnd == first) {
        if (Live(parent)) {
            parent->pressedButtonId = kOpenMessage;
            parent->DispatchButtonPress();
        }
        return;
    }
    selectionStart = selectionEnd = first;
    Redraw();
}

// ---------------------------------------------------------------- the address list

AddressListBox::AddressListBox(CGump* owner, int v, int) : MailListBase(owner), value(v) { name = "AddressListBox"; }

void AddressListBox::SetRect(int nx, int ny, int w, int h) {
    x = nx;
    y = ny;
    Place(w, h);
    Redraw();
}

void AddressListBox::Redraw() {
    PaintFrame();
    BuildRows();
    UpdateThumb();
}

// Works like the message list but has no title line, so entry 0 starts at the top of the text area
// and the range needs no extra row.
void AddressListBox::BuildRows() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    DeleteRows();
    rowsBuilt = 0;
    const int rowWidth = textRect.right - textRect.left;
    for (size_t i = 0; i < addressBook.size() && rowsBuilt < kMaxRows; ++i) {
        const int ry = textRect.top - scrollPos + kRow * int(i);
        if (ry < textRect.top || ry + kRow > textRect.bottom) continue;
        const MessengerAddress& a = addressBook[i];
        std::u16string text = a.name;
        // The description follows the name in brackets, except for flagged entries, which show the
        // name alone.
        if (!a.description.empty() && !a.flagged) text += u" (" + a.description + u")";
        auto* row = new AddressRow(this, int(i), text);
        row->selected = int(i) == selectedEntry;
        row->SetRect(textRect.left, ry, rowWidth);
        rows_.push_back(row);
        ++rowsBuilt;
    }
    scrollRange = MailListScrollRange(int(addressBook.size()), textRect.top, textRect.bottom, 0);
    scrollPos = std::min(scrollPos, scrollRange);
}

// The index is stored and the rows are rebuilt, which moves the highlight to the clicked entry.
void AddressListBox::ClickEntry(int index) {
    selectedEntry = index;
    Redraw();
}

// ---------------------------------------------------------------- rows

MailRow::MailRow(MailListBase* list, int k, int i) : ChatControl(0, 0, list, nullptr, 1, 1, kRow), kind(k), index(i), list_(list) {
    name = "mail row";
    CGumpManager::AddGump(this, list);
}

MessageRow::MessageRow(MailListBase* list, int i, const std::u16string& from, const std::u16string& subject,
                       const std::u16string& date, int r)
    : MailRow(list, kMessage, i) {
    texts[0] = from, texts[1] = subject, texts[2] = date;
    read = r;
}

// The index kept for a heading is that of the group's first message, which ClickHeading selects.
MessageGroupRow::MessageGroupRow(MailListBase* list, int first, const std::u16string& heading, int r)
    : MailRow(list, kGroup, first) {
    texts[0] = heading;
    read = r;
}

AddressRow::AddressRow(MailListBase* list, int i, const std::u16string& text) : MailRow(list, kAddress, i) {
    texts[0] = text;
}

// Makes one text cell between two x positions of the row. In a narrow list a column can have no
// width left; it then gets no cell and the result is null.
HTMLBox* MailRow::addCell(int id, int x0, int x1, const std::u16string& text, int32_t flags) {
    if (x1 - x0 <= 0) return nullptr;
    auto* box = new HTMLBox(this, id, flags, 0);
    box->highlighted = selected;
    box->SetText(U(text));
    if (box->document) box->document->backgroundColour = list_->ground;
    box->SetRect(x0, 0, x1 - x0, kRow);
    return box;
}

// Places the row and creates its cells, so it is meant to run once for a row: a second call would
// add more cells over the first ones.
void MailRow::SetRect(int nx, int ny, int w) {
    x = normalX = nx;
    y = normalY = ny;
    width = std::max(w, 1);
    height = kRow;
    const int32_t flags = read ? kReadCell : kUnreadCell;
    if (kind == kMessage) {
        auto* l = static_cast<MessageListBox*>(list_);
        const int left = l->textRect.left;
        // Column positions are measured in the list, so its left edge is subtracted for the row.
        // With left 10, From at 10 and Subject at 180, the cell runs from 30 to 168; the 30 pixels
        // indent messages below their heading, which starts at 15.
        cells[0] = addCell(0, l->fromX - left + 30, l->subjectX - left - 2, texts[0], flags);
        cells[1] = addCell(1, l->subjectX - left, l->dateX - left - 2, texts[1], flags);
        cells[2] = addCell(2, l->dateX - left, width - 2, texts[2], flags);
    } else if (kind == kGroup) {
        cells[0] = addCell(0, 15, width - 2, texts[0], flags);
    } else {
        // Addresses have no unread state, so the plain style is used whatever the row's read
        // value.
        cells[0] = addCell(0, 2, width, texts[0], kReadCell);
    }
}

void MailRow::Draw(const ClipRect& dirty) {
    if (!visible) return;
    for (CGump* c = lastChild; c; c = c->prev) {
        if (!Live(c)) break;
        c->Draw(dirty);
    }
}

void MailRow::OnLButtonDown(int px, int py) {
    PassLButtonDown(px, py);
    // The handlers called above may have deleted this row or its list, so both are checked before
    // any member is used.
    if (!Live(this) || !Live(list_)) return;
    // Shift together with ctrl or alt counts as a plain click.
    const bool shiftOnly = shiftKeyDown && !ctrlKeyDown && !altKeyDown;
    // The list is rebuilt by the click: this row goes with it.
    MailListBase* list = list_;
    // Copied to a local with the list pointer; once the click has been handled, no member of this
    // row may be touched.
    const int i = index;
    if (kind == kMessage) static_cast<MessageListBox*>(list)->ClickMessage(i, shiftOnly);
    else if (kind == kGroup) static_cast<MessageListBox*>(list)->ClickHeading(i, expanded != 0);
    else static_cast<AddressListBox*>(list)->ClickEntry(i);
}

// Gives the message list of a window, or null when the window is dead, is not an HTML gump or has
// no live list of this type. The IsHTMLGump test has to come before the static cast, which checks
// nothing itself.
MessageListBox* MessageListOf(CGump* window) {
    if (!Live(window) || !window->IsHTMLGump()) return nullptr;
    CGump* l = static_cast<HTMLGump*>(window)->messageList;
    return Live(l) ? dynamic_cast<MessageListBox*>(l) : nullptr;
}

// The same steps for the address list; the dynamic cast turns a list of another type into null.
AddressListBox* AddressListOf(CGump* window) {
    if (!Live(window) || !window->IsHTMLGump()) return nullptr;
    CGump* l = static_cast<HTMLGump*>(window)->addressList;
    return Live(l) ? dynamic_cast<AddressListBox*>(l) : nullptr;
}

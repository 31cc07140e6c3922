/*
 * Draws a framed list with a scroll track and passes on the entry the player presses. With a
 * target, the choice is written into that input field and the list deletes itself; without one,
 * the choice goes to the shard screen, which deletes the list. Redraw rebuilds the picture from
 * the entries, firstShown and hoverIndex, so code that changes these has to call it. A press is
 * stored by OnLButtonDown and carried out by the next OnMouseTick. The destructor decides what
 * follows from target, shardListMode and cancelled, so cancelled must be right before any delete.
 */
#include "gump/CScrollChoiceGump.h"

#include <algorithm>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CThumbGump.h"
#include "gump/CWaitingGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/CShardChoiceGump.h"
#include "login/LoginFlow.h"
#include "login/LoginPaint.h"
#include "login/ShardSort.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"

namespace {
// Turns a method of a derived gump into the button callback type. The cast compiles for any
// related class, but the call is valid only if the button's owner really is a T.
template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}
// Measures a sample with a tall letter and a descender. The fallback of 14 keeps the result above
// 0, which IndexAt needs because it divides by it.
int LineHeight(int font, int* baseLine) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &b);
    if (baseLine) *baseLine = b;
    return h > 0 ? h : 14;
}
// The checks run from left to right, so magic is not read from an object that the memory manager
// no longer knows.
bool Valid(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
CButtonGump* AddArrow(CGump* owner, int x, int y, int art, int pressed, GumpButtonCallback cb) {
    auto* b = new CButtonGump(x, y, owner, 2, 0, cb, art, pressed, 0);
    // By default hovering shows the same art as the idle button; the sort buttons replace this
    // afterwards.
    b->hoverArt = art;
    CGumpManager::AddGump(b, owner, 0);
    return b;
}
}  // namespace

CScrollChoiceGump::CScrollChoiceGump(CGump* o, int art, int px, int py, int w, int h, CGump* t, int shardMode, int wide)
    : CGump(px, py, nullptr, nullptr, 1, w, h), owner(o), frameArt(art), target(t), shardListMode(shardMode),
      wideEntries(wide) {
    name = "scrollchoice gump";
    // The wide left margin leaves room for the sort markers, and the lower margin for the row of
    // sort buttons. A shard list of 400 by 300 gets the list area 74, 10, 370, 233.
    if (shardListMode) listRect = {74, 10, w - 30, h - 67};
    else listRect = {20, 10, w - 20, h - 30};
    trackX = w - 19;
    trackTop = 1;
    // This is also the y of the down arrow. In a shard list it ends higher, to stay clear of the
    // sort buttons: with a height of 300 it is 232 instead of 280.
    trackBottom = shardListMode ? h - 68 : h - 20;
    thumb = new CThumbGump(trackX - 1, trackTop + 21, 1, trackBottom, 254);
    CGumpManager::AddGump(thumb, this, 0);
    upArrow = AddArrow(this, trackX - 1, trackTop, 250, 251, Callback(&CScrollChoiceGump::ScrollUp));
    downArrow = AddArrow(this, trackX - 1, trackBottom, 252, 253, Callback(&CScrollChoiceGump::ScrollDown));
    if (shardListMode) {
        const int row = h - 40;
        sortLabel = new CInputControlGump(0, row, this, 160, 30, kInputChoice, 16, 9, 1153, 0, 0, 0);
        sortLabel->SetText("Sort by:");
        sortLabel->value = 0;
        sortLabel->Redraw();
        CGumpManager::AddGump(sortLabel, this, 0);
        // The three pictures of a button follow one another: 2363 idle, 2364 pressed and 2365
        // hovered for the first.
        struct Sort {
            int x, art, tooltip;
            void (CScrollChoiceGump::*call)();
        } sorts[] = {{80, 2363, 100060, &CScrollChoiceGump::SortByTimeZone},
                     {188, 2366, 100059, &CScrollChoiceGump::SortByLoad},
                     {296, 2369, 100058, &CScrollChoiceGump::SortByPing}};
        for (const Sort& s : sorts) {
            CButtonGump* b = AddArrow(this, s.x, row, s.art, s.art + 1, Callback(s.call));
            b->hoverArt = s.art + 2;
            b->tooltipId = s.tooltip;
        }
    }
    // Comes last because drawing needs listRect, trackX and trackBottom.
    Redraw();
}

CScrollChoiceGump::~CScrollChoiceGump() {
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
    // Only a list that was opened for a field reports its closing. The owner may have gone first,
    // so it is checked before the call.
    if (target && Valid(owner)) owner->OnChoiceClosed(this);
    if (!shardListMode) return;
    // Leaving the shard list without a choice takes this path and must not put up the connecting
    // box.
    if (cancelled) {
        ShardListCancelled();
        return;
    }
    // A shard was chosen: the box stays until the relay answers. Its button (and Enter) log out
    // to a fresh main menu, so a server that never answers cannot hold the player here.
    auto* box = new CWaitingGump(-1, -1, "Connecting... ", nullptr, 1, 1, 1, 0);
    // An older box is deleted before the pointer is replaced. As the assignment follows the
    // delete, nothing the old destructor does to the pointer can undo it.
    if (CGumpManager::waitingGump) delete CGumpManager::waitingGump;
    CGumpManager::waitingGump = box;
    CGumpManager::AddGump(box, nullptr, 0);
}

// Text beyond kMaxEntryText is cut and a null text is stored as empty. The list is not repainted,
// so a caller adds all its entries and then calls Redraw.
void CScrollChoiceGump::AddEntry(int id, const char* text, int hue) {
    if (int(entries.size()) >= kMaxEntries) {
        NVReport::warning("CScrollChoiceGump::AddEntry: the list holds %d entries; entry %d dropped.\n", kMaxEntries,
                          id);
        return;
    }
    Entry e;
    e.id = id;
    e.text = text ? std::string(text).substr(0, kMaxEntryText) : std::string();
    e.hue = hue;
    entries.push_back(std::move(e));
}

void CScrollChoiceGump::ClearEntries() {
    entries.clear();
    // Wide texts belong to entries by index alone, so rows left over from the old list would show
    // up under new entries.
    for (auto& row : entryWideTexts) std::fill(std::begin(row), std::end(row), uint16_t(0));
}

// Shared with CPanelChoiceGump, so it uses nothing but its arguments. y is the top of the row;
// base is added because the font code places text by its baseline.
void CScrollChoiceGump::WideText(BMP* bmp, int font, int hue, const uint16_t* text, int x, int y, int w) {
    if (!bmp || !text) return;
    int tw = 0, th = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &tw, &th, &base);
    // With x 74, w 300 and a bitmap 400 wide the text may use columns 74 up to 374.
    const ClipRect clip{std::max(0, x), 0, std::min(int(bmp->width), x + w), int(bmp->height)};
    FontManager::DrawWideStringBufEllips(x, y + base, font, hue, reinterpret_cast<const char16_t*>(text), bmp->pixels(),
                                         bmp->width, clip);
}

void CScrollChoiceGump::Redraw() {
    ++redraws;
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    // Leaves 20 pixels on the right for the track and, in a shard list, 45 at the bottom for the
    // sort buttons.
    loginpaint::NinePiece(bmp, frameArt, 0, 0, width - 20, shardListMode ? height - 45 : height);
    int h250 = 0, h255 = 0, h256 = 0, h257 = 0, w = 0;
    GetGumpArtSize(250, &w, &h250);
    GetGumpArtSize(255, &w, &h255);
    GetGumpArtSize(256, &w, &h256);
    GetGumpArtSize(257, &w, &h257);
    const int tx = trackX - 1;
    loginpaint::Art(bmp, 257, tx, h250);
    // Places the foot so that its last row falls on trackBottom: for a bottom of 280 and a foot 32
    // high, 249 + 31 = 280.
    const int footY = trackBottom - h255 + 1;
    loginpaint::Art(bmp, 255, tx, footY);
    int yy = h250 + h257;
    // Without this check, art of height 0 would leave yy unchanged and the loop would never end.
    if (h256 > 0)
        for (; yy <= footY; yy += h256) loginpaint::Art(bmp, 256, tx, yy);
    // One piece more past the foot's top, held inside the track's reach.
    DrawGumpArtClipped(SpanCopyTransparent, 256, ClipRect{tx, h250, width, h250 + trackBottom}, tx, yy, bmp->pixels(),
                       bmp->width, bmp->height);
    if (!caption.empty()) loginpaint::WrappedText(bmp, 6, 0, caption.c_str(), 28, height - 88, width - 40);
    int base = 0;
    const int lh = LineHeight(font, &base);
    // The markers stand left of the names: the list's rows widened to the left edge.
    const ClipRect markClip{0, listRect.top, listRect.right + 1, listRect.bottom + 1};
    for (int k = 0;; ++k) {
        const int top = listRect.top + k * lh;
        const int index = firstShown + k;
        // The last row may begin on the bottom edge itself, because the list's edges are included.
        if (top > listRect.bottom || index >= int(entries.size())) break;
        const Entry& e = entries[size_t(index)];
        if (shardListMode)
            for (int m = 0; m < 3; ++m)
                if (e.id == sortMarkIds[m])
                    DrawGumpArtClipped(SpanCopyTransparent, 2360 + m, markClip, 26 + 14 * m, top + 10, bmp->pixels(),
                                       bmp->width, bmp->height);
        // The hovered row overrides the entry's own hue, and an entry hue of 0 falls back to 902.
        const int hue = index == hoverIndex ? 53 : (e.hue ? e.hue : 902);
        // A name never runs past the list's right edge: it is cut with dots there.
        if (wideEntries)
            WideText(bmp, font, hue, entryWideTexts[index], listRect.left, top, listRect.right - listRect.left);
        else
            loginpaint::Text(bmp, font, hue, e.text.c_str(), listRect.left, top, listRect.right - listRect.left);
    }
}

int CScrollChoiceGump::IndexAt(int px, int py) const {
    if (px < listRect.left || px > listRect.right || py < listRect.top || py > listRect.bottom) return -1;
    // Uses the same font and row height as Redraw, so the result matches the row on screen: 45
    // below the top with rows of 20 is the third row shown.
    const int index = firstShown + (py - listRect.top) / LineHeight(font, nullptr);
    return index < int(entries.size()) ? index : -1;
}

void CScrollChoiceGump::ChooseAt(int px, int py) {
    const int index = IndexAt(px, py);
    if (index < 0) return;
    // A copy, not a reference: the calls below can destroy the list and its entries while the id
    // and text are still in use.
    const Entry e = entries[size_t(index)];
    if (!target) {
        // Must be set before SelectShard, whose deletion of this list runs the destructor that
        // reads it.
        cancelled = 0;
        // The cast gives null if another kind of screen is current, and then nothing is selected.
        if (auto* screen = dynamic_cast<CShardChoiceGump*>(CGumpManager::caldMapGump))
            screen->SelectShard(e.id, e.text.c_str());  // deletes the screen and this list
        // The list may already be deleted here, so no member may be used after the call.
        return;
    }
    // The field and its window may have gone while the list stood open.
    if (Valid(target) && target->IsInputControlGump()) {
        auto* field = static_cast<CInputControlGump*>(target);
        field->value = e.id;
        field->SetText(e.text.c_str());
        field->Redraw();
        if (Valid(owner)) owner->OnChildChanged(field);
    }
    // The list closes even when the field has gone and nothing was filled in.
    delete this;
}

void CScrollChoiceGump::ScrollUp() {
    if (firstShown <= 0) return;
    --firstShown;
    Redraw();
    // The thumb does not follow firstShown by itself; it has to be told after each step.
    CThumbGump::SetPosition(thumb, firstShown, int(entries.size()));
}

void CScrollChoiceGump::ScrollDown() {
    // Scrolling stops when the last entry is the top row, so the rows below it can be empty.
    if (firstShown >= int(entries.size()) - 1) return;
    ++firstShown;
    Redraw();
    CThumbGump::SetPosition(thumb, firstShown, int(entries.size()));
}

void CScrollChoiceGump::OnDrag(int, int) { RestoreDefaultCursor(17); }

void CScrollChoiceGump::OnThumbMove(int position, int range, CGump*) {
    const int count = int(entries.size());
    if (range <= 0 || count <= 0) return;
    // Position 30 of 120 with 8 entries gives 2, and the far end is held at the last entry. The
    // thumb is not moved from here, since the movement came from it.
    firstShown = std::clamp(position * count / range, 0, count - 1);
    Redraw();
}

void CScrollChoiceGump::SortByTimeZone() { SortShardsByTimeZone(this); }
void CScrollChoiceGump::SortByLoad() { SortShardsByLoad(this); }
void CScrollChoiceGump::SortByPing() { SortShardsByPing(this); }

bool CScrollChoiceGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CScrollChoiceGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    const int index = IndexAt(px, py);
    // Moving within one row changes nothing visible, so the costly full redraw is skipped.
    if (index == hoverIndex) return;
    hoverIndex = index;
    Redraw();
}

void CScrollChoiceGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    if (hoverIndex == -1) return;
    hoverIndex = -1;
    Redraw();
}

void CScrollChoiceGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    buttonDown = 1;
    // The count starts at 1, so the first tick afterwards brings it to 2 and triggers the choice.
    pressTicks = 1;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CScrollChoiceGump::OnLButtonUp(int, int) {
    // Releasing before that tick drops the press without choosing.
    buttonDown = 0;
    click.Release();
    MouseManager::SetCapture(nullptr);
}

void CScrollChoiceGump::OnRButtonUp(int, int) {
    // A list that may not be closed this way ignores the click entirely and keeps the capture as
    // it is.
    if (!closeOnRightClick) return;
    MouseManager::SetCapture(nullptr);
    // Set before the delete so that the destructor of a shard list takes the cancelled path.
    cancelled = 1;
    delete this;
}

// A press chooses at the first mouse tick after it while the button is still down.
void CScrollChoiceGump::OnMouseTick() {
    click.Tick(CApp::TickCount(), ClickSequence::SystemDoubleClickTime());
    if (!buttonDown) return;
    if (++pressTicks < 2) return;
    // Reset before ChooseAt, because that call can delete the list and no member may be written
    // after it.
    pressTicks = 0;
    buttonDown = 0;
    ChooseAt(pressX, pressY);
}

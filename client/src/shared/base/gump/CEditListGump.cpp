/*
 * Runs a scrolling column of input controls, kept as child gumps and mirrored by a linked list of
 * nodes in row order. Adding a row takes three steps: BeginRow, setting the text, then FinishRow.
 * The controls report back through OnChildChanged and OnFieldClick, which grow, shrink and select
 * rows. The scroll position is held twice, as firstShownIndex and firstShownNode, and scrolling
 * moves both along with every row's y. The two concrete lists supply the geometry through virtual
 * methods.
 */
#include "gump/CEditListGump.h"

#include <algorithm>
#include <type_traits>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/SpanOps.h"

namespace {
constexpr int kRowFont = 1;
constexpr int kRowHue = 902;
constexpr int kSelectedHue = 88;
constexpr int kRowWidth = 136;
}  // namespace

template <class Row>
EditListBase<Row>::EditListBase(int px, int py, int art, int rows, int length, int reference)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0) {
    referenceRows = reference;
    maxRows = rows;
    maxLength = length;
    artId = art;
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    width = w;
    height = h;
    pitch = w;
    if (frames && w > 0 && h > 0) frames[0].pBMP = CreateBMP(w, h);
    // Works from a constructor only because rowCount is still 0: the stripe branch calls pure
    // virtual methods that the derived class has yet to provide.
    DrawBackground();
    using Self = EditListBase<Row>;
    upArrow = new CButtonGump(width - 14, 8, nullptr, 2, 0, static_cast<GumpButtonCallback>(&Self::ScrollUp), 2435,
                              2435, 0);
    // Both arrows start hidden; adding, removing and scrolling rows switch them on and off.
    upArrow->hoverArt = 2436;
    upArrow->visible = 0;
    downArrow = new CButtonGump(width - 14, height - 20, nullptr, 2, 0,
                                static_cast<GumpButtonCallback>(&Self::ScrollDown), 2437, 2437, 0);
    downArrow->hoverArt = 2438;
    downArrow->visible = 0;
    CGumpManager::AddGump(upArrow, this);
    CGumpManager::AddGump(downArrow, this);
}

template <class Row>
EditListBase<Row>::~EditListBase() {
    // The row controls are children and go with the gump; the nodes are the list's own.
    for (Node* n = firstNode; n;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    firstNode = lastNode = firstShownNode = selectedNode = nullptr;
}

template <class Row>
void EditListBase<Row>::DrawBackground() {
    uint16_t* px = Pixels();
    if (!px) return;
    // Cleared first, since a stripe that has become shorter would otherwise leave its old lower
    // part behind.
    std::fill_n(px, size_t(width) * height, uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, artId, 0, 0, px, width, height);
    if (rowCount > 0)
        DrawGumpArtClipped(SpanCopyTransparent, StripeArt(), ClipRect{0, 0, width, StripeDepth()}, 0, 0, px, width,
                           height);
}

template <class Row>
Row* EditListBase<Row>::BeginRow() {
    if (rowCount >= maxRows) return nullptr;
    // Counted from the first shown row, before rowCount goes up. With 4 rows and firstShownIndex 1
    // the new row takes place 3.
    const int rowY = NewRowY(rowCount - firstShownIndex);
    // The row counts from here on, so a caller that gets a control must go on to FinishRow, or the
    // count and the node list disagree.
    ++rowCount;
    // Scrolling is possible until the last row stands at the top, so the arrow appears as soon as
    // one row follows the first shown, even when all of them fit.
    if (firstShownIndex + 1 < rowCount && downArrow) downArrow->visible = 1;
    Row* row = new Row(rowX, rowY, this, kRowWidth, RowHeight(), kInputText, maxLength, kRowFont, kRowHue, 1, 0, 0);
    if constexpr (std::is_same_v<Row, CInputControlGump>) {
        if (referenceRows) {
            row->editable = 0;
            row->pickMobile = 1;
        }
    }
    // A row that does not fit is still created, and ShiftRows shows it once scrolling brings it
    // into view.
    if (RowHidden(rowY)) row->visible = 0;
    CGumpManager::AddGump(row, this);
    return row;
}

template <class Row>
void EditListBase<Row>::FinishRow(Row* row, int32_t value) {
    row->value = value;
    row->Redraw();
    Node* node = new Node;
    node->control = row;
    // The link back from control to node is how the event handlers find the row's place in the
    // list.
    row->listNode = node;
    node->prev = lastNode;
    if (lastNode) lastNode->next = node;
    else firstNode = firstShownNode = node;
    lastNode = node;
    // The stripe's depth follows the row count, so the background changes with each added row.
    DrawBackground();
}

template <class Row>
void EditListBase<Row>::ShiftRows(Node* from, int dy) {
    // Hidden rows move too, which keeps the spacing right for when they come back into view.
    for (Node* n = from; n; n = n->next) {
        n->control->y += dy;
        n->control->visible = RowHidden(n->control->y) ? 0 : 1;
    }
}

template <class Row>
void EditListBase<Row>::RemoveRow(Node* node) {
    if (!node) return;
    // Forgotten before the control is deleted, so OnFocusLost and OnFieldClick do not restore the
    // hue of a freed row.
    if (selectedNode == node) selectedNode = nullptr;
    // The following row moves into the same place, so firstShownIndex stays as it is.
    if (firstShownNode == node && node->next) firstShownNode = node->next;
    Node* following = node->next;
    delete node->control;
    if (node->prev) node->prev->next = node->next;
    else firstNode = node->next;
    if (node->next) node->next->prev = node->prev;
    else lastNode = node->prev;
    if (firstShownNode == node) firstShownNode = firstNode;
    for (Node* n = following; n; n = n->next) {
        n->control->y -= RowStep();
        if (n->control->y + RowStep() < height && n->control->y >= RowTop()) n->control->visible = 1;
    }
    delete node;
    --rowCount;
    if (firstShownIndex + 1 >= rowCount && downArrow) downArrow->visible = 0;
    DrawBackground();
    // The owner hears of it last, when links, positions and count agree again.
    if (parent) parent->OnChildChanged(this);
}

template <class Row>
void EditListBase<Row>::ScrollUp() {
    // At the top, or in an empty list, this does nothing, so OnChildChanged can call it without
    // checking.
    if (firstShownIndex <= 0 || !firstShownNode || !firstShownNode->prev) return;
    --firstShownIndex;
    firstShownNode = firstShownNode->prev;
    ShiftRows(firstNode, RowStep());
    if (firstShownIndex == 0) upArrow->visible = 0;
    downArrow->visible = 1;
    DrawBackground();
}

template <class Row>
void EditListBase<Row>::ScrollDown() {
    // The last row may be scrolled right up to the top: five rows allow firstShownIndex to reach
    // 4.
    if (firstShownIndex + 1 >= rowCount || !firstShownNode || !firstShownNode->next) return;
    ++firstShownIndex;
    firstShownNode = firstShownNode->next;
    ShiftRows(firstNode, -RowStep());
    if (firstShownIndex >= rowCount - 1) downArrow->visible = 0;
    upArrow->visible = 1;
    DrawBackground();
}

template <class Row>
void EditListBase<Row>::OnChildChanged(CGump* child) {
    // Children that are not rows, such as the arrows, fail the cast and are ignored.
    auto* row = dynamic_cast<Row*>(child);
    Node* node = row ? static_cast<Node*>(row->listNode) : nullptr;
    if (!node) return;
    auto setRowHue = [&] {
        if (row->hue != kRowHue) {
            row->hue = kRowHue;
            row->Redraw();
        }
    };
    if (node == lastNode) {
        // Text in the last row adds a fresh one below, after which this row is no longer last and
        // further typing does not add more. At maxRows BeginRow returns null and nothing is added.
        // An empty last row is kept.
        if (row->TextLength() > 0) {
            if (Row* fresh = BeginRow()) {
                if constexpr (std::is_same_v<Row, CInputControlGump>) fresh->SetText(referenceRows ? "(new)" : "");
                FinishRow(fresh, 0);
            }
        }
        setRowHue();
    } else if (row->TextLength() == 0) {
        // Focus moves to the row before, or to the next one when the first row was emptied, while
        // the emptied control still exists, because RemoveRow deletes it.
        Node* other = node->prev ? node->prev : node->next;
        if (other) {
            CGumpManager::KillFocus();
            CGumpManager::SetFocus(other->control);
            other->control->OnChar(0xE023);
            other->control->Redraw();
            // In the 29-pixel list the top row sits at y 7, and a neighbour scrolled just out of
            // view at -22, so this brings it back.
            if (other->control->y <= 7) ScrollUp();
        }
        RemoveRow(node);
        return;  // RemoveRow told the owner
    } else {
        setRowHue();
    }
    if (parent) parent->OnChildChanged(this);
}

template <class Row>
void EditListBase<Row>::OnFieldClick(CGump* child) {
    auto* row = dynamic_cast<Row*>(child);
    Node* node = row ? static_cast<Node*>(row->listNode) : nullptr;
    if (!node) return;
    if (selectedNode && selectedNode != node) {
        selectedNode->control->hue = savedHue;
        selectedNode->control->Redraw();
    }
    // Saved only when the selection changes. A second click on the same row would otherwise store
    // the selected hue 88 as the one to restore.
    if (selectedNode != node) savedHue = row->hue;
    selectedNode = node;
    row->hue = kSelectedHue;
    row->Redraw();
    // A row that cannot be typed into leaves the keyboard to the list itself, whose OnChar handles
    // the deletion.
    if (!row->editable) CGumpManager::SetFocus(this);
}

template <class Row>
void EditListBase<Row>::OnFocusLost() {
    if (!selectedNode) return;
    selectedNode->control->hue = savedHue;
    selectedNode->control->Redraw();
    selectedNode = nullptr;
}

template <class Row>
void EditListBase<Row>::OnChar(int code) {
    // The last row is exempt, so a list of reference rows keeps its entry for adding another.
    if (referenceRows && code == 0xE02E && selectedNode && selectedNode != lastNode) RemoveRow(selectedNode);
}

template <class Row>
void EditListBase<Row>::OnTab() {
    auto* row = dynamic_cast<Row*>(CGumpManager::focusGump);
    // The focused control must be a row of this very list; a row of another list is left alone. On
    // the last row the key does nothing.
    Node* node = row && row->parent == this ? static_cast<Node*>(row->listNode) : nullptr;
    if (!node || !node->next) return;
    Row* next = node->next->control;
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(next);
    next->Redraw();
    // In a 100-pixel list with 29-pixel rows, a next row at y 94 would end at 123, so one scroll
    // step lifts it to 65.
    if (next->y + RowStep() > height) ScrollDown();
}

template <class Row>
void EditListBase<Row>::Draw(const ClipRect& dirty) {
    CGump::Draw(dirty);
}

template <class Row>
bool EditListBase<Row>::HitTest(int px, int py) {
    return px >= 0 && py >= 0 && px < width && py < height;
}

template <class Row>
void EditListBase<Row>::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    buttonDown = 1;
    BringToFront(0);
    // clickState is 1 after a first press and 2 after a second one made before OnMouseTick lets
    // the first expire.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTick = CApp::TickCount();
    }
}

template <class Row>
void EditListBase<Row>::OnDrag(int px, int py) {
    if (!buttonDown) return;
    // The pointer must move more than 4 pixels on either axis: from a press at x 50, 54 is still a
    // click and 55 starts a drag.
    if (!dragged && (px - pressX > 4 || pressX - px > 4 || py - pressY > 4 || pressY - py > 4)) {
        dragged = 1;
        clickState = 0;
    }
    if (!dragged) return;
    // Dragging the list moves the gump that contains it, and the list alone only when it has no
    // parent.
    CGump* owner = parent ? parent : this;
    owner->MoveBy(px - pressX, py - pressY, 1);
}

template <class Row>
void EditListBase<Row>::OnLButtonUp(int, int) {
    buttonDown = 0;
    if (dragged) {
        dragged = 0;
        // After a plain first click clickState stays 1, so that a second press can still count as
        // a double click.
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
    }
    MouseManager::SetCapture(nullptr);
}

template <class Row>
void EditListBase<Row>::OnMouseTick() {
    if (clickState == 1 && CApp::TickCount() - firstClickTick > nvplatform::DoubleClickTime()) {
        clickState = 0;
        // A button held past the double-click time becomes a drag without the 4-pixel movement.
        if (buttonDown) dragged = 1;
    }
}

template <class Row>
void EditListBase<Row>::OnRButtonUp(int, int) {
    if (parent) parent->OnRButtonUp(0, 0);
}

// The template bodies are in this source file, so these two instantiations are what other files
// link against.
template class EditListBase<CInputControlGump>;
template class EditListBase<CUnicodeInputControlGump>;

// ---------------------------------------------------------------- the two lists

CEditListGump::CEditListGump(int px, int py, int, int, int art, int rows)
    : EditListBase(px, py, art, rows, 29, 1) {
    name = "edit list gump";
}

int CEditListGump::NewRowY(int k) const {
    // Rows are 17 pixels apart, with three places nudged down: k 2 gives 38 instead of 37, k 3
    // gives 55 and k 4 gives 73.
    const int y = k * 17 + 3;
    if (y == 37) return 38;
    if (y == 54) return 55;
    if (y == 71) return 73;
    return y;
}

int CEditListGump::RowStep() const {
    int w = 0, h = 0;
    GetGumpArtSize(5031, &w, &h);
    return h > 0 ? h + 1 : 17;  // the row height when the separator art is missing
}

void CEditListGump::AddRow(const char* text, int32_t value) {
    // When the list is full BeginRow returns null and the entry is dropped without notice.
    if (CInputControlGump* row = BeginRow()) {
        row->SetText(text);
        FinishRow(row, value);
    }
}

CUnicodeEditListGump::CUnicodeEditListGump(int px, int py, int, int, int art, int rows, int length)
    : EditListBase(px, py, art, rows, length, 0) {
    name = "unicode edit list gump";
}

void CUnicodeEditListGump::AddRow(const uint16_t* text, int32_t value) {
    if (CUnicodeInputControlGump* row = BeginRow()) {
        row->SetText(text);
        FinishRow(row, value);
    }
}

void CUnicodeEditListGump::AddRowAscii(const char* text, int32_t value) {
    if (CUnicodeInputControlGump* row = BeginRow()) {
        row->SetTextAscii(text);
        FinishRow(row, value);
    }
}

/*
 * Keeps the sorted, doubly linked lists of the 64 by 64 draw table. An item being listed leaves
 * its old cell, gets its keys and rectangle, is linked by drawKey and then dirties its picture;
 * removal dirties first and unlinks afterwards. Both ways of listing share LinkBetween, and both
 * kinds of change count up listingChanges. Positions wrap with & 63, so map cells 64 apart share
 * one list.
 */
#include "render/CDrawItem.h"

#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/MapManager.h"

const char kDrawItemHeadWarning[] =
    "CDrawItem::RemoveFromDrawList(): code would have asserted because 'DrawMapThingie::table[locY][locX] == "
    "this' evaluates to 0.\n";

namespace {
// The cell shift of a container (corpses and mobiles are listed that many cells to the right).
int CellShiftOf(const CDrawItem* item) {
    if (!item->IsContainer()) return 0;
    const auto* c = dynamic_cast<const CContainerObj*>(item);
    return c ? c->cellShift : 0;
}
} // namespace

CDrawItem::CDrawItem() { MemoryManager::registerObject(this, &validityWord); }

// Virtual calls made from here reach the base versions, so the cell shift counts as 0. A class
// listed in another cell must unlink itself in its own destructor.
CDrawItem::~CDrawItem() {
    // The base removal only: a subclass's own removal has already run in its destructor.
    if (inDrawList) CDrawItem::RemoveFromDrawList();
    validityWord = 0;
    screenRect = ClipRect{0, 0, 0, 0};
    nextDraw = prevDraw = nullptr;
    MemoryManager::unregisterObject(this);
}

void CDrawItem::Release() { delete this; }

void CDrawItem::SetListingKeys() {
    diagonal = int32_t(locX) + int32_t(locY);
    // Grows with x and falls with y: position (100, 30) on a map 1000 wide gives 1070.
    columnKey = int32_t(locX) + MapManager::mapWidth - int32_t(locY);
}

void CDrawItem::AddToDrawList() { ListInCell(z); }

void CDrawItem::ListInCell(int key) {
    // Removal looks in the cell of the current position, so an item about to move should be
    // removed before locX or locY change.
    if (inDrawList) RemoveFromDrawList();
    const int shift = CellShiftOf(this);
    ListInCellAt(locX + shift, locY - shift, key);
}

void CDrawItem::ListInCellAt(int cellX, int cellY, int key) {
    if (inDrawList) RemoveFromDrawList();
    SetListingKeys();
    drawKey = key;
    CDrawItem*& head = DrawMapThingie::table[cellY & 63][cellX & 63];
    const bool land = IsLand();
    CDrawItem* prev = nullptr;
    CDrawItem* at = head;
    while (at) {
        // Given land 0, object 0 and object 5, new land of key 0 goes between the first two, while
        // a new object of key 0 goes just before the 5.
        if (at->drawKey > key || (at->drawKey == key && land && !at->IsLand())) break;
        prev = at;
        at = at->nextDraw;
    }
    LinkBetween(head, prev, at);
    inDrawList = 1;
    CalcScreenRect();
    WidenCellBounds(cellX, cellY, screenRect);
    if (!IsHidden()) DirtyItemRect();
}

void CDrawItem::InsertIntoCell(int x, int y, int key, int32_t* shiftOf) {
    if (inDrawList) RemoveFromDrawList();
    SetListingKeys();
    drawKey = key;
    inDrawList = 1;
    // The shift is read after this call because computing the picture may change it. inDrawList is
    // set earlier, as the base IsHidden and DirtyItemRect both depend on it.
    CalcScreenRect();
    const int shift = shiftOf ? *shiftOf : 0;
    CDrawItem*& head = DrawMapThingie::table[(y - shift) & 63][(x + shift) & 63];
    CDrawItem* prev = nullptr;
    CDrawItem* at = head;
    while (at && at->drawKey <= key) {
        prev = at;
        at = at->nextDraw;
    }
    LinkBetween(head, prev, at);
    WidenCellBounds(x + shift, y - shift, screenRect);
    if (!IsHidden()) DirtyItemRect();
}

void CDrawItem::UnlinkFromCell(int cellX, int cellY, const char* warning) {
    ++DrawMapThingie::listingChanges;
    // Inside a list the neighbours are enough; the cell matters only for an item without a
    // predecessor.
    if (nextDraw) nextDraw->prevDraw = prevDraw;
    if (prevDraw) {
        prevDraw->nextDraw = nextDraw;
    } else {
        CDrawItem*& head = DrawMapThingie::table[cellY & 63][cellX & 63];
        if (head == this) {
            head = nextDraw;
        } else {
            NVReport::warning("%s", warning);
            // Runs before nextDraw is cleared, as every head still pointing here must pass on to
            // the next item.
            for (auto& row : DrawMapThingie::table)
                for (CDrawItem*& h : row)
                    if (h == this) h = nextDraw;
        }
    }
    inDrawList = 0;
    nextDraw = prevDraw = nullptr;
}

void CDrawItem::LinkBetween(CDrawItem*& head, CDrawItem* prev, CDrawItem* at) {
    ++DrawMapThingie::listingChanges;
    nextDraw = at;
    prevDraw = prev;
    if (at) at->prevDraw = this;
    if (prev) prev->nextDraw = this;
    else head = this;
}

void CDrawItem::RemoveFromDrawList() {
    if (!inDrawList) return;
    // Must precede the unlinking, after which DirtyItemRect does nothing.
    if (!IsHidden()) DirtyItemRect();
    const int shift = CellShiftOf(this);
    UnlinkFromCell(locX + shift, locY - shift, kDrawItemHeadWarning);
}

void CDrawItem::DirtyItemRect() {
    if (!inDrawList) return;
    const ClipRect r{screenRect.left - viewScreenOffsetX, screenRect.top - viewScreenOffsetY,
                     screenRect.right - viewScreenOffsetX, screenRect.bottom - viewScreenOffsetY};
    DirtyRect(&r);
}

#pragma once
#include <cstdint>

#include "core/MemoryManager.h"
#include "render/Bmp.h"

// Base of everything drawn in the world view. A listed item sits in exactly one draw-table
// cell's list (DrawMapThingie::table), sorted by drawKey so that a cell drawn head to tail
// paints from the bottom up.
class CGump;

class CDrawItem {
public:
    CDrawItem();
    virtual ~CDrawItem();
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;

    // Deletes the item; pooled classes give it back to their pool.
    virtual void Release();
    // A window that showed the item is going: every pointer of the item to it is cleared
    // (the gump's destructor calls it, so no window class has to).
    virtual void ForgetWindow(CGump* window) {}
    // Draws the item into the current blit target, cut to rect (view coordinates).
    virtual void DrawClip(const ClipRect& rect) {}
    // Sets screenRect (world pixels).
    virtual void CalcScreenRect() {}
    // (Re)lists the item in its cell at its current position and dirties its picture.
    virtual void AddToDrawList();
    // Dirties the picture and unlinks the item.
    virtual void RemoveFromDrawList();
    virtual bool IsObject() const { return false; }
    virtual bool IsLand() const { return false; }
    virtual bool IsStretchedLand() const { return false; }
    virtual bool IsMobile() const { return false; }
    virtual bool IsPlayer() const { return false; }
    virtual bool IsDynamic() const { return true; }
    virtual bool IsContainer() const { return false; }
    virtual bool IsMissile() const { return false; }
    virtual bool IsBigMobComponent() const { return false; }
    virtual bool IsHidden() const { return inDrawList == 0; }
    virtual uint32_t GetTileFlags() const { return 0; }
    virtual int GetTopZ() const { return z; }
    virtual int GetBottomZ() const { return z; }
    virtual int GetZToward(int direction) const { return z; }
    virtual void RemoveFromWorld() {}

    // When listed: DirtyRect of screenRect taken to view coordinates.
    void DirtyItemRect();

    uint32_t validityWord = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    ClipRect screenRect{0, 0, 0, 0};
    CDrawItem* nextDraw = nullptr;
    CDrawItem* prevDraw = nullptr;
    int32_t inDrawList = 0;
    int16_t locX = 0, locY = 0, z = 0;
    int32_t columnKey = 0;
    int32_t diagonal = 0;
    int32_t drawKey = 0;

    // The listing steps the class overrides are built from.
    // Rule A: removes the item when listed, sets the keys and links it into cell (x, y) of
    // the table (shifted by cellShift for containers, see ListingCellOf), land before every
    // non-land item of its key and anything else after all items of its key; then lists,
    // computes the picture and dirties it unless hidden.
    void ListInCell(int key);
    void ListInCellAt(int cellX, int cellY, int key);
    // Rule B: lists the item, computes its picture first (which may set the shift the caller
    // passes through shiftOf), then links it after every item of a key not greater than its
    // own in cell (x + shift, y - shift); dirties it unless hidden. Keys are set by the caller.
    void InsertIntoCell(int x, int y, int key, int32_t* shiftOf);
    // Unlinks the item from its list; the head is looked for in cell (cellX, cellY) and, when
    // it is not there, the warning is reported and the whole table is repaired.
    void UnlinkFromCell(int cellX, int cellY, const char* warning);
    // Sets diagonal and columnKey from the position.
    void SetListingKeys();
    // Links the item after prev and before at (null prev: as the cell's head).
    void LinkBetween(CDrawItem*& head, CDrawItem* prev, CDrawItem* at);
};

// The warning of a removal that does not find the item at the head of its cell.
extern const char kDrawItemHeadWarning[];

// Map cell of the table list for a map position (x & 63, y & 63).
inline int DrawCellIndex(int x, int y) { return ((y & 63) << 6) | (x & 63); }

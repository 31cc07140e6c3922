#pragma once
#include <cstdint>

#include "render/Bmp.h"

class CDrawItem;

// The back-to-front order of the draw-table cells and the window of map cells the table holds.
class DrawManager {
public:
    static constexpr int kDrawOrderCount = 1977;

    static void startup();
    static void shutdown();

    // Cell offsets packed as dy * 64 + dx, back rows first, left to right within a row.
    static inline uint16_t drawOrder[kDrawOrderCount] = {};
    static inline int drawOrderCount = 0;
    // First map column and row of the 64 x 64 window (map centre minus 32), and those & 63.
    static inline int windowBaseX = -128, windowBaseY = -128;
    static inline int tableBaseX = 0, tableBaseY = 0;
    // Roof clipping (on while the player stands under a roof) and the level it cuts at.
    static inline int clipRoofs = 0;
    static inline int roofClipZ = 0;
    // Roof clip (render/RoofClip.cpp): objects and mobiles at or above roofClipLevel are hidden
    // (127: no roof clip); the lowest roof found by the flood; the foliage re-evaluation flag;
    // the flood's marks per table cell; the foliage graphic ranges {low, high}, ended by 0.
    static inline int roofClipLevel = 0;
    static inline int roofFloodLevel = 0;
    static inline int foliageRecheck = 0;
    static inline uint8_t roofVisited[64][64] = {};
    static const int32_t foliageRanges[][2];
    static inline int started = 0;
};

// The 64 x 64 list heads, row-major: the cell of map (x, y) is table[y & 63][x & 63].
class DrawMapThingie {
public:
    static inline CDrawItem* table[64][64] = {};
    // Per cell, a rectangle (world pixels, edges inclusive) that holds the picture of every
    // item listed there, so that the draw pass skips cells away from its rectangle. It grows
    // when an item is linked in and is made tight again whenever the pass walks the cell.
    // A picture changes only while its item is listed or drawn; both are seen here.
    static inline ClipRect bounds[64][64] = {};
    // Counts every link and unlink: a walk that saw it move cannot trust what it measured.
    static inline uint32_t listingChanges = 0;
};

// Widens the bounds of table cell (column, row) to hold r (an item's new picture there).
void WidenCellBounds(int column, int row, const ClipRect& r);

// Fills DrawManager::drawOrder (runs by static initialisation; calling it again is harmless).
void BuildDrawOrder();
// All heads null, all bounds empty, table base 0, window base (-128, -128).
void ResetDrawTable();
// Draws everything listed that meets rect (view coordinates) into the back buffer.
void DrawCellsInRect(const ClipRect& rect);
// Unlinks and releases the dynamic items and land of one table cell (column, row 0..63).
void PurgeDrawCell(int column, int row);
void PurgeDrawTable();
// Follows MapManager's centre: purges the columns and rows that left the window.
void RecenterDrawTable();
// The topmost (tail) item of the cell of map cell (x, y), or null.
CDrawItem* GetTopDrawItemInCell(int x, int y);
// The head of the cell of map cell (x, y), and of table cell (column, row).
CDrawItem* DrawCellHead(int x, int y);
CDrawItem* DrawCellHeadByIndex(int column, int row);
// a and b share a pixel (right and bottom exclusive).
bool RectsOverlap(const ClipRect& a, const ClipRect& b);

// Listing position of a figure between two cells: the larger of source and destination in
// each axis. A mobile is already at its destination; the player is still at its source.
void MobileListingCell(int x, int y, int direction, bool stepping, int* outX, int* outY);
void PlayerListingCell(int x, int y, int direction, bool stepping, int* outX, int* outY);

/*
 * Keeps the items in view in a 64 by 64 table of linked lists and draws them from back to front.
 * World cells map to slots by their low six bits, so the table works as a window that slides over
 * the map. RecenterDrawTable moves that window and purges the slots that change owner, while
 * DrawCellsInRect follows the order built by BuildDrawOrder. Each slot also has bounds that let
 * the draw pass skip it; they must never be smaller than the pictures listed there, or items would
 * go missing.
 */
#include "render/DrawManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/ArtBlit.h"
#include "render/CBigMobComponent.h"
#include "render/CDrawItem.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace {
// The inverted limits make the first Widen copy its rectangle exactly, and an empty cell fails the
// Meets test.
constexpr ClipRect kNoBounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
constexpr ClipRect kAllBounds{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

void Widen(ClipRect& b, const ClipRect& r) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
}

// The draw pass's own test: edges count as meeting.
bool Meets(const ClipRect& s, const ClipRect& world) {
    return s.top <= world.bottom && s.bottom >= world.top && s.left <= world.right && s.right >= world.left;
}

void DrawListedItem(CDrawItem* item, const ClipRect& rect) {
    if (!item->IsHidden()) {
        item->DrawClip(rect);
    } else if (item->IsObject()) {
        // A hidden roof piece is drawn see-through instead of vanishing.
        const auto* obj = dynamic_cast<const CObj*>(item);
        if (obj && (CObjectManager::ItemTile(obj->graphic).flags & TileFlag::RoofClip)) {
            // The tile record is shared by graphic, so the flag is set for this one draw and then
            // put back; otherwise other objects with that graphic would turn see-through as well.
            StaticTileData* rec = CObjectManager::ItemTileForWrite(obj->EffectiveGraphic());
            if (rec) {
                const uint32_t saved = rec->flags;
                rec->flags |= TileFlag::Translucent;
                item->DrawClip(rect);
                rec->flags = saved;
            }
        }
    }
}

// The order is a fixed table; it is ready before anything at all runs.
struct DrawOrderInit {
    DrawOrderInit() { BuildDrawOrder(); }
} drawOrderInit;
} // namespace

void BuildDrawOrder() {
    // Rows of equal dx + dy from the back; within a row, screen left (small dx) to right.
    int n = 0;
    for (int sum = 0; sum <= 126; ++sum) {
        for (int dx = 0; dx <= 63; ++dx) {
            const int dy = sum - dx;
            if (dy < 0 || dy > 63) continue;
            const int diff = dx - dy;
            // Only a band around the middle of the window is drawn: up to 29 columns to either
            // side and rows 31 to 97. Cell (32, 32) has sum 64 and diff 0 and is stored as 32 * 64
            // + 32 = 2080.
            if (diff < -29 || diff > 29 || sum < 31 || sum > 97) continue;
            if (n < DrawManager::kDrawOrderCount) DrawManager::drawOrder[n] = uint16_t(dy * 64 + dx);
            ++n;
        }
    }
    // n counts on past the capacity, so the stored count has to be cut to what was written.
    DrawManager::drawOrderCount = std::min(n, DrawManager::kDrawOrderCount);
}

void DrawManager::startup() {
    NVReport::message("DrawManager::startup: begin.\n");
    clipRoofs = 0;
    started = 1;
}

void DrawManager::shutdown() {
    NVReport::message("DrawManager::shutdown: stopping.\n");
    started = 0;
}

// Heads are dropped without releasing or unlinking the items, so their owners must deal with them.
// The window base of -128 agrees with table base 0, since -128 & 63 is 0.
void ResetDrawTable() {
    for (auto& row : DrawMapThingie::table)
        for (CDrawItem*& h : row) h = nullptr;
    for (auto& row : DrawMapThingie::bounds)
        for (ClipRect& b : row) b = kNoBounds;
    DrawManager::tableBaseX = DrawManager::tableBaseY = 0;
    DrawManager::windowBaseX = DrawManager::windowBaseY = -128;
}

// The mask also handles negative coordinates: -1 lands in slot 63.
CDrawItem* DrawCellHead(int x, int y) { return DrawMapThingie::table[y & 63][x & 63]; }
CDrawItem* DrawCellHeadByIndex(int column, int row) { return DrawMapThingie::table[row & 63][column & 63]; }

// The last item in the list is drawn last and so lies on top.
CDrawItem* GetTopDrawItemInCell(int x, int y) {
    CDrawItem* i = DrawCellHead(x, y);
    if (!i) return nullptr;
    while (i->nextDraw) i = i->nextDraw;
    return i;
}

// Bounds only grow here; the draw pass shrinks them again when it measures the cell.
void WidenCellBounds(int column, int row, const ClipRect& r) { Widen(DrawMapThingie::bounds[row & 63][column & 63], r); }

// Touching edges do not count here, unlike in Meets.
bool RectsOverlap(const ClipRect& a, const ClipRect& b) {
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// The rectangle is in view coordinates and must lie inside the back buffer, because the black fill
// below writes without clipping.
void DrawCellsInRect(const ClipRect& rect) {
    if (!backBufferBits) return;
    SetBlitTarget(backBufferBits, screenWidth);
    const ClipRect world{rect.left + viewScreenOffsetX, rect.top + viewScreenOffsetY, rect.right + viewScreenOffsetX,
                         rect.bottom + viewScreenOffsetY};
    if (DrawManager::clipRoofs) {
        // Clipped land leaves holes; they show black.
        for (int y = rect.top; y < rect.bottom; ++y) {
            uint16_t* row = backBufferBits + ptrdiff_t(y) * screenWidth;
            for (int x = rect.left; x < rect.right; ++x) row[x] = 0;
        }
    }
    const int bx = DrawManager::tableBaseX, by = DrawManager::tableBaseY;
    for (int n = 0; n < DrawManager::drawOrderCount; ++n) {
        const int off = DrawManager::drawOrder[n];
        // The order holds offsets within the window, so the base is added and wrapped: base row 40
        // plus offset 32 is 72, which is slot 8.
        const int row = (by + (off >> 6)) & 63, column = (bx + (off & 63)) & 63;
        ClipRect& bounds = DrawMapThingie::bounds[row][column];
        if (!Meets(bounds, world)) continue;
        // The walk measures the cell afresh (drawing may change a picture) unless the lists
        // changed under it; then the cell is walked in full next time.
        const uint32_t changes = DrawMapThingie::listingChanges;
        ClipRect seen = kNoBounds;
        CDrawItem* item = DrawMapThingie::table[row][column];
        while (item) {
            // The link is read before drawing, so the walk goes on even if drawing relists this
            // item.
            CDrawItem* next = item->nextDraw;
            if (Meets(item->screenRect, world)) DrawListedItem(item, rect);
            // Items outside the rectangle are measured too, since the bounds must cover the whole
            // list and not just what was drawn.
            if (DrawMapThingie::listingChanges == changes) Widen(seen, item->screenRect);
            item = next;
        }
        bounds = DrawMapThingie::listingChanges == changes ? seen : kAllBounds;
    }
}

// Takes dynamic items and land out of one cell and releases them, except the player, who is listed
// again. Other items stay linked.
void PurgeDrawCell(int column, int row) {
    column &= 63;
    row &= 63;
    // Most cells of a purge are empty (the view holds 37 x 37 of the 64 x 64).
    if (!DrawMapThingie::table[row][column]) return;
    // The array avoids an allocation in the usual case; with 70 victims, the last 6 go to the
    // vector.
    CDrawItem* victims[64];
    std::vector<CDrawItem*> more;
    int count = 0;
    CDrawItem* player = nullptr;
    CDrawItem* item = DrawMapThingie::table[row][column];
    while (item) {
        CDrawItem* next = item->nextDraw;
        if (item->IsDynamic() || item->IsLand()) {
            item->UnlinkFromCell(column, row, kDrawItemHeadWarning);
            if (item->IsPlayer()) player = item;
            else if (count < 64) victims[count++] = item;
            else more.push_back(item);
        }
        item = next;
    }
    // Released only once the walk is over, so no release can cut the list under it.
    for (int i = 0; i < count; ++i)
        if (MemoryManager::isLive(victims[i])) victims[i]->Release();
    // The isLive test passes over an item that is already gone when its turn comes.
    for (CDrawItem* v : more)
        if (MemoryManager::isLive(v)) v->Release();
    if (player) {
        // Its slices are listed in other cells; relisting makes new ones, so the old go first
        // (else every band would be drawn twice).
        if (auto* figure = dynamic_cast<CContainerObj*>(player)) ReleaseFigureSlices(figure, false);
        DirtyWholeView();
        player->AddToDrawList();
    }
}

void PurgeDrawTable() {
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col) PurgeDrawCell(col, row);
}

// Call this after the map centre moves. The centre sits 32 cells into the window, and an unchanged
// centre costs nothing.
void RecenterDrawTable() {
    const int newX = MapManager::centerX - 32, newY = MapManager::centerY - 32;
    int oldX = DrawManager::windowBaseX, oldY = DrawManager::windowBaseY;
    if (newX == oldX && newY == oldY) return;
    // The torus: a window that slid over the seam is measured from the other side.
    if (oldX + 32 < MapManager::kWrapWidth) {
        // With oldX 5100 and newX -10, oldX becomes -20 and the move is 10 cells instead of 5110.
        // Both wrap sizes are multiples of 64, so the slots stay the same.
        if (oldX >= 5056 && newX < 0) oldX -= 5120;
        else if (oldX < 0 && newX > 5056) oldX += 5120;
        if (oldY >= 4032 && newY < 0) oldY -= 4096;
        else if (oldY < 0 && newY > 4032) oldY += 4096;
    }
    const int dx = newX - oldX, dy = newY - oldY;
    // After a move of 64 or more the old and new windows share no cell on that axis, so everything
    // goes.
    if (std::abs(dx) >= 64 || std::abs(dy) >= 64) {
        PurgeDrawTable();
    } else {
        // The range works both ways. Going from 68 to 70 purges slots 4 and 5, which pass from
        // columns 68 and 69 to 132 and 133; going back purges the same slots.
        for (int c = std::min(oldX, newX); c < std::max(oldX, newX); ++c)
            for (int row = 0; row < 64; ++row) PurgeDrawCell(c & 63, row);
        for (int r = std::min(oldY, newY); r < std::max(oldY, newY); ++r)
            for (int col = 0; col < 64; ++col) PurgeDrawCell(col, r & 63);
    }
    DrawManager::windowBaseX = newX;
    DrawManager::windowBaseY = newY;
    // The mask gives a base of 0..63 even for a negative window: -5 becomes 59.
    DrawManager::tableBaseX = newX & 63;
    DrawManager::tableBaseY = newY & 63;
}

// A stepping figure is listed in the same or a later row of the draw order, so the cells it
// crosses do not cover it. Direction 7 at (10, 10) gives (11, 11), two rows later; directions 2, 3
// and 4 keep the cell.
void MobileListingCell(int x, int y, int direction, bool stepping, int* outX, int* outY) {
    if (stepping) {
        switch (direction) {
        case 0:
        case 1: ++y; break;
        case 5:
        case 6: ++x; break;
        case 7: ++x, ++y; break;
        default: break;
        }
    }
    *outX = x;
    *outY = y;
}

// The shifts belong to the opposite directions from MobileListingCell: 3 moves both coordinates,
// while 0, 6 and 7 keep the cell. Swapping the two functions would list figures a step too far
// back or forward.
void PlayerListingCell(int x, int y, int direction, bool stepping, int* outX, int* outY) {
    if (stepping) {
        switch (direction) {
        case 1:
        case 2: ++x; break;
        case 3: ++x, ++y; break;
        case 4:
        case 5: ++y; break;
        default: break;
        }
    }
    *outX = x;
    *outY = y;
}

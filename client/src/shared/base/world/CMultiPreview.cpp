/*
 * Shows a group of pieces at the map cell under the pointer, as real world objects that live for
 * one frame. A load call fills the shared definition with offsets; before a frame the pointer is
 * turned into a cell and one piece per entry is put into the world, and after the frame the pieces
 * are deleted. The show and remove calls must come in pairs, or pieces would pile up in the global
 * list. A left press in the world view drops the definition.
 */
#include "world/CMultiPreview.h"

#include <algorithm>
#include <cstring>

#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "world/MapManager.h"
#include "world/CObjectManager.h"
#include "world/MzezuDanager.h"

CMultiPreview* pMultiPreview = nullptr;
IntrusiveList<CMultiPreviewPiece, &CMultiPreviewPiece::pieceLinks> multiPreviewPieces;

// ------------------------------------------------------------------ pieces

CMultiPreviewPiece::CMultiPreviewPiece(int g, int x, int y) {
    graphic = uint16_t(g & 0x3FFF);
    locX = int16_t(x);
    locY = int16_t(y);
}

// Unlinking here is what moves the list head on while RemoveMultiPreviewPieces deletes.
CMultiPreviewPiece::~CMultiPreviewPiece() { multiPreviewPieces.Unlink(this); }

void CMultiPreviewPiece::DrawClip(const ClipRect& rect) {
    StaticTileData* t = CObjectManager::ItemTileForWrite(EffectiveGraphic());
    if (!t) {
        CObj::DrawClip(rect);
        return;
    }
    // The tile data is shared by all items of this graphic, so the flag is set for this one draw
    // and put back; otherwise the others would turn translucent too.
    const uint32_t saved = t->flags;
    t->flags |= TileFlag::Translucent;
    CObj::DrawClip(rect);
    t->flags = saved;
}

namespace {
void DirtyDrawnBefore(CDrawItem* item) {
    CDrawItem* before = item ? LiveLink(item->prevDraw) : nullptr;
    if (before) before->DirtyItemRect();
}
} // namespace

void RemoveMultiPreviewPieces() {
    for (int guard = 0; multiPreviewPieces.head && guard < 1000000; ++guard) {
        CMultiPreviewPiece* p = multiPreviewPieces.head;
        // Must come before the delete, while the piece still has its link to the item drawn before
        // it.
        if (p->inDrawList) DirtyDrawnBefore(p);
        delete p; // leaves the world (its rectangle is dirtied) and the list
    }
    multiPreviewPieces.Clear();
}

// ------------------------------------------------------------------ the preview

namespace {
void FreeDefinition() {
    MultiPreviewDefinition* d = CMultiPreview::definition;
    // The shared pointer is cleared before the memory is freed, so it never points at a deleted
    // definition.
    CMultiPreview::definition = nullptr;
    if (!d) return;
    delete[] d->entries;
    delete d;
}

MultiPreviewDefinition* NewDefinition(const char* name, int count) {
    auto* d = new MultiPreviewDefinition;
    std::strncpy(d->name, name, sizeof d->name - 1);
    // A count of 0 or less gives a definition without entries, which ShowAt walks through without
    // creating anything.
    d->count = count > 0 ? count : 0;
    d->entries = d->count ? new MultiPreviewEntry[size_t(d->count)] : nullptr;
    return d;
}
} // namespace

CMultiPreview::CMultiPreview() { instance = this; }

CMultiPreview::~CMultiPreview() {
    // Only the current instance clears the shared state; one that has since been replaced leaves
    // it to its successor.
    if (instance == this) {
        RemoveMultiPreviewPieces();
        FreeDefinition();
        instance = nullptr;
    }
}

bool CMultiPreview::LoadMulti(int multiId, int dx, int dy, int dz) {
    const std::vector<MultiRecord> records = MzezuDanager::GetMultiRecords(multiId);
    // Returns before FreeDefinition, so an unknown multi leaves the current preview in place.
    if (records.empty()) return false;
    FreeDefinition();
    MultiPreviewDefinition* d = NewDefinition("multi", int(records.size()));
    for (int i = 0; i < d->count; ++i) {
        const MultiRecord& r = records[size_t(i)];
        MultiPreviewEntry& e = d->entries[i];
        // Offsets are taken from the given origin: a record at 5 with dx 2 ends up 3 cells from
        // the pointer.
        e.dx = int16_t(r.dx - dx);
        e.dy = int16_t(r.dy - dy);
        e.dz = int16_t(r.dz - dz);
        e.graphic = r.graphic;
        e.second = 0;
    }
    definition = d;
    loaded = 1;
    return true;
}

void CMultiPreview::LoadObjectList(int count, const uint32_t* list, int x, int y, int z) {
    // A null list is accepted only with count 0. A bad list leaves the current definition
    // untouched.
    if (count < 0 || (count > 0 && !list)) {
        NVReport::error("CMultiPreview::LoadObjectList: bad object list (%d objects); ignored.\n", count);
        return;
    }
    FreeDefinition();
    MultiPreviewDefinition* d = NewDefinition("objlist", count);
    for (int i = 0; i < d->count; ++i) {
        // Five words per object: graphic, second value, then x, y and z.
        const uint32_t* v = list + size_t(i) * 5;
        MultiPreviewEntry& e = d->entries[i];
        e.graphic = uint16_t(v[0]);
        e.second = uint16_t(v[1]);
        // The inner cast restores the sign of a 16-bit position: 0xFFFE is read as -2, and with x
        // = 10 the offset is -12.
        e.dx = int16_t(int16_t(v[2]) - x);
        e.dy = int16_t(int16_t(v[3]) - y);
        e.dz = int16_t(int16_t(v[4]) - z);
    }
    definition = d;
    loaded = 1;
}

void CMultiPreview::ShowAt(int x, int y) {
    const MultiPreviewDefinition* d = definition;
    if (!d) return;
    for (int i = 0; i < d->count; ++i) {
        const MultiPreviewEntry& e = d->entries[i];
        const int px = x + e.dx, py = y + e.dy;
        // Offsets come from the server: a piece off the map would wrap its 16-bit position.
        if (px < 0 || py < 0 || px >= MapManager::mapWidth || py >= MapManager::mapHeight) continue;
        auto* piece = new CMultiPreviewPiece(e.graphic, px, py);
        multiPreviewPieces.PushHead(piece);
        // The altitude is looked up for each piece's own cell, so pieces of one group can stand at
        // different heights on uneven ground.
        piece->AddToWorld(px, py, GetTopZAt(px, py));
        DirtyDrawnBefore(piece);
    }
}

// Pieces already in the world stay until RemoveMultiPreviewAfterFrame, which clears leftovers even
// without a definition.
void CMultiPreview::Cancel() {
    FreeDefinition();
    zOffset = 0;
}

// With no definition nothing changes and the answer is true. A definition is cancelled only while
// loaded is 1; any other value keeps it and answers false.
bool CMultiPreview::OnWorldViewLeftPress() {
    if (!definition) return true;
    if (loaded != 1) return false;
    Cancel();
    loaded = 0;
    return true;
}

// ------------------------------------------------------------------ around each frame

namespace {
// Rounds down for negative a too, with b positive: -1 / 44 gives -1, not 0. A point just off the
// map thus gets cell -1, which ShowAt skips, rather than cell 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The topmost gump holding the pointer is the world view; a world view without a size of its
// own stands behind every other gump and covers the whole view.
bool PointerOverWorldView(int px, int py) {
    if (!GraphicManager::pMapGump) return false;
    const int vw = std::min(GraphicManager::getGameplayWindowPixelWidth(), screenWidth);
    const int vh = std::min(GraphicManager::getGameplayWindowPixelHeight(), screenHeight);
    if (px < 0 || py < 0 || px >= vw || py >= vh) return false;
    int guard = 0;
    for (CGump* g = CGumpManager::firstGump; g && guard < 100000; g = g->next, ++guard) {
        if (px < g->x || py < g->y || px >= g->x + g->width || py >= g->y + g->height) continue;
        return g == GraphicManager::pMapGump;
    }
    return true;
}
} // namespace

void MultiPreviewCellAt(int px, int py, int* x, int* y) {
    // A diamond's centre lies at world pixel ((x + W - y) * 22, (x + y) * 22 + 22); turned by
    // 45 degrees the diamonds are 44-pixel squares.
    const int wx = px + viewScreenOffsetX, wy = py + viewScreenOffsetY;
    // With a map width of 100, the centre of cell (3, 1) is at (2244, 110) and w22 is 2200: x is
    // 154 / 44 = 3 and y is 66 / 44 = 1. Altitude does not enter into it.
    const int w22 = MapManager::mapWidth * 22;
    *x = FloorDiv(wx - w22 + wy - 22 + 22, 44);
    *y = FloorDiv(wy - 22 - wx + w22 + 22, 44);
}

void ShowMultiPreviewUnderPointer() {
    CMultiPreview* p = CMultiPreview::instance;
    if (!p || !CMultiPreview::definition) return;
    int mx = 0, my = 0;
    MouseManager::GetPosition(&mx, &my);
    if (!PointerOverWorldView(mx, my)) return;
    int cx = 0, cy = 0;
    MultiPreviewCellAt(mx, my, &cx, &cy);
    p->ShowAt(cx, cy);
}

void RemoveMultiPreviewAfterFrame() {
    if (!CMultiPreview::instance || !CMultiPreview::definition) {
        if (multiPreviewPieces.head) RemoveMultiPreviewPieces(); // none should be left; never keep one
        return;
    }
    // Raised only around the removal, in which every piece dirties its own rectangle and a listed
    // one also that of the item before it.
    largeDirtyList = 1;
    RemoveMultiPreviewPieces();
    largeDirtyList = 0;
}

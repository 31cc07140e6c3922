/*
 * Splits a tall figure's picture into 44-row bands and lists each band in its own draw-table cell,
 * diagonally below the figure's. ListFigure links the figure first, which computes its rectangle,
 * shift and keys, then places one slice per band. When a cell is painted, a slice calls back into
 * its owner's DrawClip with the rectangle cut to its rows. UnlistFigure takes the slices out of
 * their cells but leaves them chained to the figure for the next listing. Figures and slices point
 * at each other, so links are tested for the freed-memory fill before use.
 */
#include "render/CBigMobComponent.h"

#include <algorithm>

#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "render/FigureDraw.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {
const char kCorpseWarning[] =
    "CCorpse::RemoveFromDrawList: code would have asserted because 'DrawMapThingie::table[locY][locX] == this' "
    "evaluates to 0.\n";
const char kMobileWarning[] =
    "CMobile::RemoveFromDrawList(): code would have asserted because 'DrawMapThingie::table[locY][locX] == this' "
    "evaluates to 0\n";
const char kDeadChain[] = "CCorpse::RemoveFromDrawList: bigMobComponents == "
                          "reinterpret_cast<CBigMobComponent*>(0xdddddddd). code would have crashed. continuing...\n";
// More bands than the table has rows can never show.
constexpr int kMaxSlices = 63;

// Compares only the pointer's value with the fill and never reads through it, so it can be asked
// of a link into memory already released.
inline bool DeadLink(const void* p) { return reinterpret_cast<uintptr_t>(p) == MemoryManager::FREED_MEMORY_PATTERN; }

// A figure with height sorts one above its own z: at z 5 it gets key 6 and is painted after the
// items of key 5 in its cell.
int FigureKey(const CContainerObj* f) { return f->z + (f->GetHeight() > 0 ? 1 : 0); }
} // namespace

bool drawingThroughSlice = false;

CBigMobComponent::CBigMobComponent(int x, int y, int top, int bottom, CContainerObj* o) {
    // Without a usable owner the slice joins no chain and its owner stays null, so IsHidden
    // answers true and DrawClip draws nothing.
    if (!o || DeadLink(o)) {
        locX = int16_t(x);
        locY = int16_t(y);
        sliceTop = top;
        sliceBottom = bottom;
        NVReport::fatal("CBigMobComponent::CBigMobComponent: myOwner == NULL\n");
        screenRect = ClipRect{0, top, 0, bottom};
        return; // only reached when the fatal report returns (tests)
    }
    owner = o;
    Place(x, y, top, bottom);
    // A head holding the fill counts as an empty chain; writing its prevMobComp would touch
    // released memory.
    CBigMobComponent* head = DeadLink(o->bigMobComponents) ? nullptr : o->bigMobComponents;
    nextMobComp = head;
    prevMobComp = nullptr;
    if (head) head->prevMobComp = this;
    o->bigMobComponents = this;
}

// Call it only while the slice is out of the draw table. Removal finds the cell through locX and
// locY, so changing them on a listed slice would send the search to the wrong cell. The owner must
// be listed already, because its drawKey and columns are copied here.
void CBigMobComponent::Place(int x, int y, int top, int bottom) {
    locX = int16_t(x);
    locY = int16_t(y);
    sliceTop = top;
    sliceBottom = bottom;
    z = owner->z;
    drawKey = owner->drawKey;
    columnKey = owner->columnKey;
    screenRect = ClipRect{owner->screenRect.left, top, owner->screenRect.right, bottom};
}

CBigMobComponent::~CBigMobComponent() {
    // The removal comes before the chain is undone because it asks IsHidden, which needs the
    // owner, to decide whether to dirty the picture.
    if (inDrawList) CDrawItem::RemoveFromDrawList();
    const bool nextDead = DeadLink(nextMobComp), prevDead = DeadLink(prevMobComp), ownerDead = DeadLink(owner);
    if (nextDead)
        NVReport::warning("CBigMobComponent::~CBigMobComponent: nextMobComp == "
                          "reinterpret_cast<CBigMobComponent*>(0xdddddddd) ... code would have crashed. continuing...\n");
    if (prevDead)
        NVReport::warning("CBigMobComponent::~CBigMobComponent: prevMobComp == "
                          "reinterpret_cast<CBigMobComponent*>(0xdddddddd) ... code would have crashed. continuing...\n");
    if (ownerDead)
        NVReport::warning("CBigMobComponent::~CBigMobComponent: owner == "
                          "reinterpret_cast<CContainerObj*>(0xdddddddd) ... code would have crashed. continuing...\n");
    CBigMobComponent* next = nextDead ? nullptr : nextMobComp;
    CBigMobComponent* prev = prevDead ? nullptr : prevMobComp;
    // The neighbours are joined around this slice. With no previous slice, the owner's head moves
    // on, but only if it really points here.
    if (next) next->prevMobComp = prev;
    if (prev) prev->nextMobComp = next;
    else if (owner && !ownerDead && owner->bigMobComponents == this) owner->bigMobComponents = next;
    owner = nullptr;
    nextMobComp = prevMobComp = nullptr;
    inDrawList = 0;
}

void CBigMobComponent::Release() {
    if (DeadLink(owner)) {
        NVReport::warning("CBigMobComponent::Release: owner == reinterpret_cast<CContainerObj*>(0xdddddddd) ... "
                          "code would have crashed. continuing...\n");
        return;
    }
    delete this;
}

void CBigMobComponent::AddToDrawList() {
    ListInCellAt(locX, locY, drawKey);
    // Listing has just computed columnKey from the slice's own cell, whose coordinates are wrapped
    // to 0..63, so the owner's value is put back.
    if (owner && !DeadLink(owner)) columnKey = owner->columnKey;
}

bool CBigMobComponent::IsHidden() const {
    if (!owner || DeadLink(owner)) return true;
    return owner->IsHidden();
}

void CBigMobComponent::DrawClip(const ClipRect& rect) {
    if (!owner || DeadLink(owner)) return;
    // The owner draws only the band's rows here (view coordinates).
    ClipRect band = rect;
    // Slice rows are world pixels and rect is in view pixels. Rows 500 to 544 with an offset of
    // 300 become 200 to 244; a rect starting at 210 leaves 210 to 244.
    band.top = std::max(rect.top, sliceTop - viewScreenOffsetY);
    band.bottom = std::min(rect.bottom, sliceBottom - viewScreenOffsetY);
    if (band.top < band.bottom) {
        // The previous value is restored afterwards, so a nested slice draw does not clear the
        // flag for the outer one.
        const bool was = drawingThroughSlice;
        drawingThroughSlice = true;
        ++figureSliceDepth; // the figure draws below its anchor line inside its bands
        owner->DrawClip(band);
        --figureSliceDepth;
        drawingThroughSlice = was;
    }
}

namespace {
// The figure's slices, up to kMaxSlices of them; a chain holding the freed-memory fill is
// reported (for corpses) and forgotten, a stranger's chain is cut loose.
bool ForgetDeadChain(CContainerObj* f, bool corpse) {
    if (!DeadLink(f->bigMobComponents)) return false;
    if (corpse) NVReport::warning("%s", kDeadChain);
    f->bigMobComponents = nullptr;
    return true;
}

// Collects the slices into out and returns their number. The search through those already
// collected ends a circular chain, and a slice whose next link holds the fill is still returned as
// the last one.
int ChainOf(CContainerObj* f, bool corpse, CBigMobComponent* out[kMaxSlices]) {
    if (ForgetDeadChain(f, corpse)) return 0;
    int n = 0;
    CBigMobComponent* prev = nullptr;
    for (CBigMobComponent* s = f->bigMobComponents; s && n < kMaxSlices; s = s->nextMobComp) {
        // A stranger's slice or a loop: cut loose, never reused or freed.
        if (s->owner != f || std::find(out, out + n, s) != out + n) {
            if (prev) prev->nextMobComp = nullptr;
            else f->bigMobComponents = nullptr;
            break;
        }
        out[n++] = s;
        prev = s;
        if (DeadLink(s->nextMobComp)) break;
    }
    return n;
}
} // namespace

void ReleaseFigureSlices(CContainerObj* f, bool corpse) {
    if (ForgetDeadChain(f, corpse)) return;
    int guard = 0;
    // Each Release unlinks the head, so the loop keeps taking the first slice. The guard bounds it
    // should the chain fail to shrink.
    while (f->bigMobComponents && guard++ < 4096) {
        CBigMobComponent* s = f->bigMobComponents;
        if (s->owner != f) { // not this figure's chain: cut it loose rather than free a stranger
            f->bigMobComponents = nullptr;
            break;
        }
        s->Release(); // takes itself off the chain
        if (f->bigMobComponents == s) f->bigMobComponents = nullptr;
    }
    f->bigMobComponents = nullptr;
}

void ListFigure(CContainerObj* f, int x, int y, int key, bool slices) {
    if (!f) return;
    // This has to come first: it computes screenRect, may set cellShift and stores the drawKey,
    // all of which the bands below read.
    f->InsertIntoCell(x, y, key, &f->cellShift);
    if (!slices) {
        ReleaseFigureSlices(f, false);
        return;
    }
    // The slices of the last listing are placed again; only a taller picture makes new ones.
    CBigMobComponent* kept[kMaxSlices];
    const int have = ChainOf(f, false, kept);
    int used = 0;
    const int cx = (x + f->cellShift) & 63, cy = (y - f->cellShift) & 63;
    for (int g = 1; g <= kMaxSlices; ++g) {
        // With bandTop 100 and a picture ending at 210, the bands are 100 to 144, 144 to 188 and
        // 188 to 210; the fourth would start at 232 and ends the loop. Band g goes g cells further
        // in both x and y, so from cell (62, 10) the third lands in (1, 13).
        const int64_t top = int64_t(f->bandTop) + 44 * (g - 1);
        if (top >= f->screenRect.bottom) break;
        const int bottom = int(std::min<int64_t>(f->screenRect.bottom, top + 44));
        CBigMobComponent* s;
        if (used < have) {
            s = kept[used++];
            s->Place((cx + g) & 63, (cy + g) & 63, int(top), bottom);
        } else {
            // A new slice puts itself at the head of the chain, which leaves the array of kept
            // ones untouched. The wrapped coordinates are stored before listing.
            s = new CBigMobComponent(cx + g, cy + g, int(top), bottom, f);
            s->locX = int16_t((cx + g) & 63);
            s->locY = int16_t((cy + g) & 63);
        }
        s->AddToDrawList();
    }
    while (used < have) kept[used++]->Release();
}

void UnlistFigure(CContainerObj* f, int x, int y, const char* warning, bool corpse) {
    if (!f || !f->inDrawList) return;
    // The slices leave their cells but stay with the figure for its next listing.
    CBigMobComponent* kept[kMaxSlices];
    const int have = ChainOf(f, corpse, kept);
    // Done while the figure is still listed, since a slice asks its owner whether it is hidden
    // before dirtying its rows.
    for (int i = 0; i < have; ++i) kept[i]->CDrawItem::RemoveFromDrawList();
    if (!f->IsHidden()) f->DirtyItemRect();
    // Uses the shift left by the last listing, so x and y must also be those of that listing. They
    // matter when the figure heads its cell; elsewhere in the list its neighbours suffice.
    f->UnlinkFromCell(x + f->cellShift, y - f->cellShift, warning);
}

void CorpseAddToDrawList(CCorpse* c) {
    if (!c) return;
    if (c->inDrawList) c->RemoveFromDrawList();
    ListFigure(c, c->locX, c->locY, c->z + 1, true);
}

void CorpseRemoveFromDrawList(CCorpse* c) { UnlistFigure(c, c ? c->locX : 0, c ? c->locY : 0, kCorpseWarning, true); }

void MobileAddToDrawList(CMobile* m) {
    if (!m) return;
    // The old listing goes before the new cell is worked out, so the figure is never linked twice.
    if (m->inDrawList) m->RemoveFromDrawList();
    int x, y;
    MobileListingCell(m->locX, m->locY, m->direction, m->stepTicksLeft != 0, &x, &y);
    // A graphic of 400 or more is listed whole, and any slices it still had are released.
    ListFigure(m, x, y, FigureKey(m), m->graphic < 400);
    m->PlayFootstep();
}

void MobileRemoveFromDrawList(CMobile* m) {
    if (!m || !m->inDrawList) return;
    int x, y;
    // The cell is derived again from position, direction and step state, so remove the mobile
    // before changing any of these.
    MobileListingCell(m->locX, m->locY, m->direction, m->stepTicksLeft != 0, &x, &y);
    UnlistFigure(m, x, y, kMobileWarning, false);
}

void PlayerAddToDrawList(CPlayerMobile* p, int stepCounter) {
    if (!p) return;
    if (p->inDrawList) p->RemoveFromDrawList();
    int x, y;
    PlayerListingCell(p->locX, p->locY, p->direction, stepCounter != 0, &x, &y);
    ListFigure(p, x, y, FigureKey(p), p->graphic < 400);
    p->PlayFootstep();
}

void PlayerRemoveFromDrawList(CPlayerMobile* p, int stepCounter) {
    if (!p || !p->inDrawList) return;
    int x, y;
    // stepCounter must be zero or non-zero just as it was at the listing, or the search may start
    // in another cell.
    PlayerListingCell(p->locX, p->locY, p->direction, stepCounter != 0, &x, &y);
    UnlistFigure(p, x, y, kMobileWarning, false);
}

#pragma once
#include <cstdint>

#include "render/CDrawItem.h"

class CContainerObj;
class CCorpse;
class CMobile;
class CPlayerMobile;

// One 44-pixel band of a tall figure (corpse or mobile), listed in a cell further down the
// screen so that it is drawn after the land of that row. Linked into its owner's chain.
class CBigMobComponent : public CDrawItem {
public:
    // Puts itself at the head of owner's bigMobComponents with the owner's drawKey; its picture
    // is the owner's columns and the band's rows [bandTop, bandBottom). No owner is fatal.
    CBigMobComponent(int x, int y, int bandTop, int bandBottom, CContainerObj* owner);
    // Leaves its cell and the owner's chain; links holding the freed-memory fill are reported
    // and not followed.
    ~CBigMobComponent() override;

    // Takes the band [top, bottom) in cell (x, y) with the owner's keys and columns.
    void Place(int x, int y, int top, int bottom);
    // Deletes the slice, unless its owner pointer holds the freed-memory fill (reported).
    void Release() override;
    // Draws the owner's picture cut to the band.
    void DrawClip(const ClipRect& rect) override;
    void CalcScreenRect() override {}
    // Lists the slice in its own cell (locX, locY); it keeps the owner's column key.
    void AddToDrawList() override;
    bool IsDynamic() const override { return true; }
    bool IsBigMobComponent() const override { return true; }
    // A slice shows exactly when its owner does.
    bool IsHidden() const override;
    uint32_t GetTileFlags() const override { return 0; }
    void RemoveFromWorld() override {}

    int32_t sliceTop = 0;
    int32_t sliceBottom = 0; // exclusive
    CContainerObj* owner = nullptr;
    CBigMobComponent* nextMobComp = nullptr;
    CBigMobComponent* prevMobComp = nullptr;
};

// Set only while a slice draws its owner: the figure then does not cut its picture at its
// anchor line (the same as figureSliceDepth above 0).
extern bool drawingThroughSlice;

// The listing of corpses, mobiles and the player (their AddToDrawList / RemoveFromDrawList).
// Rule B at the listing position (x, y), then, when slices is set, the bands below bandTop;
// the slices the figure kept from its last listing are reused, surplus ones released.
void ListFigure(CContainerObj* figure, int x, int y, int key, bool slices);
// Takes the slices out of their cells (the figure keeps them to list again), dirties the
// picture unless hidden and unlinks the figure from the cell of (x + cellShift,
// y - cellShift); a head mismatch reports warning and repairs.
void UnlistFigure(CContainerObj* figure, int x, int y, const char* warning, bool corpse);
void ReleaseFigureSlices(CContainerObj* figure, bool corpse);

void CorpseAddToDrawList(CCorpse* corpse);
void CorpseRemoveFromDrawList(CCorpse* corpse);
// A mobile between two cells (stepTicksLeft non-zero) is listed in the larger of both.
void MobileAddToDrawList(CMobile* mobile);
void MobileRemoveFromDrawList(CMobile* mobile);
// The player's step counter (non-zero while stepping) decides its listing cell.
void PlayerAddToDrawList(CPlayerMobile* player, int stepCounter);
void PlayerRemoveFromDrawList(CPlayerMobile* player, int stepCounter);

#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "windows/HeldItemDrop.h"

class CObj;
class CContainerObj;

// The window of an open container (backpack, chest, corpse, bank box, a trade offer): the
// container's gump art with its items drawn at their positions, cut to the picture. Items are
// named (single click), used (double click) and picked up (drag) from it, and the held item
// is dropped into it.
class CContainerGump : public CGump, public HeldItemDropTarget {
public:
    CContainerGump(int x, int y, CDrawItem* container, int frameCount, int width, int height, int art);
    // The window of the container at 0, 0, sized by its art (frames as the art asks).
    CContainerGump(CDrawItem* container, int art);
    ~CContainerGump() override;

    // Repaints the picture within left..right x top..bottom (picture coordinates, inclusive).
    void Redraw(int left, int top, int right, int bottom);
    // Repaints the part under one item, clamped to the picture (skipped while a contents list
    // is applied: the whole picture is repainted afterwards).
    void RedrawItem(const CDrawItem* item);
    // The item under a point of the picture, or null.
    CObj* ItemAt(int x, int y);
    // The held item dropped at x, y: nonzero when a request was sent.
    int DropHeldItem(int x, int y);

    // ---- HeldItemDropTarget
    DropAnswer DropHeldItem(int x, int y, bool previewShown) override;

    // ---- CGump
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void Update() override;
    void PickObjectAt(int x, int y) override;
    bool IsDropTarget() const override { return true; }
    bool IsContainerGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    // The container object, or null when the window shows none.
    CContainerObj* Container() const;
    // The minimise hot spot's callback.
    void MinimizeWindow();
    // The art the window shows.
    int ContainerArt() const { return containerArt; }

    int32_t containerArt = 9;
    int32_t topOffset = 0;
    // The item under the pointer or the press, by serial (items come and go with packets).
    uint32_t hoverSerial = 0;
    CGump* tradeGump = nullptr;
    int32_t dragged = 0, leftDown = 0;
    uint32_t clickTime = 0;
    int32_t clickState = 0;
    int32_t closing = 0;
    int32_t blinkCounter = 0, blinkFrame = 0;
    // Counted for tests: repaints asked for after the window was built, item repaints asked for.
    int redraws = 0;
    int itemRedraws = 0;

    // The interval of the art-9 blink, shared by every such window.
    static inline int nextBlinkInterval = 20;

private:
    void Build(CDrawItem* container, int art, int frameCount);
    CObj* HoverItem() const;
    void SetHover(CObj* item);
    void RepaintItemArea(const CObj* item);
    void PickUp(CObj* item);
    void SingleClick(CObj* item);
    bool InForeignTradeOffer() const;
    void RaiseWindow();
};

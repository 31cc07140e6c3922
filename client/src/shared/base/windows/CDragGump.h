#pragma once
#include <cstdint>

#include "gump/CGump.h"

// The picture of the held item on the pointer (or of the mailbag) from the pick-up until the
// release that places it: it follows the pointer, previews a wearable item on a paperdoll,
// passes the right button to the world view (walking while carrying), and at the release
// decides where the item goes and which request is sent, or refuses with sound 81. It always
// holds the mouse capture; deleting it ends the holding.
class CDragGump : public CGump {
public:
    // The held item's picture (heldItem), centred on the pointer at the top of the list.
    CDragGump();
    // The generic picture of a gump art (the mailbag).
    explicit CDragGump(int gumpArt);
    ~CDragGump() override;

    void OnDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override {}
    void OnLButtonDown(int, int) override {}
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseTick() override;
    bool IsDragGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    // The paperdoll previewing the held item, or the one it came from (set by the paperdoll).
    CGump* hoverPaperdoll = nullptr;
    int32_t rightDown = 0;
    int32_t isMailbag = 0;
    // Counted for tests: refusals (sound 81).
    int refusals = 0;

private:
    void Place(int artWidth, int artHeight);
    // One drag step at the pointer (screen coordinates).
    void Step();
    void EndPreview();
    void Refuse();
    GumpFrame frameTable[1];
};

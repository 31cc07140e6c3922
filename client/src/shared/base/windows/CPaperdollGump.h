#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"
#include "windows/HeldItemDrop.h"

class CButtonGump;
class CMobile;

// The paperdoll of a mobile: its body with the worn items drawn layer by layer (composed once
// into frame 0, rebuilt at the next draw after Invalidate), its name, and on the player's own
// paperdoll the column of buttons. Worn items can be named, used and picked up from it; a
// carried item dropped on it is worn (the drag gump asks LayerAt). The caller adds it.
class CPaperdollGump : public CGump, public HeldItemDropTarget {
public:
    CPaperdollGump(int x, int y, CGump* parent, CMobile* mobile, int flag, int width, int height, const char* title,
                   uint8_t flags);
    ~CPaperdollGump() override;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void Update() override;
    bool IsDropTarget() const override { return true; }
    bool IsPaperdollGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    // The held item released over the paperdoll: into a worn container under the point, else
    // worn when this paperdoll previews it, else refused.
    DropAnswer DropHeldItem(int x, int y, bool previewShown) override;
    void ShowHeldItemPreview(int layer) override;
    void EndHeldItemPreview() override;

    // The art of the war-mode button (normal, pressed, hover), as the player's mode shows it.
    void SetWarModeButtonArt(int normal, int pressed, int over);
    // The picture is rebuilt at the next draw (the worn items changed).
    void Invalidate();
    // Every top-level paperdoll that shows the mobile.
    static void InvalidateFor(const CMobile* mobile);
    // The layer whose picture lies under the point (gump coordinates), -1 for none; layer 21
    // (the backpack) only with withBackpack.
    int LayerAt(int x, int y, int withBackpack);
    // The mobile shown, while it is still the live object of its serial (null once it left).
    CMobile* Mobile();

    void Rebuild();
    void StartItemDrag();
    void SingleClick(int x, int y);
    void DoubleClick(int x, int y);

    // Button callbacks (members of the paperdoll).
    void OnWarButton();
    void OnStatusButton();
    void OnJournalButton();
    void OnSkillsButton();
    void OnChatButton();
    void OnOptionsButton();
    void OnQuitButton();
    void OnHelpButton();
    void OnMinimizeSpot();

    std::string displayName;
    uint32_t mobileSerial = 0;
    int isOwn = 0;
    CButtonGump* warButton = nullptr;
    CButtonGump* chatButton = nullptr;
    int32_t pressedLayer = -1;
    int32_t mailbagPressed = 0;
    ClickSequence click;
    int32_t mailbagArt = 4000;
    CGump* mailbagDragGump = nullptr;
    int32_t needsRebuild = 1;
    uint8_t flags = 0;
    int rebuilds = 0;       // counted for tests
    int invalidations = 0;  // counted for tests
    int warButtonArt[3] = {2021, 2022, 2023};
};

// The layer draw orders, first drawn first: the default and the alternative (layer 19 after
// 13 to 15), which is used when the item on layer 13 has animation id 538 or the item on layer
// 19 has animation id 528.
extern const int kPaperdollDefaultOrder[25];
extern const int kPaperdollAlternativeOrder[25];

// The yes answer of the paperdoll's quit question: logs out to a new main menu.
void OnQuitToMainMenuYes();


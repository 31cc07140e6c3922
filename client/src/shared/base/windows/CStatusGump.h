#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"
#include "windows/StatusInfo.h"

class CInputControlGump;

// The status window of a mobile in two forms of one gump: the full status of the player
// (frame 0) and the small health bar (frame 1, the minimised form). Bars of mobiles other than
// the player are limited to eight; bars dock to each other's free sides and then move, close
// and bring themselves to the front as one group.
class CStatusGump : public CGump {
public:
    // barForm: start as the health bar (every mobile but the player, and a bar dragged off the
    // world view). The caller adds it.
    explicit CStatusGump(CDrawItem* mobile, int barForm = 0);
    ~CStatusGump() override;

    // Rebuilds both pictures from info (the four flags are not read).
    void Redraw(int, int, int, int);
    // A text field over the bar for renaming (once only); the gump's own name is emptied.
    void CreateNameField();
    // Back to the full form (the paperdoll's status button, a double click on the player's bar).
    void RestoreForm();
    void MinimizeForm();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void Update() override;
    void OnEnter() override;
    bool IsStatusGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    void DoubleClick();
    // The side of other a bar may dock to (1 right of it, 2 left, 4 below, 8 above), 0 none.
    static int SnapSide(const CStatusGump* bar, const CStatusGump* other);
    // Joins snapTarget's group on snapSide (the release of a snapping bar).
    void Dock();
    void LeaveGroup();
    // The size of the bar form of this gump.
    int BarWidth() const { return minWidth; }
    int BarHeight() const { return minHeight; }
    bool IsPlayerGump() const;

    StatusInfo info;
    ClickSequence click;
    CStatusGump* group = nullptr;
    CStatusGump* nextInGroup = nullptr;
    CStatusGump* snapTarget = nullptr;
    int32_t snapSide = 0;
    CStatusGump* leftNeighbour = nullptr;
    CStatusGump* rightNeighbour = nullptr;
    CStatusGump* topNeighbour = nullptr;
    CStatusGump* bottomNeighbour = nullptr;
    CStatusGump* leftmost = nullptr;
    CStatusGump* rightmost = nullptr;
    CStatusGump* topmost = nullptr;
    CStatusGump* bottommost = nullptr;
    CInputControlGump* nameField = nullptr;
    int redraws = 0;  // counted for tests

private:
    void DrawBars(BMP* bar, bool player);
    void DrawTexts(BMP* full, bool player);
    void ShowChildrenOfForm();
    void RecomputeExtremes();
    uint32_t shownChecksum = 0;
};

// The status gumps of mobiles other than the player, oldest first.
constexpr int kMaxOtherStatusGumps = 8;
extern CStatusGump* otherStatusGumps[kMaxOtherStatusGumps];
extern int otherStatusGumpCount;

// One bar: art 2053 at x, y, then the fill art cut to value / maximum of width (all of it when
// the maximum is 0 or below the value).
void DrawStatusBar(BMP* target, int x, int y, int width, int height, int value, int maximum, int fillArt);

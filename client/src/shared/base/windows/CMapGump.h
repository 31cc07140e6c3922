#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/CYesNoGump.h"

class CDrawItem;
class CMobile;
class CObj;

// The gump that stands for the world view (the game area) in the gump list. It draws nothing;
// it turns the mouse in the world into requests: naming, using, targeting, following, picking
// up, tearing off health bars, walking toward the pointer and walking a computed path.
class CMapGump : public CGump {
public:
    CMapGump();
    ~CMapGump() override;

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override { HandleMouseMove(x, y); }
    void OnMouseLeave() override { HandleMouseMoveAway(); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void PickObjectAt(int x, int y) override;

    bool IsDropTarget() const override { return true; }
    bool IsGameAreaRelative() const override { return true; }
    bool IsMapGump() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    void SingleClick(int x, int y);
    void StartDrag(int x, int y);
    void HandleMouseMove(int x, int y);
    void HandleMouseMoveAway();
    // A double right-click: a path walk to the point; whether one started.
    bool PathToPoint(int x, int y);

    uint32_t clickSerial = 0;
    int32_t dragged = 0;
    int32_t leftDown = 0;
    int32_t dragTried = 0;
    uint32_t clickTime = 0;
    int32_t clickState = 0;
    int32_t rightDown = 0;
    int32_t rightWalkPending = 0;
    uint32_t rightClickTime = 0;
    int32_t rightClickState = 0;
    int32_t rightClickX = 0, rightClickY = 0;
    int32_t lastX = 0, lastY = 0;
    // What the pointer is over: a mobile while in war mode or targeting (never the player), and
    // an object that can be picked up. The draw code highlights both.
    CMobile* onMobile = nullptr;
    CObj* onObj = nullptr;
    // Clear while the login screens own the input; set when the player enters the world.
    bool inputEnabled = false;
};

// The double-click action on a world object (also the status window's and the speech's).
void DoubleClickObject(CObj* object);
// Whether answering the pending target with this item would flag the player, so that the
// player is asked first (only while NotorietyQuery is on).
bool TargetNeedsQuestion(CDrawItem* item);
// The questions asked before a target or an attack that may flag the player.
void ConfirmCriminalTarget(uint32_t serial);
void ConfirmAttack(uint32_t serial);
extern uint32_t pendingAttackSerial;
extern uint32_t pendingTargetSerial;

// The question gump of the two confirmations; its buttons run these as its own members.
class CMapQuestionGump : public CYesNoGump {
public:
    using CYesNoGump::CYesNoGump;
    void OnAttackConfirmed();
    void OnCriminalTargetConfirmed();
    void OnCriminalTargetRefused();
};

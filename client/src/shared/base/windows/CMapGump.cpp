// The world view's mouse: the left click states (single, double, drag), the right button's
// walking and double right-click path, and the highlight of what lies under the pointer.
#include "windows/CMapGump.h"

#include <cstdlib>

#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/GraphicManager.h"
#include "windows/GameAreaEdgeGumps.h"
#include "world/CMobile.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

namespace {
// The tolerance is 4 pixels on each axis separately: after a press at (100, 100), the pointer at
// (104, 96) still counts as a click, while (105, 100) counts as moved.
bool movedFrom(int x, int y, int fromX, int fromY) { return std::abs(x - fromX) > 4 || std::abs(y - fromY) > 4; }

constexpr uintptr_t kFreed = MemoryManager::FREED_MEMORY_PATTERN;

// Whether a stored highlight still points at a live object whose draw links are not the
// freed-memory fill; otherwise the report names the routine and the field.
bool liveHighlight(const CDrawItem* p, const char* routine, const char* field) {
    // A null highlight is an ordinary state, so it gives false without a report.
    if (!p) return false;
    if (!MemoryManager::isLive(p) || !NV_VALIDATE_OBJECT(p)) {
        NVReport::message("CMapGump::%s: either pointer '%s' is not valid, or the data it points to is not valid. "
                          "object '%s' is corrupted. code would have crashed. setting '%s = 0'\n",
                          routine, field, field, field);
        return false;
    }
    // The links may be read only after the liveness and validation tests above have passed. One
    // link holding the fill is enough to reject the object.
    if (reinterpret_cast<uintptr_t>(p->nextDraw) == kFreed || reinterpret_cast<uintptr_t>(p->prevDraw) == kFreed) {
        NVReport::message("CMapGump::%s: %s->%s == reinterpret_cast<CDrawItem*>(0xdddddddd). object '%s' is "
                          "corrupted. code would have crashed! setting %s to 0\n",
                          routine, field,
                          reinterpret_cast<uintptr_t>(p->nextDraw) == kFreed ? "nextDraw" : "prevDraw", field, field);
        return false;
    }
    return true;
}

bool playerInWarMode() { return pPlayerObject && pPlayerObject->warMode; }
} // namespace

CMapGump::CMapGump() {
    name = "map gump";
    x = y = 0;
    // One empty frame: the world beneath is the picture.
    frames = new GumpFrame[1];
    numFrames = 1;
    CGumpManager::AddGump(this, nullptr, 0);
    if (CApp::allowWindowResize) CreateGameAreaEdgeGumps();
}

// Only the frame array is owned here. The two highlights point at world objects, so they are
// dropped and not deleted.
CMapGump::~CMapGump() {
    onMobile = nullptr;
    onObj = nullptr;
    delete[] frames;
    frames = nullptr;
    numFrames = 0;
}

bool CMapGump::HitTest(int px, int py) {
    return px >= 0 && py >= 0 && px < GraphicManager::getGameplayWindowPixelWidth() &&
           py < GraphicManager::getGameplayWindowPixelHeight();
}

// Starts or continues a left click. clickState is 0 when idle, 1 after a first press that may
// still become a double click, and 2 once the second press is down; OnLButtonUp, OnDrag and
// OnMouseTick resolve it.
void CMapGump::OnLButtonDown(int px, int py) {
    if (!inputEnabled) return;
    CGumpManager::KillFocus();
    if (CMultiPreview* preview = CMultiPreview::instance; preview && !preview->OnWorldViewLeftPress()) return;
    leftDown = 1;
    // The second press keeps clickSerial from the first, so the double click acts on the object
    // first pressed even if it has since moved away. State 2 does not time out, as OnMouseTick
    // tests only for 1.
    if (clickState == 1) {
        clickState = 2;
        pressX = px, pressY = py;
        return;
    }
    clickState = 1;
    clickTime = CApp::TickCount();
    pressX = px, pressY = py;
    CObj* under = CObjectManager::GetObjAtScreenLoc(px, py);
    // Zero stands for no dynamic object; the double click then takes whatever is under the pointer
    // at release.
    clickSerial = under && under->IsDynamic() ? under->serial : 0;
}

void CMapGump::OnDrag(int px, int py) {
    if (!inputEnabled) return;
    // Movement ends the chance of a double right-click, but rightDown stays set, so walking goes
    // on.
    if (rightDown && rightClickState > 0 && movedFrom(px, py, rightClickX, rightClickY)) rightClickState = 0;
    if (leftDown && clickState > 0 && movedFrom(px, py, pressX, pressY)) {
        // These must be set before StartDrag, which clears dragged again when the player is dead
        // or an item is picked up.
        dragged = 1;
        clickState = 0;
        // What was under the press is dragged, not what the pointer has reached.
        StartDrag(pressX, pressY);
    }
    lastX = px, lastY = py;
}

void CMapGump::OnMouseTick() {
    if (!inputEnabled) return;
    // A held button walks on each tick. The pending flag gives one step to a click that was
    // released before a tick came.
    if (rightDown || rightWalkPending) {
        rightWalkPending = 0;
        const int dir = MouseManager::GetWalkDirection(1);
        if (dir >= 0) MouseWalk(dir, -1);
    }
    // The unsigned subtractions below stay right when the tick counter wraps: a press at
    // 0xFFFFFFF0 seen at 0x10 is 32 ticks old.
    const uint32_t now = CApp::TickCount(), limit = nvplatform::DoubleClickTime();
    if (rightClickState == 1 && now - rightClickTime > limit) rightClickState = 0;
    // The double-click time has run out: a button still held becomes a drag, a released one the
    // delayed single click. With a limit of 500 and a press at 1000, tick 1500 still waits and
    // 1501 decides.
    if (clickState == 1 && now - clickTime > limit) {
        clickState = 0;
        clickSerial = 0;
        if (leftDown) {
            dragged = 1;
            StartDrag(pressX, pressY);
        } else {
            SingleClick(pressX, pressY);
        }
    }
}

void CMapGump::OnLButtonUp(int px, int py) {
    leftDown = 0;
    if (!inputEnabled) {
        MouseManager::SetCapture(nullptr);
        return;
    }
    if (dragged) {
        dragged = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        // The object may have left the world since the first press, so the lookup can fail and the
        // pointer position decides instead.
        CObj* target = clickSerial ? CObjectManager::GetObjectBySerial(clickSerial) : nullptr;
        if (!target) target = CObjectManager::GetObjAtScreenLoc(px, py);
        clickSerial = 0;
        DoubleClickObject(target);
    } else if ((!dragTried && clickState == 0) || MouseManager::GetCursor() == MouseManager::kTargetCursor) {
        // While targeting the click answers at once instead of waiting for a second press.
        if (MouseManager::GetCursor() == MouseManager::kTargetCursor) clickState = 0;
        // Had clickState stayed 1 while targeting, OnMouseTick would send this click a second
        // time. Without targeting, a release in state 1 does nothing here and waits for that tick.
        SingleClick(px, py);
    }
    dragTried = 0;
    // The click's handler may have given the capture to another gump (a torn-off bar).
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
}

void CMapGump::OnRButtonDown(int px, int py) {
    if (!inputEnabled) return;
    rightDown = 1;
    // A state still set means the earlier press has neither timed out nor moved, so this one makes
    // it a double click.
    if (rightClickState != 0) {
        rightClickState = 2;
    } else {
        rightClickState = 1;
        rightClickTime = CApp::TickCount();
    }
    rightClickX = px, rightClickY = py;
    rightWalkPending = 1;
}

void CMapGump::OnRButtonUp(int px, int py) {
    rightDown = 0;
    if (!inputEnabled) {
        MouseManager::SetCapture(nullptr);
        return;
    }
    if (rightClickState == 2) {
        rightClickState = 0;
        PathToPoint(px, py);
        // The pointer is let go here too: kept, the next press on any window would come here.
        if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
        return;
    }
    if (rightWalkPending && rightClickState == 0) {
        // A quick click still walks one step, once the steps before it are done.
        if (walkBlocked == 1 || walkQueueHead < walkQueueLength) return;
        // Cleared before the step so that the next tick does not walk it again.
        rightWalkPending = 0;
        const int dir = MouseManager::GetWalkDirection(0);
        if (dir >= 0) MouseWalk(dir, -1);
    }
    CGump* c = MouseManager::pCapture;
    // A drag gump that took the capture meanwhile keeps it; liveness is tested before the virtual
    // call.
    if (!(c && MemoryManager::isLive(c) && c->IsDragGump())) MouseManager::SetCapture(nullptr);
}

void CMapGump::HandleMouseMove(int px, int py) {
    MouseManager::SetCursor(CApp::targeting ? MouseManager::kTargetCursor : 0);
    lastX = px, lastY = py;
    if (!inputEnabled) return;
    CObj* under = CObjectManager::GetObjAtScreenLoc(px, py);

    // The object may have been deleted since the last move, so the stored pointer is checked
    // before it is compared or repainted.
    if (onMobile && !liveHighlight(onMobile, "HandleMouseMove", "onMobile")) onMobile = nullptr;
    if (playerInWarMode() || CApp::targeting) {
        CMobile* candidate = under && under->IsMobile() && !under->IsPlayer() ? static_cast<CMobile*>(under) : nullptr;
        // Repaints happen only on a change: going from one mobile to another dirties the old
        // rectangle, then the new one, and staying on the same mobile dirties nothing.
        if (candidate != onMobile) {
            if (onMobile) {
                if (!onMobile->IsMobile()) NVReport::message("CMapGump::HandleMouseMove: ! onMobile->IsMobile()\n");
                onMobile->DirtyItemRect();
            }
            onMobile = candidate;
            if (onMobile) onMobile->DirtyItemRect();
        }
    }

    if (onObj && !liveHighlight(onObj, "HandleMouseMove", "onObj")) onObj = nullptr;
    CObj* candidate = under && under->IsDynamic() && under->CanPickUp() ? under : nullptr;
    if (candidate != onObj) {
        if (onObj) onObj->DirtyItemRect();
        onObj = candidate;
        if (onObj) onObj->DirtyItemRect();
    }
}

// Runs even while input is disabled. A highlight that fails the check is forgotten without a
// repaint, since its rectangle can't be asked for.
void CMapGump::HandleMouseMoveAway() {
    if (onMobile && liveHighlight(onMobile, "HandleMouseMoveAway", "onMobile")) onMobile->DirtyItemRect();
    onMobile = nullptr;
    if (onObj && liveHighlight(onObj, "HandleMouseMoveAway", "onObj")) onObj->DirtyItemRect();
    onObj = nullptr;
}

// The skills window's mouse, keys and scrolling.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/MouseManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "windows/CEditGroupGump.h"
#include "windows/CSkillGump.h"

namespace {
constexpr int kDeleteKey = 0xE000 + 0x2E;
}  // namespace

// Divides the distance below the list top by the row height: with listTop 74, a py of 110 gives
// (110 - 74 - 2) / 17 = 2, the third visible row. The index is a group number for a header but a
// position in skillOrder for a skill. A point too far right of the row's text hits nothing and
// leaves index at -1.
CSkillGump::Hit CSkillGump::HitAt(int px, int py) const {
    Hit hit;
    if (minimized) return hit;
    if (px < listLeft + 2 || px > listRight - 2 || py < listTop + 2 || py > listBottom - 2) return hit;
    const int k = (py - listTop - 2) / kRowHeight;
    const std::vector<Row> rows = VisibleRows();
    if (k < 0 || k >= int(rows.size())) return hit;
    const Row& r = rows[size_t(k)];
    if (r.isGroup) {
        if (px <= listLeft + 2 + TextWidth(6, skillGroupNames[r.index]) + 50) {
            hit.header = true;
            hit.index = r.index;
            hit.rowTop = RowTop(k);
        }
        return hit;
    }
    const int skill = skillOrder[r.index];
    char text[120];
    std::snprintf(text, sizeof text, "%s - %d%%", skillNames[skill], ShownValue(skill));
    const int reach = TextWidth(9, text) + ((skillUsable[skill] & 2) ? 30 : 0);
    if (px >= listLeft + 22 && px <= listLeft + 22 + reach) {
        hit.skill = true;
        hit.index = r.index;
        hit.rowTop = RowTop(k);
    }
    return hit;
}

void CSkillGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    buttonDown = 1;
    downX = px;
    downY = py;
    // State 1 waits for a second press and 2 means it came in time; OnMouseTick drops 1 back to 0
    // once the double-click time has passed.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTime = CApp::TickCount();
    }
    const Hit hit = HitAt(px, py);
    headerHit = hit.header;
    skillHit = hit.skill;
    hitIndex = hit.index;
    hitRowTop = hit.rowTop;
    if (headerHit) clickState = 0;  // headers take no double click
}

void CSkillGump::StartDrag() {
    EndRename();
    ClearSelection();
    dragging = true;
    clickState = 0;
    // The hit was stored at the press, so the drag takes the row first pressed even if the pointer
    // has left it. Without a skill there, the negative dragSkill makes OnDrag move the window.
    if (skillHit && hitIndex >= 0 && hitIndex < numSkills) {
        dragSkill = hitIndex;
        dragGroup = skillGroupOf[skillOrder[hitIndex]];
        Redraw(-1);
    } else {
        dragSkill = -1;
        dragGroup = kNoDragGroup;
    }
}

void CSkillGump::DragTargetAt(int px, int py) {
    int target = skillGroupOf[skillOrder[dragSkill]];  // over no row: its own group
    if (px >= listLeft + 2 && px <= listRight - 2 && py >= listTop + 2 && py <= listBottom - 2) {
        const int k = (py - listTop - 2) / kRowHeight;
        const std::vector<Row> rows = VisibleRows();
        if (k >= 0 && k < int(rows.size())) {
            const Row& r = rows[size_t(k)];
            // The dragged skill is listed under its target group, so its own row must give back
            // the current target. Its stored group would throw the target back as soon as the
            // moved row came under the pointer.
            if (r.isGroup) target = r.index;
            else if (r.index == dragSkill) target = dragGroup;
            else target = skillGroupOf[skillOrder[r.index]];
        }
    }
    if (target == dragGroup) return;
    dragGroup = target;
    Redraw(-1);
}

void CSkillGump::OnDrag(int px, int py) {
    dragX = px;
    dragY = py;
    autoScrollDue = true;
    if (!buttonDown) return;
    // A press on a header takes no double click, but moving from it still drags the window.
    if (!dragging && (clickState != 0 || headerHit) && (std::abs(px - downX) > 4 || std::abs(py - downY) > 4))
        StartDrag();
    if (!dragging) return;
    if (dragSkill < 0) {
        // Coordinates are relative to the window and downX and downY stay fixed, so moving by the
        // difference brings the pressed point back under the pointer.
        if (px != downX || py != downY) MoveBy(px - downX, py - downY, 1);
        return;
    }
    DragTargetAt(px, py);
}

void CSkillGump::OnMouseTick() {
    // The wait for a second press is over: a button still held starts a drag, a released one makes
    // the first press a single click.
    if (clickState == 1 && CApp::TickCount() - firstClickTime > nvplatform::DoubleClickTime()) {
        clickState = 0;
        if (buttonDown) StartDrag();
        else SingleClick();
        return;
    }
    if (!dragging || dragSkill < 0 || !autoScrollDue) return;
    autoScrollDue = false;
    if (dragY < listTop) ScrollUp();
    else if (dragY > listBottom) ScrollDown();
}

void CSkillGump::EndDrag() {
    dragging = false;
    const int pos = dragSkill, target = dragGroup;
    // Cleared before Walk, which would otherwise list the skill under its target group instead of
    // the stored one.
    dragSkill = -1;
    dragGroup = kNoDragGroup;
    // Moving the window ends here with pos -1. A target of -1 passes, because it stands for skills
    // outside the groups; kNoDragGroup is -2 to stay distinct from it.
    if (pos < 0 || pos >= numSkills || target < -1) return;
    // The first row shown stays the same row; when it was the dragged skill, the row after it.
    const std::vector<Row> before = Walk();
    const int at = IndexOfTop(before);
    if (at >= 0 && !topIsGroup && topIndex == pos) {
        if (at + 1 < int(before.size())) SetTop(before[size_t(at + 1)]);
        else if (at > 0) SetTop(before[size_t(at - 1)]);
    }
    skillGroupOf[skillOrder[pos]] = target;
    SaveSkillGroups();
    Redraw(-1);
    PlaceThumb();
}

// A release in state 1 does nothing yet, since OnMouseTick or a second press decides what it was.
// Header presses are in state 0 and act at once.
void CSkillGump::OnLButtonUp(int, int) {
    buttonDown = 0;
    if (dragging) {
        EndDrag();
    } else if (clickState == 2) {
        clickState = 0;
        DoubleClick();
    } else if (clickState == 0) {
        SingleClick();
    }
    MouseManager::SetCapture(nullptr);
}

void CSkillGump::SingleClick() {
    if (!headerHit) {
        EndRename();
        ClearSelection();
        Redraw(-1);
        return;
    }
    const int g = hitIndex;
    // The first 20 pixels of a header open or close its group, unless it is empty. Further right,
    // the first click selects the group and a click on the selected one renames it.
    if (downX < listLeft + 20) {
        EndRename();
        ClearSelection();
        if (g >= 0 && g < numSkillGroups && SkillsInGroup(g) > 0) groupOpen[g] = !groupOpen[g];
        Redraw(-1);
        PlaceThumb();
        return;
    }
    EndRename();
    if (g == selectedGroup) {
        StartRename(g, hitRowTop);
        return;
    }
    selectedGroup = g;
    CGumpManager::SetFocus(this);
    Redraw(-1);
}

void CSkillGump::DoubleClick() {
    if (minimized) {
        Restore();
        Redraw(-1);
        return;
    }
    if (headerHit && hitIndex > 0 && hitIndex < numSkillGroups) {
        auto* dialog = new CEditGroupGump(hitIndex);
        CGumpManager::AddGump(dialog, nullptr, 0);
        dialog->TakeFocus();
    }
}

void CSkillGump::OnChar(int code) {
    // During a rename the key must not delete the group whose name is being edited.
    if (code != kDeleteKey || selectedGroup < 0 || renaming) return;
    DeleteGroup(selectedGroup, true);
}

// ------------------------------------------------------------------ scrolling

void CSkillGump::ScrollDown() {
    EndRename();
    const std::vector<Row> rows = Walk();
    const int at = IndexOfTop(rows);
    // The last row may become the top one, so the list can scroll until a single row is left.
    if (at < 0 || at + 1 >= int(rows.size())) return;
    SetTop(rows[size_t(at + 1)]);
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::ScrollUp() {
    EndRename();
    const std::vector<Row> rows = Walk();
    const int at = IndexOfTop(rows);
    if (at <= 0) return;
    SetTop(rows[size_t(at - 1)]);
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::OnThumbMove(int position, int range, CGump*) {
    EndRename();
    const std::vector<Row> rows = Walk();
    rowCount = int(rows.size());
    // Scales the thumb's position to a row: position 50 of 200 with 40 rows gives row 10. The
    // 64-bit product cannot overflow, and position equal to range gives rowCount, which the clamp
    // below turns into the last row.
    const int row = range > 0 ? int(int64_t(position) * rowCount / range) : 0;
    if (!rows.empty()) SetTop(rows[size_t(std::clamp(row, 0, rowCount - 1))]);
    scrollRow = IndexOfTop(rows);
    Redraw(-1);
}

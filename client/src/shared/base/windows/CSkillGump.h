#pragma once
#include <cstdint>
#include <vector>

#include "gump/CGump.h"
#include "windows/Skills.h"

class CThumbGump;
class CToggleControlGump;
class CInputControlGump;
class CButtonGump;

// The skills window: the player's skills with their values and lock states, sorted by name
// inside the player's own groups (named, opened and closed, filled by dragging, renamed in
// place, deleted with the Delete key), a use button on usable skills and the running total.
class CSkillGump : public CGump {
public:
    static constexpr int kRowHeight = 17;
    static constexpr int kNoDragGroup = -2;

    // One row of the list: a group's header, or the skill at a position of skillOrder.
    struct Row {
        bool isGroup = true;
        int index = 0;
        bool operator==(const Row& o) const { return isGroup == o.isGroup && index == o.index; }
    };

    CSkillGump(int x, int y);
    ~CSkillGump() override;

    // Repaints the whole window (every caller passes -1).
    void Redraw(int row);
    void SetSkill(int skill, int value, int realValue, int lock);
    void UseGlobalValues() { useOwnValues = false; }

    // Button callbacks (members of the window).
    void ScrollUp();
    void ScrollDown();
    void NewGroup();
    // The resize button's callback: height only, from 220 pixels to 20 above the screen's bottom.
    void OpenResizeGump();
    void UseSkill();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { DeleteSelf(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void Resize(int width, int height, int mode) override;
    void OnChar(int code) override;
    void OnChildChanged(CGump* child) override;
    void OnEnter() override;
    bool IsDropTarget() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsSkillGump() const override { return true; }

    // The whole list in order: skills of group -1, then each header followed, when the group is
    // open, by its skills; a skill being dragged is listed under its target group instead.
    std::vector<Row> Walk() const;
    // The rows shown from the first row on (at most as many as fit).
    std::vector<Row> VisibleRows() const;
    int VisibleRowLimit() const;
    // Row k's top in gump coordinates.
    int RowTop(int k) const { return listTop + 2 + kRowHeight * k; }
    // The skills of a group (group -1 counts its skills too).
    static int SkillsInGroup(int group);
    // The value a row shows: the second value with showReal, else the first.
    int ShownValue(int skill) const;
    // Ends an in-place rename (the typed name kept unless empty), saving the groups.
    void EndRename();
    // Deletes a group as the Delete key does; whether it was deleted.
    bool DeleteGroup(int group, bool tellPlayer);
    // The width of a text in a font (0 without fonts).
    static int TextWidth(int font, const char* text);

    bool showReal = false;
    bool useOwnValues = false;
    uint16_t ownValues[3][kMaxSkills] = {};
    int listLeft = 28, listTop = 74, listRight = 255, listBottom = 0;
    int32_t groupOpen[kMaxSkillGroups] = {};
    bool topIsGroup = true;
    int32_t topIndex = 0;
    int32_t scrollRow = 0;
    int32_t rowCount = 0;
    int32_t selectedGroup = -1;
    bool renaming = false;
    CInputControlGump* renameField = nullptr;
    int32_t buttonDown = 0;
    int32_t clickState = 0;
    uint32_t firstClickTime = 0;
    int32_t downX = 0, downY = 0;
    bool headerHit = false, skillHit = false;
    int32_t hitIndex = -1;
    int32_t hitRowTop = 0;
    bool dragging = false;
    int32_t dragSkill = -1;
    int32_t dragGroup = kNoDragGroup;
    int32_t dragX = 0, dragY = 0;  // the pointer at the last drag tick
    bool autoScrollDue = false;     // one scroll step per tick while a skill is dragged
    int32_t windowArt = 8000;
    int32_t redraws = 0;  // how often the window was painted (diagnostics)

    CThumbGump* thumb = nullptr;
    CToggleControlGump* showRealBox = nullptr;
    CButtonGump* scrollDownButton = nullptr;
    CButtonGump* newGroupButton = nullptr;
    CButtonGump* resizeButton = nullptr;

private:
    struct Hit {
        bool header = false, skill = false;
        int index = -1;
        int rowTop = 0;
    };
    Hit HitAt(int x, int y) const;
    int IndexOfTop(const std::vector<Row>& rows) const;
    void SetTop(const Row& row);
    void PlaceThumb();
    void RebuildRowButtons(const std::vector<Row>& rows);
    void PaintBackground(BMP* bmp);
    void SingleClick();
    void DoubleClick();
    void StartDrag();
    void DragTargetAt(int x, int y);
    void EndDrag();
    void StartRename(int group, int rowTop);
    void ClearSelection();
    int H2093() const;
    int H2094() const;
};

// The request that makes the next full skill list open or raise the skill window.
void SetSkillGumpRequested(int flag);
int IsSkillGumpRequested();
// Asks the server for the player's skill list and has it open the skills window.
void RequestSkillGump();

#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CButtonGump;
class CInputControlGump;

// One action row of the macro editor (270 x 26): an action picker and, by the action's kind,
// an argument picker or an argument text field. Type 0 is the empty row.
class CMacroCmdGump : public CGump {
public:
    CMacroCmdGump(int x, int y, int width, int height, int type, int index, const char* text);
    ~CMacroCmdGump() override;

    // Deletes the argument controls and makes the one the action needs, with its first argument.
    void BuildArgumentControls();
    // The action type (0 for the empty row), the index argument and the text argument.
    int ActionType() const;
    int IndexArgument() const;
    std::string TextArgument() const;

    void OnChildChanged(CGump* child) override;
    void OnFieldListRequest(CGump* field) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    // The whole row (its picture is blank).
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
    bool IsMacroCmdGump() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    CInputControlGump* actionPicker = nullptr;
    CInputControlGump* argumentPicker = nullptr;
    CInputControlGump* argumentText = nullptr;
    uint8_t grabbed = 0;
};

// The macro editor's action list: rows 26 pixels apart at x 10, at most maxRows, with one
// empty row at the bottom while there is room; up and down arrows scroll by one row.
class CMacroListGump : public CGump {
public:
    CMacroListGump(int x, int y, int width, int height, int art, int maxRows);
    ~CMacroListGump() override;

    // Appends a row below the lowest one (at firstY in an empty list).
    CMacroCmdGump* AddRow(int type, int index, const char* text, int firstY);
    void RemoveRow(CMacroCmdGump* row);
    void ScrollUp();
    void ScrollDown();
    int RowCount() const;
    CMacroCmdGump* LowestRow() const;

    void OnChildChanged(CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    bool HitTest(int x, int y) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }

    CButtonGump* upArrow = nullptr;
    CButtonGump* downArrow = nullptr;
    int32_t maxRows = 10;
    uint8_t held = 0;
    uint8_t dragged = 0;
    uint32_t clickTime = 0;
    int32_t clickState = 0;
};

// The text of an action's index argument as its picker shows it ("" when there is none).
std::string MacroArgumentLabel(int type, int index);

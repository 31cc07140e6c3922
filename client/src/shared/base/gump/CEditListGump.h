#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "gump/CInputControlGump.h"
#include "gump/CUnicodeInputControlGump.h"

class CButtonGump;

// One row of an edit list, in row order.
template <class Row>
struct EditListNode {
    Row* control = nullptr;
    EditListNode* next = nullptr;
    EditListNode* prev = nullptr;
};

// A scrolling column of one-line input rows with an up and a down arrow: a fresh last row
// grows whenever the last row is filled, and a row whose text is emptied goes. The two lists
// share this body and differ in their row control and geometry.
template <class Row>
class EditListBase : public CGump {
public:
    using Node = EditListNode<Row>;
    ~EditListBase() override;

    void RemoveRow(Node* node);
    void ScrollUp();
    void ScrollDown();
    void DrawBackground();
    // The keyboard focus left the list: the selected row gets its hue back.
    void OnFocusLost();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnChar(int code) override;
    void OnChildChanged(CGump* row) override;
    void OnTab() override;
    void OnFieldClick(CGump* row) override;

    CButtonGump* upArrow = nullptr;
    CButtonGump* downArrow = nullptr;
    int32_t dragged = 0;
    int32_t buttonDown = 0;
    uint32_t firstClickTick = 0;
    int32_t clickState = 0;
    int32_t referenceRows = 0;
    Node* firstNode = nullptr;
    Node* lastNode = nullptr;
    Node* firstShownNode = nullptr;
    Node* selectedNode = nullptr;
    uint16_t savedHue = 0;
    uint16_t rowX = 10;
    int32_t rowCount = 0;
    int32_t maxRows = 0;
    int32_t firstShownIndex = 0;
    int32_t maxLength = 0;

protected:
    EditListBase(int x, int y, int art, int maxRows, int maxLength, int referenceRows);
    // The row geometry of the list's kind.
    virtual int NewRowY(int k) const = 0;
    virtual int RowStep() const = 0;
    virtual int RowTop() const = 0;       // a row above this y is hidden
    virtual int StripeArt() const = 0;
    virtual int StripeDepth() const = 0;
    virtual int RowHeight() const = 0;
    // Adding a row: BeginRow makes and places the control (null when the list is full); the
    // caller puts the text in; FinishRow sets the value, repaints and links the node.
    Row* BeginRow();
    void FinishRow(Row* row, int32_t value);

private:
    bool RowHidden(int rowY) const { return rowY < RowTop() || rowY + RowStep() > height; }
    void ShiftRows(Node* from, int dy);
    uint16_t* Pixels() const { return frames && frames[0].pBMP ? frames[0].pBMP->pixels() : nullptr; }
};

// Rows that name mobiles: not typed into, picked by a double click and a target, "(new)" last,
// a selected row deleted with the Delete key.
class CEditListGump : public EditListBase<CInputControlGump> {
public:
    CEditListGump(int x, int y, int ignored1, int ignored2, int art, int maxRows);
    void AddRow(const char* text, int32_t value);
    bool IsEditListGump() const override { return true; }

protected:
    int NewRowY(int k) const override;
    int RowStep() const override;
    int RowTop() const override { return 3; }
    int RowHeight() const override { return 17; }
    int StripeArt() const override { return artId + 1; }
    int StripeDepth() const override { return (rowCount - firstShownIndex) * 17 + 9; }
};

// Editable rows of UTF-16 text; the fresh last row is empty.
class CUnicodeEditListGump : public EditListBase<CUnicodeInputControlGump> {
public:
    CUnicodeEditListGump(int x, int y, int ignored1, int ignored2, int art, int maxRows, int maxLength);
    void AddRow(const uint16_t* text, int32_t value);
    void AddRowAscii(const char* text, int32_t value);
    bool IsUnicodeEditListGump() const override { return true; }

protected:
    int NewRowY(int k) const override { return k * 29 + 7; }
    int RowStep() const override { return 29; }
    int RowTop() const override { return 7; }
    int RowHeight() const override { return 29; }
    int StripeArt() const override { return artId - 1; }
    int StripeDepth() const override { return (rowCount - firstShownIndex) * 29 + 13; }
};

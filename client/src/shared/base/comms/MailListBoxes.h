#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "comms/ChatControl.h"
#include "comms/HTMLDocument.h"
#include "comms/MessengerStore.h"

class ChatScrollBar;
class HTMLBox;

// The two scrolling lists of the mail windows, made of rows of HTML boxes: the message list
// (grouped by the character the mail is for, or by sender for mail to the account; the group
// holding the selection opens into one row a message) and the address book (one row an entry).
// Rows are rebuilt from the store on every redraw and refer to their record by index.

// What the message list shows, slot by slot, for a selection (no gumps: tests read it).
struct MessageListSlot {
    bool heading = false;   // a group's heading row, else a message row
    int index = 0;          // the message (for a heading: the group's first message)
    int count = 1;          // heading: the messages of the group
    int read = 0;           // heading: the smallest read value of the group
    bool expanded = false;  // heading: the group holds the selection start
};
std::vector<MessageListSlot> MessageListSlots(const std::vector<MessengerMessage>& messages, int selectionStart);
// "3 Messages for Name", "1 Message from Sender".
std::u16string MessageGroupHeading(int count, const MessengerMessage& first);
// The scroll range of a list of `rows` 18-pixel rows (plus `extra` pixels) in a text
// rectangle: rounded up to a multiple of 18, 1 when the rows fit.
int MailListScrollRange(int rows, int textTop, int textBottom, int extra);
// A scroll position moved to, clamped to 0..range and rounded down to a multiple of 18.
int MailListScrollTo(int position, int range);
// The selection after a click on a message row: a plain click selects the one row (true when
// it already was: the message opens); Shift extends from the start.
bool MessageRowClick(int* start, int* end, int index, int count, bool shiftOnly);

// The nine-piece frame (3500-3508) and the buffer that both lists paint into.
class MailListBase : public ChatControl {
public:
    static constexpr int kRowHeight = 18;
    static constexpr int kMaxRows = 500;
    static constexpr int kFrameArt = 3500;

    explicit MailListBase(CGump* owner);
    ~MailListBase() override;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override { PassRButtonUp(x, y); }
    void OnMouseTick() override { PassMouseTick(); }
    void OnChar(int code) override;
    bool IsMessageListGump() const override { return true; }
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;
    // Laid out by its window with the main area's size.
    void Resize(int width, int height, int mode) override;

    virtual void Redraw() = 0;

    HTMLRect textRect;
    int32_t scrollRange = 1;
    int32_t scrollPos = 0;
    int32_t frameArt[9] = {};
    ChatScrollBar* scrollBar = nullptr;
    // The colour of the frame's paper: the rows' cells are filled with it.
    uint16_t ground = 0x7FFF;

protected:
    // Places the list: the buffer, the text rectangle and the scroll bar.
    void Place(int width, int height);
    // The frame painted into the buffer (without the scroll bar's strip).
    void PaintFrame();
    void DeleteRows();
    void UpdateThumb();
    uint16_t* Pixels();
    std::vector<CGump*> rows_;
};

class MessageListBox : public MailListBase {
public:
    MessageListBox(CGump* owner, int value);
    // Columns given as -1 are computed from the text rectangle.
    void SetRect(int x, int y, int width, int height, int fromX, int subjectX, int dateX);
    void Resize(int width, int height, int mode) override { SetRect(x, y, width, height, -1, -1, -1); }
    void Redraw() override;
    void BuildRows();
    // A click on a row (Shift alone extends the selection).
    void ClickMessage(int index, bool shiftOnly);
    void ClickHeading(int firstIndex, bool expanded);

    int32_t selectionStart = -1, selectionEnd = -1;
    int32_t fromX = 0, subjectX = 0, dateX = 0;
    // Rows built at the last redraw (tests read them).
    int headingRows = 0, messageRows = 0;
};

class AddressListBox : public MailListBase {
public:
    AddressListBox(CGump* owner, int value, int flag);
    void SetRect(int x, int y, int width, int height);
    void Resize(int width, int height, int mode) override { SetRect(x, y, width, height); }
    void Redraw() override;
    void BuildRows();
    void ClickEntry(int index);

    int32_t selectedEntry = -1;
    int32_t value = 0;
    int rowsBuilt = 0;
};

// A row of a list: its cells are HTML boxes; a press goes first to the list (and on to the
// window), then selects.
class MailRow : public ChatControl {
public:
    enum Kind { kMessage, kGroup, kAddress };
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override { PassLButtonUp(x, y); }
    void OnRButtonUp(int x, int y) override { PassRButtonUp(x, y); }
    void OnDrag(int x, int y) override { PassDrag(x, y); }
    void OnMouseTick() override { PassMouseTick(); }
    // Places the row (list-relative) and makes its cells.
    void SetRect(int x, int y, int width);

    int kind;
    int32_t index;
    uint8_t selected = 0;  // message and address rows
    uint8_t expanded = 0;  // group rows
    int32_t read = 1;
    std::u16string texts[3];
    HTMLBox* cells[3] = {};

protected:
    MailRow(MailListBase* list, int kind, int index);

private:
    HTMLBox* addCell(int id, int x0, int x1, const std::u16string& text, int32_t flags);
    MailListBase* list_;
};

class MessageRow : public MailRow {
public:
    MessageRow(MailListBase* list, int index, const std::u16string& from, const std::u16string& subject,
               const std::u16string& date, int read);
};

class MessageGroupRow : public MailRow {
public:
    MessageGroupRow(MailListBase* list, int firstIndex, const std::u16string& heading, int read);
};

class AddressRow : public MailRow {
public:
    AddressRow(MailListBase* list, int index, const std::u16string& text);
};

// The list of a window (null when it has none or it has gone).
MessageListBox* MessageListOf(CGump* window);
AddressListBox* AddressListOf(CGump* window);

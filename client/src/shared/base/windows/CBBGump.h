#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CBBLineGump;
class CButtonGump;
class CInputControlGump;
class CThumbGump;

// The message-request state of the boards: the thread parent remembered with the request (the
// reply-to serial of the message to come), and whether a request waits for its answer.
extern int32_t bbPendingValue;
extern int32_t bbRequestPending;

// A bulletin board: a scrolling list of message lines in one-level threads. The board object
// is a container whose contents are the messages; each message keeps its line in its first
// window slot and its open message window in its second.
class CBBGump : public CGump {
public:
    static constexpr int kListLeft = 109, kListTop = 159, kListRight = 354, kListBottom = 324;
    static constexpr int kLineHeight = 18;

    CBBGump(CDrawItem* board, const char* boardName);
    ~CBBGump() override;

    static void AddLine(CBBGump* gump, CDrawItem* message, CDrawItem* parentMessage, const char* poster,
                        const char* subject, const char* time);
    // Takes the line of a message that left the board off it.
    static void RemoveLine(CBBGump* gump, CDrawItem* message);
    // Opens a compose window for a new thread (reply-to 0) or a reply.
    void Compose(uint32_t replyTo, const char* subject);

    // Button callbacks.
    void PostNew();
    void ScrollUp();
    void ScrollDown();

    // Places every line: top-level lines and the replies of open threads stand 18 px apart
    // from the first line shown; the rest are hidden.
    void Layout();
    // Lines that may be shown (top-level, or in an open thread), in list order.
    std::vector<CBBLineGump*> ShownLines() const;
    CBBLineGump* LineOf(uint32_t message) const;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsBBGump() const override { return true; }

    uint32_t boardSerial = 0;
    std::string boardName;
    std::vector<CBBLineGump*> lines;  // list order
    int firstShown = 0;               // index among the shown lines
    CThumbGump* thumb = nullptr;
    int moving = 0;
    int closing = 0;
};

// One message line of a board: opens its thread, or asks for the message on a double click.
class CBBLineGump : public CGump {
public:
    CBBLineGump(CBBGump* board, CDrawItem* message, uint32_t messageSerial, uint32_t parentSerial,
                const std::string& text);
    ~CBBLineGump() override;

    void Repaint();
    void ToggleThread(int x, int y);
    bool IsReply() const { return parentSerial != 0; }

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    bool IsBBLineGump() const override { return true; }

    CBBGump* board = nullptr;
    uint32_t messageSerial = 0;
    uint32_t parentSerial = 0;
    bool orphan = false;     // a reply whose thread has no line here: listed last, never shown
    int threadState = -1;    // -1 no replies, 0 replies hidden, 1 replies shown
    std::string text;
    ClickSequence click;
};

// A message: read mode shows it with its reply (and remove) button; compose mode edits a new
// message or reply with a word-wrapping editor and posts it.
class CBBMsgGump : public CGump {
public:
    static constexpr int kMaxBodyLines = 80;
    static constexpr int kLineChars = 79;
    static constexpr int kTextLeft = 30, kTextTop = 120, kTextRight = 245;

    CBBMsgGump(CDrawItem* object, uint32_t replyTo, const char* author, const char* subject, const char* time,
               int composing);
    ~CBBMsgGump() override;

    static void AddBodyLine(CBBMsgGump* gump, const char* text);
    static void RedrawText(CBBMsgGump* gump);
    void RedrawText();
    // The message's line lost its last chance of having no replies: no remove button.
    void DropRemoveButton();

    // Button callbacks.
    void Post();
    void Reply();
    void Remove();
    void ScrollUp();
    void ScrollDown();
    // The resize button's callback: height only, from 260 pixels to 20 above the screen's bottom.
    void OpenResizeGump();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void Resize(int width, int height, int mode) override;
    void OnChar(int code) override;
    bool IsBBMsgGump() const override { return true; }

    uint32_t MessageSerial() const;
    uint32_t BoardSerial() const;
    int VisibleLines() const;
    int TextBottom() const;

    uint32_t replyTo = 0;
    int composing = 0;
    std::string author, subject, time;
    std::vector<std::string> body;
    int firstShown = 0;
    int caretLine = 0, caretColumn = 0;
    int lineHeight = 1;
    int moving = 0;
    int textRedraws = 0;
    CThumbGump* thumb = nullptr;
    CButtonGump* removeButton = nullptr;
    CInputControlGump* subjectField = nullptr;

private:
    void PaintBackground();
    bool Fits(const std::string& s) const;
    void RewrapFrom(int line);
    void ShowCaret();
    void CaretTo(int line, int column);
    BMP* background = nullptr;
};

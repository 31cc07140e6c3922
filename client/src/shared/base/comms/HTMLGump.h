#pragma once
#include <cstdint>

#include "comms/ChatControl.h"

class CButtonGump;
class HTMLBox;

// The framed window of the web page, the mail windows and their small dialogs: a nine-piece
// frame (art 2600-2608) with a title, an optional wrapped message, optional mail header lines,
// up to fifteen frame buttons by type and the slots of the HTML boxes and list boxes that a
// subclass makes. Resizable and minimisable (then it is the mail icon, art 4000 or 4001); a right
// click closes it.
class HTMLGump : public ChatControl {
public:
    static constexpr int kButtonTypes = 15;
    static constexpr int kTextUnits = 256;  // 255 code units and a terminator
    static constexpr int kIconArt = 4001, kUnreadIconArt = 4000;
    static constexpr int kFrameArt = 2600;
    enum ButtonType { kResize = 0, kMinimize = 1, kClose = 2, kToggle = 14 };

    HTMLGump();
    ~HTMLGump() override;

    // A button of a type (0-14) at a placement code (0-9); a type already there is not added.
    void AddFrameButton(int type, int placement);
    // 0 or less keeps a value; each is raised to the minimum; then paint and lay out.
    void Relayout(int width, int height);
    void Resize(int width, int height, int mode) override;
    void PaintFrame();
    void LayoutChildren();
    // x, y (the normal place while minimised), width, height and minimised, for the desktop.
    void KeepPlacement(int32_t* placement) const;
    // Copies at most 255 code units (cut) and a terminator.
    static void SetText(uint16_t* member, const uint16_t* text);

    // The dialog of this window answered; true lets the dialog close.
    virtual bool OnDialogAnswer(int dialogId, const uint16_t* value, int extra) { return true; }
    // At the start of every Draw: sets each button's greyed state.
    virtual void UpdateFrameButtons() {}

    // Button callbacks.
    void OpenResizeGump();
    void OnMinimizeButton();
    void OnFrameButton();

    CGump* GetGumpAt(int x, int y, CGump* exclude) override;
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnChar(int code) override;
    void OnLineClicked(const uint16_t*, ChatControl*) override {}
    bool IsHTMLGump() const override { return true; }
    bool UsesColorKey() const override { return true; }

    CButtonGump* buttons[kButtonTypes] = {};
    int32_t placements[kButtonTypes] = {};
    uint8_t centreTitle = 0;
    uint8_t compactBody = 0;
    uint16_t title[kTextUnits] = {};
    uint16_t message[kTextUnits] = {};
    uint8_t showTo = 0, showFrom = 0, showDate = 0, showSubject = 0;
    uint16_t toText[kTextUnits] = {};
    uint16_t fromText[kTextUnits] = {};
    uint16_t dateText[kTextUnits] = {};
    uint16_t subjectText[kTextUnits] = {};
    uint16_t toggleLabel[kTextUnits] = {};
    CGump* addressList = nullptr;
    CGump* messageList = nullptr;
    HTMLBox* toBox = nullptr;
    HTMLBox* subjectBox = nullptr;
    HTMLBox* bodyBox = nullptr;
    int32_t minimumWidth = 320, minimumHeight = 160;
    int32_t dragging = 0;
    int32_t minimizedClickState = 0;
    uint32_t firstPressTick = 0;
    int32_t dragArmed = 0;
    int32_t dialogId = 0;

protected:
    // Subclass constructors end with this: the size clamped to the minimum, painted, laid out
    // and linked under the owner (or at the top level).
    void Finish(CGump* owner, int x, int y, int width, int height);
    BMP* window_ = nullptr;
    BMP* icon_ = nullptr;
    int iconArt_ = kIconArt;

private:
    void PaintIcon(int art);
};

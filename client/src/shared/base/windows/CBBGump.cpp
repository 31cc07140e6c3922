/*
 * Runs the bulletin board window, its list of message lines and the windows that show or compose
 * one message. AddLine and RemoveLine keep the lines in thread order, and Layout then decides
 * which are visible and where they stand. Opening, removing and posting a message only send
 * packets. A message window finds its board through the message's parent container, and its text
 * changes end in RedrawText, which paints over a kept background. The item slots windows[0] and
 * windows[1] link a message to its line and its reading window.
 */
#include "windows/CBBGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CInputControlGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "world/CObj.h"
#include "windows/LineBreak.h"
#include "windows/ScrollWindow.h"
#include "world/CObjectManager.h"

// The parent serial of the message last asked for by a double-click, so 0 when that message starts
// a thread.
int32_t bbPendingValue = 0;
// Set when a double-click sends a request; while it is nonzero, further double-clicks send
// nothing.
int32_t bbRequestPending = 0;

namespace {
using namespace scrollwindow;
constexpr int kBoardArt = 2170, kLineIcon = 5411, kMarkerArea = 5401;
constexpr int kClosedMarker = 55, kOpenMarker = 56;
constexpr int kNameFont = 2, kLineFont = 9, kLabelFont = 6, kLineHue = 902, kCaretHue = 8;
constexpr int kDotsArt = 2101;
constexpr int kComposeTitle = 2179, kReplyArt = 2180, kRemoveArt = 2181, kPostArt = 2182;

void ArtSize(int art, int& w, int& h) {
    w = h = 0;
    GetGumpArtSize(art, &w, &h);
}

CObj* ObjectOf(CDrawItem* item) {
    // Liveness is tested first because dynamic_cast itself reads the object.
    return item && MemoryManager::isLive(item) ? dynamic_cast<CObj*>(item) : nullptr;
}

CDynamicObj* DynamicOf(CDrawItem* item) {
    return item && MemoryManager::isLive(item) ? dynamic_cast<CDynamicObj*>(item) : nullptr;
}

// Sub-command 3 goes out for a double-clicked line, 6 for the Remove button.
void SendBoard(uint8_t sub, uint32_t board, uint32_t message) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildBulletinRequest(packet, sub, board, message);
    PacketManager::Send(packet);
}

// A text cut to the characters its field holds.
std::string Cut(const char* text, size_t chars) {
    std::string s = text ? text : "";
    if (s.size() > chars) s.resize(chars);
    return s;
}
}  // namespace

// ================================================================ the board

CBBGump::CBBGump(CDrawItem* board, const char* nameText) : CGump(0, 0, nullptr, board, 1, 0, 0) {
    name = "bulletinboard gump";
    boardName = Cut(nameText, 255);
    CObj* obj = ObjectOf(board);
    boardSerial = obj ? obj->serial : 0;
    // Reply looks the board window up through this pointer.
    if (obj && obj->IsContainer()) static_cast<CContainerObj*>(obj)->containerGump = this;
    int w = 0, h = 0;
    ArtSize(kBoardArt, w, h);
    width = w;
    height = h;
    pitch = w;
    x = normalX = (screenWidth - w) / 2;
    y = normalY = (screenHeight - h) / 2;
    if (frames && w > 0 && h > 0) {
        frames[0].pBMP = CreateBMP(w, h);
        uint16_t* px = frames[0].pBMP->pixels();
        // Every board shows the same art under its name.
        static KeptArtPicture boardArt;
        TakeArtPicture(boardArt, frames[0].pBMP, {}, {kBoardArt},
                       [&](BMP* b) { DrawGumpArt(SpanCopyTransparent, kBoardArt, 0, 0, b->pixels(), w, h); });
        int tw = 0, th = 0, base = 0;
        FontManager::CalcInfo(kNameFont, boardName.c_str(), &tw, &th, &base);
        // Centred on column 240 and row 47, so a name 100 pixels wide starts at 190. It is drawn
        // outside the art painter because the name differs from board to board while the art does
        // not.
        FontManager::DrawStringBufLine(240 - tw / 2, 47 - th / 2 + base, kNameFont, kLineHue, boardName.c_str(), px, w,
                                       ClipRect{0, 0, w, h});
    }
    thumb = new CThumbGump(356, 162, 1, 316, kThumbArt);
    auto* post = new CButtonGump(21, 171, 92, 250, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CBBGump::PostNew), 0);
    auto* up = new CButtonGump(356, 144, 374, 156, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CBBGump::ScrollUp), 0);
    auto* down =
        new CButtonGump(356, 320, 374, 334, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CBBGump::ScrollDown), 0);
    for (CGump* c : {static_cast<CGump*>(thumb), static_cast<CGump*>(post), static_cast<CGump*>(up),
                     static_cast<CGump*>(down)})
        CGumpManager::AddGump(c, this);
}

CBBGump::~CBBGump() {
    // Set before the contents are released, so that a RemoveLine call arriving meanwhile returns
    // at once instead of laying out a window that is being destroyed.
    closing = 1;
    // The messages go with the board window; their lines (children) go with it too.
    CObj* obj = ObjectOf(object);
    if (obj && obj->IsContainer()) static_cast<CContainerObj*>(obj)->ReleaseContents();
}

CBBLineGump* CBBGump::LineOf(uint32_t message) const {
    for (CBBLineGump* l : lines)
        if (l->messageSerial == message) return l;
    return nullptr;
}

// Returns the rows that scrolling counts, in list order: first messages, and replies whose parent
// is unfolded. An open thread with two replies followed by a folded one with three gives four
// rows. Orphans are left out.
std::vector<CBBLineGump*> CBBGump::ShownLines() const {
    std::vector<CBBLineGump*> shown;
    for (CBBLineGump* l : lines) {
        if (l->orphan) continue;
        if (!l->IsReply()) {
            shown.push_back(l);
            continue;
        }
        const CBBLineGump* p = LineOf(l->parentSerial);
        if (p && p->threadState == 1) shown.push_back(l);
    }
    return shown;
}

void CBBGump::Layout() {
    // Hiding all lines first matters because folded replies and orphans are not in the shown list
    // and would otherwise keep their old state.
    for (CBBLineGump* l : lines) l->visible = 0;
    const std::vector<CBBLineGump*> shown = ShownLines();
    // Folding a thread or removing a line can leave firstShown past the end; an empty list gives
    // 0.
    firstShown = std::clamp(firstShown, 0, std::max(int(shown.size()) - 1, 0));
    for (int i = 0; i < int(shown.size()); ++i) {
        CBBLineGump* l = shown[size_t(i)];
        // With firstShown 3, row 3 lands on kListTop and row 2 one line above it, where the next
        // test hides it.
        l->y = kListTop + (i - firstShown) * kLineHeight;
        l->visible = l->y >= kListTop && l->y <= kListBottom - kLineHeight ? 1 : 0;
    }
    // firstShown runs from 0 to the count minus one, hence that range; the floor of 1 keeps it
    // from being zero.
    if (thumb) thumb->SetPosition(firstShown, std::max(int(shown.size()) - 1, 1));
}

// Puts a new line into its thread and lays the list out again. A reply finds its thread only if
// the parent already has a line, so a thread's first message has to be added before its replies. A
// second call for the same serial changes nothing.
void CBBGump::AddLine(CBBGump* gump, CDrawItem* message, CDrawItem* parentMessage, const char* poster,
                      const char* subject, const char* time) {
    CObj* msg = ObjectOf(message);
    if (!gump || !msg) return;
    if (gump->LineOf(msg->serial)) {
        NVReport::warning("CBBGump::AddLine: message %08X already has a line; ignored.\n", msg->serial);
        return;
    }
    CObj* parentObj = ObjectOf(parentMessage);
    uint32_t parent = parentObj ? parentObj->serial : 0;
    if (parent == msg->serial) {
        NVReport::warning("CBBGump::AddLine: message %08X answers itself; listed as a thread of its own.\n", parent);
        parent = 0;
    }
    // Threads are one level deep: a reply to a reply joins the thread's first message.
    CBBLineGump* parentLine = parent ? gump->LineOf(parent) : nullptr;
    // If C answers B and B answers A, C is filed under A. When B is itself an orphan, A has no
    // line, so parentLine becomes null and C turns into an orphan too.
    if (parentLine && parentLine->IsReply()) {
        parent = parentLine->parentSerial;
        parentLine = gump->LineOf(parent);
    }
    // Large enough for the longest result: 29 + 79 + 41 characters and 6 of punctuation make 155.
    char text[256];
    std::snprintf(text, sizeof text, "%s - %s [%s]", Cut(poster, 29).c_str(), Cut(subject, 79).c_str(),
                  Cut(time, 41).c_str());
    auto* line = new CBBLineGump(gump, message, msg->serial, parent, text);
    if (!parent || !parentLine) {
        line->orphan = parent != 0;  // a reply to a message without a line: last, hidden
        gump->lines.push_back(line);
    } else {
        // After the parent and its replies.
        auto at = std::find(gump->lines.begin(), gump->lines.end(), parentLine) + 1;
        while (at != gump->lines.end() && (*at)->parentSerial == parent) ++at;
        // With the list A, a1, a2, B, a new reply to A goes in front of B.
        gump->lines.insert(at, line);
        // The first reply turns a plain message into a folded thread, which gives it a marker. A
        // thread that already has replies keeps its open or folded state.
        if (parentLine->threadState == -1) {
            parentLine->threadState = 0;
            parentLine->Repaint();
            // Remove is offered only for messages without replies, so a reading window already
            // open for the parent loses the button now.
            if (CDynamicObj* p = DynamicOf(parentMessage); p && p->windows[1] && p->windows[1]->IsBBMsgGump())
                static_cast<CBBMsgGump*>(p->windows[1])->DropRemoveButton();
        }
    }
    CGumpManager::AddGump(line, gump);
    gump->Layout();
}

void CBBGump::RemoveLine(CBBGump* gump, CDrawItem* message) {
    CObj* msg = ObjectOf(message);
    // While the board is closing the list is left alone.
    if (!gump || !msg || gump->closing) return;
    CBBLineGump* line = gump->LineOf(msg->serial);
    if (!line) return;
    // The line's destructor does not take it out of the vector, so this has to happen before the
    // delete, or Layout would walk over a dead pointer.
    gump->lines.erase(std::find(gump->lines.begin(), gump->lines.end(), line));
    if (line->IsReply())
        if (CBBLineGump* parent = gump->LineOf(line->parentSerial)) {
            bool others = false;
            // The removed line has already left the list, so only its remaining siblings are found
            // here.
            for (CBBLineGump* l : gump->lines) others = others || l->parentSerial == parent->messageSerial;
            // Back to -1, the state without replies: no marker is drawn and clicks no longer
            // toggle it.
            if (!others) parent->threadState = -1;
            parent->Repaint();
        }
    // The replies of a thread that goes lose their thread.
    for (CBBLineGump* l : gump->lines)
        if (l->parentSerial == line->messageSerial) l->orphan = true;
    // Deleted only now because the loop above still reads its serial.
    delete line;
    gump->Layout();
}

void CBBGump::ScrollDown() {
    // Scrolling ends when the last shown line stands at the top, not when it first comes into
    // view, so ten lines allow firstShown up to 9.
    if (firstShown + 1 >= int(ShownLines().size())) return;
    ++firstShown;
    Layout();
}

void CBBGump::ScrollUp() {
    if (firstShown <= 0) return;
    --firstShown;
    Layout();
}

void CBBGump::OnThumbMove(int position, int range, CGump*) {
    const int shown = int(ShownLines().size());
    if (range <= 0 || shown == 0) return;
    // Scales the thumb's position to a line: 5 of 10 with 8 lines gives 4, and 10 of 10 gives 8,
    // which is capped to the last line, 7.
    firstShown = std::min(position * shown / range, shown - 1);
    Layout();
}

void CBBGump::PostNew() { Compose(0, ""); }

// A replyTo of 0 starts a new thread. The window gets the board as its object, not a message, and
// BoardSerial and MessageSerial depend on that.
void CBBGump::Compose(uint32_t replyTo, const char* subject) {
    auto* msg = new CBBMsgGump(object, replyTo, CApp::name, subject, "Date/Time", 1);
    CGumpManager::AddGump(msg, nullptr);
}

void CBBGump::Draw(const ClipRect& dirty) { CGump::Draw(dirty); }

bool CBBGump::HitTest(int px, int py) {
    const BMP* bmp = frames ? frames[0].pBMP : nullptr;
    // Pixels of value 0 do not count as part of the window, so its outline follows the art.
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
           bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

void CBBGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    moving = 1;
    pressX = px;
    pressY = py;
}

void CBBGump::OnLButtonUp(int, int) {
    moving = 0;
    MouseManager::SetCapture(nullptr);
}

void CBBGump::OnDrag(int px, int py) {
    // The coordinates are relative to the window, so once it has moved the pointer is back over
    // the grabbed point. That is why the press point is not updated here.
    if (moving && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

// ================================================================ a line

CBBLineGump::CBBLineGump(CBBGump* owner, CDrawItem* message, uint32_t serial, uint32_t parent, const std::string& t)
    : CGump(parent ? 129 : 109, CBBGump::kListTop, nullptr, message, 1, parent ? 226 : 246, CBBGump::kLineHeight),
      board(owner), messageSerial(serial), parentSerial(parent), text(t) {
    name = "bbline gump";
    // A reply is indented by 20 pixels and is 20 narrower, so both kinds of line end at column
    // 355.
    pitch = width;
    if (frames) frames[0].pBMP = CreateBMP(width, height);
    // Slot 0 holds the message's line; its reading window uses slot 1.
    if (CDynamicObj* obj = DynamicOf(message)) obj->windows[0] = this;
    Repaint();
}

CBBLineGump::~CBBLineGump() = default;  // the base clears the message's slot

// Rebuilds the whole picture, and has to be called after each change of threadState for the marker
// to follow.
void CBBLineGump::Repaint() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    std::fill_n(px, size_t(width) * height, uint16_t(0));
    const ClipRect all{0, 0, width, height};
    DrawGumpArt(SpanCopyTransparent, kLineIcon, 18, 0, px, width, height);
    int iw = 0, ih = 0, tw = 0, th = 0, base = 0;
    ArtSize(kLineIcon, iw, ih);
    // The sample has a tall and a descending letter, so each line gets the same baseline whatever
    // its own text contains.
    FontManager::CalcInfo(kLineFont, "Aq", &tw, &th, &base);
    FontManager::DrawStringBufEllips(24 + iw, (height - th) / 2 + base, kLineFont, kLineHue, text.c_str(), px, width,
                                     all);
    int mw = 0, mh = 0;
    ArtSize(kMarkerArea, mw, mh);
    // kMarkerArea is used only for its size. The corner is emptied after the icon and text are
    // drawn, so nothing lies beneath the marker.
    for (int r = 0; r < std::min(mh, height); ++r) std::fill_n(px + size_t(r) * width, std::min(mw, width), uint16_t(0));
    if (threadState == 0) DrawGumpArt(SpanCopyTransparent, kClosedMarker, 0, 0, px, width, height);
    else if (threadState == 1) DrawGumpArt(SpanCopyTransparent, kOpenMarker, 0, 0, px, width, height);
}

void CBBLineGump::ToggleThread(int px, int py) {
    int mw = 0, mh = 0;
    ArtSize(kMarkerArea, mw, mh);
    // Only a press inside the marker's area counts, and a message without replies has nothing to
    // unfold.
    if (threadState == -1 || px < 0 || py < 0 || px >= mw || py >= mh) return;
    threadState = threadState ? 0 : 1;
    Repaint();
    // Replies have just appeared or vanished, so the rows below have to move.
    board->Layout();
}

void CBBLineGump::Draw(const ClipRect& dirty) {
    // Folded or scrolled-out lines stay children of the board and are merely skipped here and in
    // HitTest.
    if (visible) CGump::Draw(dirty);
}

bool CBBLineGump::HitTest(int px, int py) { return visible && px >= 0 && py >= 0 && px < width && py < height; }

void CBBLineGump::OnLButtonDown(int px, int py) {
    board->BringToFront(0);
    click.Press(px, py, CApp::TickCount());
    pressX = px;
    pressY = py;
}

void CBBLineGump::OnMouseTick() {
    // A single click is reported here by the click timer, which is given the system's double-click
    // time; the toggle uses the place of the press, not where the mouse is now.
    if (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()) == ClickSequence::Result::SingleClick)
        ToggleThread(click.pressX, click.pressY);
}

void CBBLineGump::OnLButtonUp(int px, int py) {
    const ClickSequence::Result r = click.Release();
    MouseManager::SetCapture(nullptr);
    if (r == ClickSequence::Result::DoubleClick) {
        if (!bbRequestPending) {
            bbRequestPending = 1;
            // Stored before the request is sent, together with the flag that blocks a second one.
            bbPendingValue = int32_t(parentSerial);
            SendBoard(3, board->boardSerial, messageSerial);
        }
    } else if (px < 22 && click.clickState == ClickSequence::Waiting) {
        // A click in the first 22 columns acts at once without waiting for a possible second one.
        // Going back to Idle stops OnMouseTick from reporting the same click later, which would
        // toggle the thread straight back.
        click.clickState = ClickSequence::Idle;
        ToggleThread(px, py);
    }
}

void CBBLineGump::OnRButtonUp(int px, int py) { board->OnRButtonUp(px, py); }

void CBBLineGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    // The board moves only once the button has been held past the double-click time, so a slight
    // shake during a click does not drag it.
    if (click.heldPastDoubleClick && (px != click.pressX || py != click.pressY))
        board->MoveBy(px - click.pressX, py - click.pressY, 1);
}

// ================================================================ a message

CBBMsgGump::CBBMsgGump(CDrawItem* obj, uint32_t reply, const char* authorText, const char* subjectText,
                       const char* timeText, int compose)
    : CGump(120, 60, nullptr, obj, 1, 0, 300), replyTo(reply), composing(compose ? 1 : 0),
      author(Cut(authorText, 29)), subject(Cut(subjectText, 79)), time(Cut(timeText, 41)) {
    name = "bbmsg gump";
    int w = 0, h = 0;
    ArtSize(kScrollArt, w, h);
    width = w;
    pitch = w;
    // A composing window's object is the board, so it must not enter itself as a message's reading
    // window.
    if (!composing)
        if (CDynamicObj* message = DynamicOf(obj)) message->windows[1] = this;
    int tw = 0, base = 0;
    FontManager::CalcInfo(kLineFont, "Aq", &tw, &lineHeight, &base);
    // The height is used as a divisor when rows are counted and when a click is turned into a
    // line, so it must not be 0.
    lineHeight = std::max(lineHeight, 1);
    if (frames && w > 0) frames[0].pBMP = CreateBMP(w, height);
    if (w > 0) background = CreateBMP(w, height);
    PaintBackground();
    // The lower controls are placed by their distance from the bottom edge, which lets Resize
    // shift them all by the same amount.
    const int h2094 = ResizeHeight();
    thumb = new CThumbGump(254, 120, 1, height - h2094 - 50, kThumbArt);
    auto* up = new CButtonGump(246, 106, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CBBMsgGump::ScrollUp), kUpArt,
                               kUpArt, 0);
    auto* down = new CButtonGump(246, height - h2094 - 52, nullptr, 2, 0,
                                 static_cast<GumpButtonCallback>(&CBBMsgGump::ScrollDown), kDownArt, kDownArt, 0);
    CButtonGump* action =
        composing ? new CButtonGump(37, height - h2094 - 24, nullptr, 0, 0,
                                    static_cast<GumpButtonCallback>(&CBBMsgGump::Post), kPostArt, kPostArt, 0)
                  : new CButtonGump(37, height - h2094 - 24, nullptr, 0, 0,
                                    static_cast<GumpButtonCallback>(&CBBMsgGump::Reply), kReplyArt, kReplyArt, 0);
    auto* resize = new CButtonGump(139, height - h2094 - 3, nullptr, 0, 0,
                                   static_cast<GumpButtonCallback>(&CBBMsgGump::OpenResizeGump), kResizeArt,
                                   kResizeArt + 1, 0);
    for (CGump* c : {static_cast<CGump*>(thumb), static_cast<CGump*>(up), static_cast<CGump*>(down),
                     static_cast<CGump*>(action), static_cast<CGump*>(resize)})
        CGumpManager::AddGump(c, this);
    // Authorship is judged by comparing names. A message without a line, or whose line has no
    // replies, gets the button; one with replies does not.
    if (!composing && author == CApp::name) {
        CDynamicObj* message = DynamicOf(obj);
        CGump* line = message ? message->windows[0] : nullptr;
        if (!line || !line->IsBBLineGump() || static_cast<CBBLineGump*>(line)->threadState == -1) {
            removeButton = new CButtonGump(235, height - h2094 - 24, nullptr, 0, 0,
                                           static_cast<GumpButtonCallback>(&CBBMsgGump::Remove), kRemoveArt,
                                           kRemoveArt, 0);
            CGumpManager::AddGump(removeButton, this);
        }
    }
    if (composing) {
        int lw = 0, lh = 0, lb = 0;
        FontManager::CalcInfo(kLabelFont, "Subject:", &lw, &lh, &lb);
        // The field begins 4 pixels after the label and reaches to the text's right edge, but is
        // at least 8 pixels wide.
        const int fx = 30 + lw + 4;
        subjectField = new CInputControlGump(fx, 76, this, std::max(kTextRight - fx, 8), 16, kInputText, 60, kLineFont,
                                             kCaretHue, 1, 0, 0);
        subjectField->SetText(subject.c_str());
        subjectField->cursor = subjectField->TextLength();
        CGumpManager::AddGump(subjectField, this);
        // Typing goes to the subject first; the body takes characters only after a click in the
        // text area moves the focus.
        CGumpManager::SetFocus(subjectField);
        subjectField->Redraw();
        // The editor starts with one empty line, which Post treats as no text at all.
        body.emplace_back();
    }
    RedrawText();
}

CBBMsgGump::~CBBMsgGump() { FreeBMP(background); }

uint32_t CBBMsgGump::MessageSerial() const {
    CObj* o = ObjectOf(object);
    // 0 while composing, because the object is then the board and its serial would be mistaken for
    // a message's.
    return o && !composing ? o->serial : 0;
}

uint32_t CBBMsgGump::BoardSerial() const {
    CObj* o = ObjectOf(object);
    if (!o) return 0;
    // When composing, the object is the board itself; when reading, the board is the message's
    // parent.
    if (composing) return o->serial;
    CDynamicObj* d = dynamic_cast<CDynamicObj*>(o);
    return d && d->parent ? d->parent->serial : 0;
}

int CBBMsgGump::TextBottom() const { return height - ResizeHeight() - 50; }
// Counts whole lines only, so 130 pixels at 16 per line give 8. The minimum of 1 keeps ShowCaret's
// sums valid in a very low window.
int CBBMsgGump::VisibleLines() const { return std::max((TextBottom() - kTextTop) / lineHeight, 1); }

// Paints what stays the same while the user types or scrolls. It depends on the window's height,
// so Resize has to run it again.
void CBBMsgGump::PaintBackground() {
    if (!background) return;
    uint16_t* px = background->pixels();
    const int W = background->width, H = background->height;
    const int h2094 = ResizeHeight();
    PaintScroll(background, 0);
    if (composing) DrawGumpArt(SpanCopyTransparent, kComposeTitle, 97, 12, px, W, H);
    DrawGumpArt(SpanCopyTransparent, kRuleArt, 30, 34, px, W, H);
    DrawGumpArt(SpanCopyTransparent, kRuleArt, 30, H - h2094 - 48, px, W, H);
    const ClipRect all{0, 0, W, H};
    struct Label {
        const char* label;
        int y;
        const std::string* value;
    };
    const Label labels[] = {{"Author:", 40, &author}, {"Time:", 56, &time}, {"Subject:", 72, &subject}};
    for (const Label& l : labels) {
        int lw = 0, lh = 0, lb = 0;
        FontManager::CalcInfo(kLabelFont, l.label, &lw, &lh, &lb);
        FontManager::DrawStringBufLine(30, l.y + lb, kLabelFont, 0, l.label, px, W, all);
        // The input field lies here while composing and shows the subject itself.
        if (l.value == &subject && composing) continue;
        int vw = 0, vh = 0, vb = 0;
        FontManager::CalcInfo(kLineFont, "Aq", &vw, &vh, &vb);
        FontManager::DrawStringBufEllips(30 + lw + 4, l.y + 6 + vb, kLineFont, kLineHue, l.value->c_str(), px, W,
                                         ClipRect{0, 0, kTextRight, H});
    }
    TileGumpArtHorizontally(30, 110, kDotsArt, background, ClipRect{0, 0, kTextRight, H});
}

void CBBMsgGump::RedrawText(CBBMsgGump* gump) {
    if (gump) gump->RedrawText();
}

void CBBMsgGump::RedrawText() {
    ++textRedraws;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp || !background) return;
    // Copying the background wipes the old text and caret. Both bitmaps must have the same size,
    // which is why the constructor and Resize create them together.
    std::memcpy(bmp->pixels(), background->pixels(), size_t(bmp->width) * bmp->height * sizeof(uint16_t));
    uint16_t* px = bmp->pixels();
    int tw = 0, th = 0, base = 0;
    FontManager::CalcInfo(kLineFont, "Aq", &tw, &th, &base);
    const ClipRect area{kTextLeft, kTextTop, kTextRight, TextBottom()};
    int y = kTextTop;
    // Stops before a line that would only partly fit above the lower rule.
    for (int i = firstShown; i < int(body.size()) && y + lineHeight <= TextBottom(); ++i, y += lineHeight)
        FontManager::DrawStringBufEllips(kTextLeft, y + base, kLineFont, kLineHue, body[size_t(i)].c_str(), px,
                                         bmp->width, area);
    if (composing && CGumpManager::focusGump == this && caretLine >= firstShown) {
        const int row = caretLine - firstShown;
        // The caret may stand one past the last line, where there is no text yet and its column
        // offset is measured on an empty string.
        const std::string line = caretLine < int(body.size()) ? body[size_t(caretLine)] : std::string();
        const int cx = FontManager::GetStringWidthN(kLineFont, caretColumn, line.c_str());
        if (kTextTop + row * lineHeight + lineHeight <= TextBottom())
            FontManager::DrawStringBufLine(kTextLeft + cx, kTextTop + row * lineHeight + 4 + base, kLineFont, kCaretHue,
                                           "_", px, bmp->width, ClipRect{0, 0, bmp->width, bmp->height});
    }
}

void CBBMsgGump::AddBodyLine(CBBMsgGump* gump, const char* text) {
    // Lines past the limit are dropped. Nothing is wrapped or redrawn here, so RedrawText has to
    // follow once the lines are in.
    if (!gump || int(gump->body.size()) >= kMaxBodyLines) return;
    gump->body.push_back(Cut(text, kLineChars));
}

void CBBMsgGump::DropRemoveButton() {
    delete removeButton;
    // Cleared so that a second call deletes null, which does nothing.
    removeButton = nullptr;
}

void CBBMsgGump::Draw(const ClipRect& dirty) { CGump::Draw(dirty); }

bool CBBMsgGump::HitTest(int px, int py) {
    const BMP* bmp = frames ? frames[0].pBMP : nullptr;
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
           bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

// ---------------------------------------------------------------- buttons

void CBBMsgGump::Post() {
    const std::string subjectText = subjectField ? subjectField->text : subject;
    // A body left as one empty line counts as empty.
    std::vector<const char*> lines;
    if (!(body.size() == 1 && body[0].empty()))
        for (const std::string& l : body) lines.push_back(l.c_str());
    uint8_t packet[PacketBuffer::kMaxPacket];
    // The list holds pointers into body's strings, so the packet has to be built while body is
    // unchanged.
    PacketManager::BuildBulletinPost(packet, BoardSerial(), replyTo, subjectText.c_str(), lines.data(), lines.size());
    PacketManager::Send(packet);
    // No member may be touched after this.
    delete this;
}

void CBBMsgGump::Reply() {
    CDynamicObj* message = DynamicOf(object);
    CContainerObj* board = message ? message->parent : nullptr;
    CGump* window = board ? board->containerGump : nullptr;
    // A reply needs the board window to be still open; otherwise the button does nothing.
    if (!window || !MemoryManager::isLive(window) || !window->IsBBGump()) return;
    const std::string re = "RE: " + subject;
    // Answering a reply addresses the message that reply was for, keeping threads one level deep.
    // The new window cuts the subject to 79 characters, so a full one loses its last four to the
    // prefix.
    static_cast<CBBGump*>(window)->Compose(replyTo ? replyTo : MessageSerial(), re.c_str());
}

// Only sends the request; the line and this window stay as they are.
void CBBMsgGump::Remove() { SendBoard(6, BoardSerial(), MessageSerial()); }

void CBBMsgGump::ScrollUp() {
    if (firstShown <= 0) return;
    --firstShown;
    if (thumb) thumb->SetPosition(firstShown, std::max(int(body.size()) - 1, 1));
    RedrawText();
}

void CBBMsgGump::ScrollDown() {
    if (firstShown + 1 >= int(body.size())) return;
    ++firstShown;
    if (thumb) thumb->SetPosition(firstShown, std::max(int(body.size()) - 1, 1));
    RedrawText();
}

void CBBMsgGump::OnThumbMove(int position, int range, CGump*) {
    // Guards the division below and the last-line index, which would be -1 for an empty body.
    if (range <= 0 || body.empty()) return;
    firstShown = std::min(position * int(body.size()) / range, int(body.size()) - 1);
    RedrawText();
}

void CBBMsgGump::Resize(int, int newHeight, int) {
    // Taken before height changes, since the loop below also compares against the old height.
    const int dh = newHeight - height;
    for (CGump* c = firstChild; c; c = c->next) {
        // The thumb only gets a longer or shorter track. Other children in the lower half move
        // along: going from 300 to 360, a button at 240 moves to 300 and one at 106 stays.
        if (c == thumb) thumb->maxY = std::max(thumb->minY, thumb->maxY + dh);
        else if (c->y > height / 2) c->y += dh;
    }
    height = newHeight;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        frames[0].pBMP = CreateBMP(width, height);
    }
    FreeBMP(background);
    background = CreateBMP(width, height);
    PaintBackground();
    RedrawText();
}

// ---------------------------------------------------------------- mouse

void CBBMsgGump::OnLButtonDown(int px, int py) {
    BringToFront(1);
    moving = 1;
    pressX = px;
    pressY = py;
    // A press outside the text area, or in a reading window, just leaves the window ready to be
    // dragged.
    if (!composing || px < kTextLeft || px >= kTextRight || py < kTextTop || py >= TextBottom()) return;
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(this);
    // This press places the caret, so it must not drag the window as well.
    moving = 0;
    // A click below the text puts the caret one past the last line: with 3 lines of 16 pixels, a
    // click 100 pixels down gives row 6, cut to 3. OnChar adds the line when something is typed
    // there.
    caretLine = std::min(firstShown + (py - kTextTop) / lineHeight, int(body.size()));
    const std::string line = caretLine < int(body.size()) ? body[size_t(caretLine)] : std::string();
    caretColumn = std::clamp(FontManager::GetCharsThatFit(kLineFont, line.c_str(), px - kTextLeft), 0, int(line.size()));
    RedrawText();
}

void CBBMsgGump::OnLButtonUp(int, int) {
    moving = 0;
    MouseManager::SetCapture(nullptr);
}

void CBBMsgGump::OnDrag(int px, int py) {
    if (moving && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

// ---------------------------------------------------------------- the editor

bool CBBMsgGump::Fits(const std::string& s) const {
    // Both limits must hold, and the pixel width is the same one RewrapFrom breaks at, or the two
    // would disagree about when a line is done.
    return int(s.size()) <= kLineChars &&
           FontManager::GetStringWidthN(kLineFont, int(s.size()), s.c_str()) <= kTextRight - kTextLeft - 2;
}

// A line too wide breaks after its last fitting blank (dropped) or where it overflows; the
// rest goes in front of the next line, a new line when there is none (up to 80; past that the
// rest is cut off). The caret follows its character.
void CBBMsgGump::RewrapFrom(int line) {
    for (int l = line; l < int(body.size()); ++l) {
        std::string s = body[size_t(l)];
        // The first line that fits ends the work, as nothing has been pushed into the lines after
        // it.
        if (Fits(s)) return;
        int n = std::min(FontManager::GetCharsThatFit(kLineFont, s.c_str(), kTextRight - kTextLeft - 2), kLineChars);
        const auto [head, rest, restStart] = BreakLine(s, n);
        body[size_t(l)] = head;
        if (l + 1 >= int(body.size())) {
            if (int(body.size()) >= kMaxBodyLines) {
                // The caret may have stood in the part that is lost, so it goes back to the end of
                // what remains.
                caretColumn = std::min(caretColumn, int(head.size()));
                return;  // the rest is cut off
            }
            body.emplace_back();
        }
        // Text put in front of the caret's line pushes the caret right. This comes before the move
        // below, or a caret just carried over would be shifted a second time.
        if (caretLine == l + 1) caretColumn += int(rest.size());
        body[size_t(l + 1)] = rest + body[size_t(l + 1)];
        if (caretLine == l && caretColumn > int(head.size())) {
            caretLine = l + 1;
            // If the head keeps 10 characters and the rest starts at 11 after a dropped blank, a
            // caret at 14 lands on column 3 of the next line.
            caretColumn = std::max(caretColumn - restStart, 0);
        }
    }
}

void CBBMsgGump::ShowCaret() {
    if (caretLine < firstShown) firstShown = caretLine;
    if (caretLine >= firstShown + VisibleLines()) firstShown = caretLine - VisibleLines() + 1;
    firstShown = std::max(firstShown, 0);
    if (thumb) thumb->SetPosition(firstShown, std::max(int(body.size()) - 1, 1));
}

// Clamps both values, so callers may pass -1 for a line above the first, or a huge column to mean
// the end of the line.
void CBBMsgGump::CaretTo(int line, int column) {
    caretLine = std::clamp(line, 0, std::max(int(body.size()) - 1, 0));
    const int len = caretLine < int(body.size()) ? int(body[size_t(caretLine)].size()) : 0;
    caretColumn = std::clamp(column, 0, len);
}

void CBBMsgGump::OnChar(int code) {
    if (!composing || CGumpManager::focusGump != this) return;
    if (body.empty()) body.emplace_back();
    // One past the last line is allowed, as a click below the text can put the caret there.
    caretLine = std::clamp(caretLine, 0, int(body.size()));
    const int count = int(body.size());
    const int len = caretLine < count ? int(body[size_t(caretLine)].size()) : 0;
    caretColumn = std::clamp(caretColumn, 0, len);
    switch (code) {
    case 8:
        if (caretLine >= count) {
            // With no text at the caret, the key only returns to the end of the last line and
            // deletes nothing.
            CaretTo(count - 1, 1 << 20);
        } else if (caretColumn > 0) {
            body[size_t(caretLine)].erase(size_t(caretColumn - 1), 1);
            --caretColumn;
        } else if (caretLine > 0) {
            const int prev = caretLine - 1;
            const std::string current = body[size_t(caretLine)];
            // Measured before the append, so the caret ends up at the seam. It is set before
            // RewrapFrom, which may carry it on to the next line.
            const int joinAt = int(body[size_t(prev)].size());
            body[size_t(prev)] += current;
            body.erase(body.begin() + caretLine);
            caretLine = prev;
            caretColumn = joinAt;
            RewrapFrom(prev);
        }
        break;
    case 13:
        if (count >= kMaxBodyLines - 1) break;  // refused at 79 lines
        if (caretLine >= count) {
            body.emplace_back();
        } else {
            // A copy, because the line is shortened before its tail is taken. Neither half is
            // longer than the original, so no rewrap is needed.
            const std::string s = body[size_t(caretLine)];
            body[size_t(caretLine)] = s.substr(0, size_t(caretColumn));
            body.insert(body.begin() + caretLine + 1, s.substr(size_t(caretColumn)));
        }
        ++caretLine;
        caretColumn = 0;
        break;
    case 0xE025:
        // At column 0 the caret goes to the end of the line above, if there is one.
        if (caretColumn > 0) --caretColumn;
        else if (caretLine > 0) CaretTo(caretLine - 1, 1 << 20);
        break;
    case 0xE027:
        if (caretColumn < len) ++caretColumn;
        else if (caretLine + 1 < count) CaretTo(caretLine + 1, 0);
        break;
    // On a shorter line the column is cut: from 30 to a line of 12 it becomes 12 and stays so on
    // later moves.
    case 0xE026: CaretTo(caretLine - 1, caretColumn); break;
    // Limited to the last line, so a caret already past the end goes back to it.
    case 0xE028: CaretTo(std::min(caretLine + 1, count - 1), caretColumn); break;
    case 0xE024: caretColumn = 0; break;
    case 0xE023: caretColumn = len; break;
    case 0xE021: CaretTo(0, caretColumn); break;
    case 0xE022: CaretTo(count - 1, caretColumn); break;
    default:
        // Codes that are not printable single bytes, or that the font lacks, leave text and
        // picture untouched.
        if (code < 32 || code > 255 || !FontManager::CharExists(kLineFont, code)) return;
        if (caretLine >= count) {
            // The same limit as for a line break; the last line before the maximum is left for
            // wrapped text.
            if (count >= kMaxBodyLines - 1) return;
            body.emplace_back();
        }
        body[size_t(caretLine)].insert(size_t(caretColumn), 1, char(code));
        ++caretColumn;
        // The line may be too wide for a moment; wrapping repairs it and takes the caret along.
        RewrapFrom(caretLine);
        break;
    }
    caretLine = std::clamp(caretLine, 0, int(body.size()));
    // Must come before the redraw, since it may change firstShown.
    ShowCaret();
    RedrawText();
}

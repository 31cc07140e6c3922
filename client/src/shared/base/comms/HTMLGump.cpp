/*
 * Keeps a mail or web page window as two bitmaps, the full window and its icon, and steers the
 * controls on it. Finish settles position and size, paints the frame, lays out the children and
 * registers the window; Relayout repeats the painting and layout for a new size. The painting has
 * to come first, because the layout step draws the toggle label into the fresh bitmap. Drawing and
 * hit testing choose a bitmap by the minimized flag, and a small click state carried through
 * press, tick and release tells an icon's double click from a drag.
 */
#include "comms/HTMLGump.h"

#include <algorithm>

#include "comms/HTMLBox.h"
#include "comms/MessengerStore.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {
// Frame buttons by type: normal, pressed and hover art.
struct ButtonArt {
    int normal, pressed, hover;
};
// Indexed by button type, so the rows must stay in the order of the type constants. Where normal
// and pressed name the same art, a press causes no change of picture.
constexpr ButtonArt kButtonArt[HTMLGump::kButtonTypes] = {
    {2703, 2703, 0},    {2710, 2711, 0},    {2708, 2709, 0},    {4023, 4025, 4024}, {4020, 4022, 4021},
    {4014, 4016, 4015}, {4029, 4031, 4030}, {4014, 4016, 4015}, {4017, 4019, 4018}, {4002, 4004, 4003},
    {4005, 4007, 4006}, {4026, 4028, 4027}, {4011, 4013, 4012}, {4008, 4010, 4009}, {211, 210, 0},
};
constexpr uint16_t kTextColour = 1;
constexpr int kRestoreSound = 81;

// The order of the tests matters: isLive is asked before magic is read through the pointer.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

// Negative coordinates become 0, so a control too wide for a narrow window starts at its left
// edge.
void Place(CGump* g, int x, int y) {
    if (!g) return;
    g->x = g->normalX = g->minimizedX = std::max(x, 0);
    g->y = g->normalY = g->minimizedY = std::max(y, 0);
}

// Measures in the current Unicode style, so the caller sets the style first.
int Width(const uint16_t* text) { return text && text[0] ? UnicodeGetStringWidth(text) : 0; }

// n includes the terminator and must be at least 1; longer text is cut. The cast to uint8_t keeps
// bytes above 127 from being sign-extended.
const uint16_t* Wide(const char* ascii, uint16_t* out, int n) {
    int i = 0;
    for (; ascii[i] && i + 1 < n; ++i) out[i] = uint8_t(ascii[i]);
    out[i] = 0;
    return out;
}
} // namespace

HTMLGump::HTMLGump() : ChatControl(0, 0, nullptr, nullptr, 1, 320, 160) {
    name = "HTMLGump";
    // The icon's size is the minimised size.
    GetGumpArtSize(kIconArt, &minWidth, &minHeight);
}

HTMLGump::~HTMLGump() {
    // Shares its bitmap with window_, so it is cleared before the base destructor can meet a
    // pointer to freed pixels.
    frames[0].pBMP = nullptr;
    FreeBMP(window_);
    FreeBMP(icon_);
}

// Fills five values. While minimized, x and y belong to the icon, so the position of the full
// window is taken from normalX and normalY.
void HTMLGump::KeepPlacement(int32_t* p) const {
    p[0] = minimized ? normalX : x;
    p[1] = minimized ? normalY : y;
    p[2] = width;
    p[3] = height;
    p[4] = minimized ? 1 : 0;
}

// The member must hold kTextUnits units; longer text is cut to leave room for the terminator, and
// null stores an empty string. Nothing is repainted here: header text shows after the next
// PaintFrame.
void HTMLGump::SetText(uint16_t* member, const uint16_t* text) {
    int n = 0;
    for (; text && text[n] && n < kTextUnits - 1; ++n) member[n] = text[n];
    member[n] = 0;
}

// A type out of range or already present is ignored. The button is created at 0,0 and gets its
// real place from LayoutChildren, so add buttons before Finish or follow with Relayout.
void HTMLGump::AddFrameButton(int type, int placement) {
    if (type < 0 || type >= kButtonTypes || buttons[type]) return;
    GumpButtonCallback call = type == kResize     ? ButtonCallback(&HTMLGump::OpenResizeGump)
                              : type == kMinimize ? ButtonCallback(&HTMLGump::OnMinimizeButton)
                              : type == kClose    ? static_cast<GumpButtonCallback>(&CGump::CloseSelf)
                                                  : ButtonCallback(&HTMLGump::OnFrameButton);
    const ButtonArt& art = kButtonArt[type];
    auto* b = new CButtonGump(0, 0, this, type == kToggle ? 1 : 0, 0, call, art.normal, art.pressed, 0);
    b->hoverArt = art.hover;
    // OnFrameButton serves every type except resize, minimize and close, so the type doubles as
    // the id that tells the buttons apart.
    b->buttonId = type;
    b->reportsId = 1;
    CGumpManager::AddGump(b, this, 0);
    buttons[type] = b;
    placements[type] = placement;
}

void HTMLGump::OnFrameButton() { HandleButtonPress(pressedButtonId); }

void HTMLGump::OpenResizeGump() {
    auto* r = new CResizeGump(x, y, width, height, 93, 98, screenWidth - x, screenHeight - y, this, 0);
    CGumpManager::AddGump(r, nullptr, 0);
}

void HTMLGump::OnMinimizeButton() {
    MouseManager::SetCapture(nullptr);
    Minimize();
}

// A size of zero or less keeps the present one, so Relayout(0, 0) just repaints after a change of
// text. The minimum sizes win over the request.
void HTMLGump::Relayout(int w, int h) {
    if (w > 0) width = w;
    if (h > 0) height = h;
    width = std::max(width, minimumWidth);
    height = std::max(height, minimumHeight);
    PaintFrame();
    LayoutChildren();
}

void HTMLGump::Resize(int w, int h, int) { Relayout(w, h); }

void HTMLGump::PaintIcon(int art) {
    if (!icon_) icon_ = CreateBMP(std::max(minWidth, 1), std::max(minHeight, 1));
    if (!icon_) return;
    // The art is copied with transparency, so without this clearing the previous icon would show
    // through its holes.
    std::fill(icon_->pixels(), icon_->pixels() + icon_->pixelCount(), uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, art, 0, 0, icon_->pixels(), icon_->width, icon_->height);
    iconArt_ = art;
}

void HTMLGump::PaintFrame() {
    FreeBMP(window_);
    window_ = CreateBMP(width, height);
    pitch = width;
    frames[0].pBMP = window_;
    if (!window_) return;
    std::fill(window_->pixels(), window_->pixels() + window_->pixelCount(), uint16_t(0));
    DrawResizePicAt(0, 0, width, height, kFrameArt, window_);
    if (!icon_) PaintIcon(kIconArt);
    int tw = 0, th = 0;
    // The size of this piece serves as the margin for title, text and buttons throughout the
    // layout.
    GetGumpArtSize(kFrameArt + 2, &tw, &th);
    uint16_t* px = window_->pixels();
    if (title[0]) {
        // Large and bold, as in the HTS style bits. It is set before Width so that centring uses
        // the drawn size: a title 100 wide in a window of 400 starts at 150.
        UnicodeSetStyle(0x14);
        const int w = Width(title);
        const ClipRect clip{tw, 0, width - tw, th};
        UnicodeDrawString(px, width, title, centreTitle ? (width - w) / 2 : tw + 2, 16, kTextColour, clip);
        UnicodeRestoreStyle();
    }
    if (message[0]) {
        UnicodeSetStyle(0);
        const ClipRect clip{tw / 2, 0, width - tw / 2, height - th};
        UnicodeDrawStringWrap(px, width - tw, width, message, tw / 2, th + 2, kTextColour, clip, 0);
        UnicodeRestoreStyle();
    }
    UnicodeSetStyle(4);
    int y = th + 5;
    uint16_t label[16];
    const ClipRect all{0, 0, width, height};
    // Labels end at x 120 and values begin there; a label 45 wide starts at 75. A hidden row takes
    // no space. LayoutChildren repeats the start at th + 5, the step of 23 and the row order to
    // align the edit boxes, so change both together.
    auto header = [&](uint8_t shown, const char* name, const uint16_t* value) {
        if (!shown) return;
        Wide(name, label, 16);
        UnicodeDrawString(px, width, label, 120 - Width(label), y, kTextColour, all);
        UnicodeDrawString(px, width, value, 120, y, kTextColour, all);
        y += 23;
    };
    header(showTo, "TO: ", toText);
    header(showFrom, "FROM: ", fromText);
    header(showDate, "DATE: ", dateText);
    header(showSubject, "SUBJECT: ", subjectText);
    UnicodeRestoreStyle();
}

void HTMLGump::LayoutChildren() {
    int tw = 0, th = 0;
    GetGumpArtSize(kFrameArt + 2, &tw, &th);
    for (int type = 0; type < kButtonTypes; ++type) {
        CButtonGump* b = buttons[type];
        if (!b) continue;
        const int B = b->width;
        // The space left for gaps in a row of four or six buttons, after the margins and the
        // buttons themselves. With width 400, tw 20 and B 30, x4 is 230 and x6 is 170.
        const int x4 = width - 2 * tw - 4 * B - 10, x6 = width - 2 * tw - 6 * B - 10;
        const int y = height - th;
        // Places 1 and 5 are the row's ends, 3 and 4 complete a row of four, and 6 to 9 a row of
        // six. With the numbers above, four buttons start at 25, 131, 239 and 345, and six at 25,
        // 89, 153, 217, 281 and 345. The spacing assumes buttons of equal width.
        switch (placements[type]) {
        case 1: Place(b, tw + 5, y); break;
        case 2: Place(b, (width - B) / 2, y); break;
        case 3: Place(b, tw + 5 + B + x4 / 3, y); break;
        case 4: Place(b, width - tw - 5 - 2 * B - x4 / 3, y); break;
        case 5: Place(b, width - tw - 5 - B, y); break;
        case 6: Place(b, tw + 5 + B + x6 / 5, y); break;
        case 7: Place(b, tw + 5 + 2 * B + (2 * x6) / 5, y); break;
        case 8: Place(b, tw + 5 + 3 * B + (3 * x6) / 5, y); break;
        case 9: Place(b, tw + 5 + 4 * B + (4 * x6) / 5, y); break;
        default:
            if (type == kResize) {
                Place(b, width - B, height - b->height);
            } else if (type == kClose) {
                Place(b, width - B - tw, 12);
            } else if (type == kMinimize) {
                // Sits directly left of the close button, or takes its place when there is none.
                Place(b, width - B - tw - (buttons[kClose] ? buttons[kClose]->width : 0), 12);
            } else {
                Place(b, (width - B) / 2, y);
            }
            break;
        }
    }
    // f is one 18-pixel text line plus twice the height of art 2700; a reaches from x 120 to half
    // a margin short of the right edge.
    const int f = 2 * GumpArtHeight(2700) + 18, a = width - tw / 2 - 120;
    if (a > 0 && f > 0 && toBox) toBox->SetRect(120, th + 5, a, f);
    int y = showTo ? th + 28 : th + 5;
    if (showFrom) y += 23;
    if (showDate) y += 23;
    if (a > 0 && f > 0 && subjectBox) subjectBox->SetRect(120, y, a, f);
    if (showSubject) y += 23;
    // The height left below the header rows, less the button row and 5 pixels. If nothing remains,
    // the main control keeps its earlier place.
    const int mainW = width - tw, mainH = height - y - th - 5;
    if (mainW > 0 && mainH > 0) {
        // One control fills the main area: the address list before the message list, and the body
        // box when neither exists.
        CGump* list = addressList ? addressList : messageList;
        if (list) {
            Place(list, tw / 2, y);
            list->Resize(mainW, mainH, 0);
        } else if (bodyBox) {
            if (compactBody) bodyBox->SetRect(tw / 2, y + 31, mainW, f);
            else bodyBox->SetRect(tw / 2, y + 4, mainW, mainH);
        }
    }
    // Drawn into the window bitmap beside the button placed above. Nothing erases an older label,
    // hence the need for a newly painted frame.
    if (toggleLabel[0] && buttons[kToggle] && window_) {
        UnicodeSetStyle(4);
        CButtonGump* t = buttons[kToggle];
        const ClipRect all{0, 0, width, height};
        // In the window's text colour: the chat's input colour is made for its dark input pane
        // and does not read on the window's paper.
        UnicodeDrawString(window_->pixels(), width, toggleLabel, t->x + t->width + 5, t->y, kTextColour, all);
        UnicodeRestoreStyle();
    }
}

// Call it once the buttons and boxes exist, since they are placed here. The window joins the
// manager last, already painted.
void HTMLGump::Finish(CGump* owner, int gx, int gy, int w, int h) {
    x = normalX = minimizedX = gx;
    y = normalY = minimizedY = gy;
    width = std::max(w, minimumWidth);
    height = std::max(h, minimumHeight);
    PaintFrame();
    LayoutChildren();
    CGumpManager::AddGump(this, owner, 0);
}

// ---- drawing and hit testing

CGump* HTMLGump::GetGumpAt(int px, int py, CGump* exclude) {
    if (!HitTest(px, py)) return nullptr;
    // An icon shows no children, so the window itself takes the mouse.
    if (minimized) return this;
    return CGump::GetGumpAt(px, py, exclude);
}

// Pixels of value 0 are transparent and let the click through. Children are asked before the
// window's own bitmap, so one lying over a hole or beyond the frame still counts as a hit.
bool HTMLGump::HitTest(int px, int py) {
    if (!visible || px < 0 || py < 0) return false;
    if (minimized) {
        return icon_ && px < icon_->width && py < icon_->height && icon_->pixels()[size_t(py) * icon_->width + px] != 0;
    }
    int sx = px, sy = py;
    GumpToScreenCoords(this, &sx, &sy);
    for (CGump* c = firstChild; c; c = c->next) {
        if (!Live(c) || !c->visible) continue;
        int cx = sx, cy = sy;
        ScreenToGumpCoords(c, &cx, &cy);
        if (c->HitTest(cx, cy)) return true;
    }
    return window_ && px < window_->width && py < window_->height &&
           window_->pixels()[size_t(py) * window_->width + px] != 0;
}

void HTMLGump::Draw(const ClipRect& dirty) {
    UpdateFrameButtons();
    if (!visible) return;
    if (!minimized) {
        frames[0].pBMP = window_;
        CGump::Draw(dirty);
        return;
    }
    const int art = CountUnreadMessages() != 0 ? kUnreadIconArt : kIconArt;
    // The icon is repainted just when the unread state calls for other art than it now holds.
    if (art != iconArt_) PaintIcon(art);
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : backBufferBits;
    if (!back || !icon_) return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(this, &sx, &sy);
    BlitBuffer16Clipped(SpanCopyTransparent, icon_->pixels(), dirty, icon_->width, icon_->height, sx, sy, back,
                        screenWidth, screenHeight);
}

// ---- mouse

void HTMLGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    // The compose window keeps its recipient picker above it.
    if (this == CGumpManager::composeMessageGump && Live(CGumpManager::recipientPickerGump))
        CGumpManager::recipientPickerGump->BringToFront(1);
    pressX = px;
    pressY = py;
    dragging = 1;
    MouseManager::SetCapture(this);
    if (!minimized) return;
    // The state is 0 when idle, 1 after a first press and 2 after a second press in time. With a
    // double-click time of 500 ms, a second press after 300 ms gives 2 and its release restores
    // the window.
    if (minimizedClickState == 1) {
        minimizedClickState = 2;
    } else {
        minimizedClickState = 1;
        firstPressTick = CApp::TickCount();
        dragArmed = 0;
    }
}

void HTMLGump::OnDrag(int px, int py) {
    // A window without a resize button cannot be dragged.
    if (!dragging || !buttons[kResize]) return;
    if (minimized && !dragArmed) return;
    const int dx = px - pressX, dy = py - pressY;
    if (dx || dy) MoveBy(dx, dy, 1);
}

void HTMLGump::OnMouseTick() {
    if (minimizedClickState != 1) return;
    if (CApp::TickCount() - firstPressTick <= nvplatform::Current().clock->doubleClickTime()) return;
    minimizedClickState = 0;
    // Holding the icon past the double-click time turns the press into a drag; until then OnDrag
    // ignores movement, so a shaky double click does not shift the icon.
    if (dragging) dragArmed = 1;
}

void HTMLGump::OnLButtonUp(int, int) {
    dragging = 0;
    dragArmed = 0;
    MouseManager::SetCapture(nullptr);
    if (minimized && minimizedClickState == 2) {
        minimizedClickState = 0;
        Restore();
        SoundManager::PlaySound(kRestoreSound, 0, 0, 0, 100, 1);
        // Returns the icon to its plain art; Draw chooses again by unread messages at the next
        // minimizing.
        PaintIcon(kIconArt);
    }
}

void HTMLGump::OnRButtonUp(int, int) {
    // Capture is released before the deletion, so the mouse manager is not left holding this
    // window. No member may be touched afterwards.
    MouseManager::SetCapture(nullptr);
    delete this;
}

void HTMLGump::OnChar(int code) {
    // Keys that reach the window itself go on to the body box, and are dropped when there is none.
    if (Live(bodyBox)) bodyBox->OnChar(code);
}

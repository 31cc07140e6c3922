/*
 * Draws a one-line text field and handles its keys and clicks. SetText, SetHighlight and typing
 * change the state and then call Redraw, which paints the whole field again. Tab, Enter, Escape
 * and clicks are passed to the parent, which decides what they do.
 */
#include "login/CLoginField.h"

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "login/LoginPaint.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/TextContrast.h"

namespace {
constexpr int kEnd = 0xE000 + 0x23;
// Colours are packed as 5-5-5, five bits each for red, green and blue, so each part must stay
// within 0 to 31.
constexpr uint16_t kFieldFill = (2 << 10) | (2 << 5) | 3;
constexpr uint16_t kFieldEdge = (18 << 10) | (14 << 5) | 6;
constexpr uint16_t kHighlightEdge = (28 << 10) | (24 << 5) | 10;
}  // namespace

CLoginField::CLoginField(int fx, int fy, int w, int h, int f, int hu, int maxLen, bool edit)
    : CGump(fx, fy, nullptr, nullptr, 1, w, h), font(f), hue(hu), maxLength(maxLen), editable(edit) {
    name = "login field";
    Redraw();
}

void CLoginField::SetText(const char* t) {
    text = t ? std::string(t) : std::string();
    // Text that is too long is cut at the end, while OnChar refuses the extra character.
    if (int(text.size()) > maxLength) text.resize(size_t(maxLength));
    Redraw();
}

void CLoginField::SetHighlight(bool on) {
    // An unchanged state costs no repaint.
    if (highlighted == on) return;
    highlighted = on;
    Redraw();
}

void CLoginField::Redraw() {
    ++redraws;
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    // An editable field keeps its own hue when highlighted; just its edge changes.
    const int drawHue = highlighted && !editable ? highlightHue : hue;
    if (!plain) {
        const uint16_t ink = HueInk555(drawHue);
        // Under ink too dark for the field's own fill (the windows' dark teal text): light paper.
        const bool dark = !ink || ContrastRatio555(ink, kFieldFill) >= kReadableContrast;
        // The colours are chosen in 5-5-5; the bitmap holds the display's format.
        BmpFillRect(0, 0, width - 1, height - 1, loginpaint::InDisplayFormat(dark ? kFieldFill : kReadingPaper555), bmp);
        const uint16_t edge = loginpaint::InDisplayFormat(highlighted ? kHighlightEdge : kFieldEdge);
        BmpDrawLine(0, 0, width - 1, 0, edge, bmp);
        BmpDrawLine(0, height - 1, width - 1, height - 1, edge, bmp);
        BmpDrawLine(0, 0, 0, height - 1, edge, bmp);
        BmpDrawLine(width - 1, 0, width - 1, height - 1, edge, bmp);
    }
    // One star per character hides the text but not its length. The stored text is untouched.
    std::string shown = masked ? std::string(text.size(), '*') : text;
    const bool focused = CGumpManager::focusGump == this;
    if (editable && focused) shown += '_';
    int tw = 0, th = 0, base = 0;
    // "Aq" has both a tall letter and a descender, so the text keeps its height on the line
    // whatever is typed, even when the field is empty.
    FontManager::CalcInfo(font, "Aq", &tw, &th, &base);
    const int y = topInset + (height - th) / 2;
    const int room = width - 2 * sideInset;
    loginpaint::Text(bmp, font, drawHue, shown.c_str(), sideInset, y, room, centred);
}

void CLoginField::OnChar(int code) {
    switch (code) {
    case 9:
        if (parent) parent->OnTab();
        return;
    case 13:
        if (parent) parent->OnEnter();
        return;
    case 27:
        if (parent) parent->OnEscape();
        return;
    case 8:
        if (editable && !text.empty()) {
            text.pop_back();
            Redraw();
        }
        return;
    case kEnd: return;  // the caret always stands at the end
    default: break;
    }
    // Control codes, 127 and codes that do not fit in one byte are dropped.
    if (!editable || code < 32 || code > 255 || code == 127) return;
    if (int(text.size()) >= maxLength) return;  // a character past the field's length is refused
    text.push_back(char(code));
    Redraw();
}

void CLoginField::OnLButtonDown(int, int) {
    const unsigned now = CApp::TickCount();
    const uint32_t limit = nvplatform::DoubleClickTime();
    // A tick of 0 means no earlier click. A double click resets it, so with a limit of 500, clicks
    // at 1000, 1300 and 1500 count as single, double, single. The unsigned difference stays right
    // when the tick counter wraps.
    const bool twice = lastClickTick && now - lastClickTick <= limit;
    lastClickTick = twice ? 0 : now;
    CGump* owner = parent;
    if (editable) {
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        Redraw();
    }
    if (!owner) return;
    if (twice) owner->OnFieldDoubleClick(this);
    else owner->OnFieldClick(this);
}

void CLoginField::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

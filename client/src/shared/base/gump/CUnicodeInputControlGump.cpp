#include "gump/CUnicodeInputControlGump.h"

#include <algorithm>
#include <cstring>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kCursorHue = 902;

uint32_t doubleClickTime() { return nvplatform::HasCurrent() ? nvplatform::Current().clock->doubleClickTime() : 500; }

int unitLength(const uint16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}
}  // namespace

uint16_t CUnicodeInputControlGump::HueColor(int hue, int index) {
    if (hue < 1 || hue > HueManager::kHueCount || index < 0 || index > 31) return 0x7FFF;
    uint16_t c = HueManager::hueTable[hue - 1].colors[index];
    if (!c) c = 0x7FFF;
    if (CApp::use565) c = static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
    return c;
}

CUnicodeInputControlGump::CUnicodeInputControlGump(int px, int py, CGump*, int w, int h, int m, int maxLen, int f,
                                                   int hu, int edit, int centre, int stretch)
    : CGump(px, py, nullptr, nullptr, 1, w, h) {
    name = "UnicodeInputControl gump";
    if (frames && numFrames > 0 && w > 0 && h > 0) frames[0].pBMP = CreateBMP(w, h);
    mode = static_cast<uint8_t>(m);
    maxLength = std::clamp(maxLen, 0, kMaxText);
    font = static_cast<uint16_t>(f);
    hue = static_cast<uint16_t>(hu);
    editable = edit;
    centred = centre;
    stretchArt = stretch;
    artId = 0;
    Redraw();
}

CUnicodeInputControlGump::~CUnicodeInputControlGump() {
    if (CGumpManager::focusGump == this) CGumpManager::focusGump = nullptr;
}

int CUnicodeInputControlGump::TextLength() const { return unitLength(text); }

void CUnicodeInputControlGump::SetText(const uint16_t* t) {
    int n = 0;
    if (t)
        for (; n < maxLength && t[n]; ++n) text[n] = t[n];
    text[n] = 0;
    cursor = std::min(cursor, n);
    firstShown = std::min(firstShown, cursor);
}

void CUnicodeInputControlGump::SetTextAscii(const char* t) {
    uint16_t wide[kMaxText + 1] = {};
    for (int i = 0; t && i < kMaxText && t[i]; ++i) wide[i] = static_cast<unsigned char>(t[i]);
    SetText(wide);
}

const uint16_t* CUnicodeInputControlGump::shownText() {
    const int n = TextLength();
    for (int i = 0; i <= n; ++i) shown_[i] = masked && i < n ? uint16_t(42) : text[i];
    return shown_;
}

void CUnicodeInputControlGump::Redraw() {
    ++repaints;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int w = bmp->width, h = bmp->height;
    std::fill_n(px, size_t(w) * h, uint16_t(0));
    const ClipRect clip{marginX, marginY, w - marginX, h - marginY};
    const uint16_t* shown = shownText();
    const int length = unitLength(shown);
    firstShown = std::clamp(firstShown, 0, length);
    const uint16_t colour = HueColor(hue, 1);
    const bool focused = CGumpManager::focusGump == this;
    if (wrap) {
        UnicodeDrawStringWrap(px, w - 2 * marginX, w, shown + firstShown, marginX, marginY, colour, clip, 0);
    } else if (centred && !focused) {
        const int tw = UnicodeGetStringWidth(shown);
        UnicodeDrawString(px, w, shown, std::max<int>(marginX, (w - tw) / 2), marginY, colour, clip);
    } else {
        UnicodeDrawString(px, w, shown + firstShown, marginX, marginY, colour, clip);
    }
    if (!focused) return;
    int cx = 0, cy = 0;
    const int n = std::clamp(cursor - firstShown, 0, length - firstShown);
    if (wrap) UnicodeGetStringWrapEndXY(n, shown + firstShown, w - 2 * marginX, &cx, &cy);
    else cx = UnicodeGetStringWidthN(n, shown + firstShown);
    static const uint16_t caret[] = {'_', 0};
    UnicodeDrawString(px, w, caret, marginX + cx, marginY + cy + 2, HueColor(kCursorHue, 1), clip);
}

void CUnicodeInputControlGump::Draw(const ClipRect& dirty) { CToggleControlGump::DrawBitmap(*this, dirty); }
bool CUnicodeInputControlGump::HitTest(int px, int py) { return CToggleControlGump::HitTestBounds(*this, px, py); }

void CUnicodeInputControlGump::keepCursorVisible() {
    if (wrap) return;
    const uint16_t* shown = shownText();
    const int length = unitLength(shown);
    while (firstShown < length && UnicodeGetStringWidthN(cursor - firstShown, shown + firstShown) > width - 12)
        ++firstShown;
    if (cursor < firstShown) firstShown = std::max(0, cursor - 8);
}

void CUnicodeInputControlGump::insert(int code) {
    // A character the font can draw, or a blank; the limit holds for every way text comes in
    // (typed or pasted one character at a time).
    if (code <= 0 || code >= 0xE000 || code == 13 || code == 9 || code == 27) return;
    if (code != ' ' && !UnicodeCharExists(static_cast<uint16_t>(code))) return;
    const int length = TextLength();
    if (length >= maxLength) return;
    cursor = std::clamp(cursor, 0, length);
    std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor + 1) * sizeof(uint16_t));
    text[cursor++] = static_cast<uint16_t>(code);
    keepCursorVisible();
    Redraw();
    if (parent) parent->OnChildChanged(this);
}

void CUnicodeInputControlGump::OnChar(int code) {
    if (disabled) return;
    CGump* owner = parent;
    const int length = TextLength();
    switch (code) {
    case 9:
        if (owner) owner->OnTab();
        return;
    case 13:
        if (owner) owner->OnEnter();
        return;
    case 27:
        if (owner) owner->OnEscape();
        return;
    case 0xE024: cursor = firstShown = 0; break;
    case 0xE023: cursor = length; break;
    case 0xE025: cursor = std::max(0, cursor - 1); break;
    case 0xE027: cursor = std::min(length, cursor + 1); break;
    case 0xE026:
    case 0xE028: return;
    case 8:
    case 0xE02E: {
        const int at = code == 8 ? cursor - 1 : cursor;
        if (at < 0 || at >= length) return;
        std::memmove(text + at, text + at + 1, size_t(length - at) * sizeof(uint16_t));
        cursor = at;
        keepCursorVisible();
        Redraw();
        if (owner && MemoryManager::isLive(owner)) owner->OnChildChanged(this);
        return;
    }
    default: insert(code); return;
    }
    keepCursorVisible();
    Redraw();
}

void CUnicodeInputControlGump::OnLButtonDown(int px, int py) {
    CGump* owner = parent;
    if (owner) {
        owner->BringToFront(0);
        owner->OnFieldClick(this);
        if (!MemoryManager::isLive(this)) return;
    }
    if (editable && !disabled) {
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        const uint16_t* shown = shownText();
        if (wrap) cursor = UnicodeFitStringToBox(shown, width - 6, px - 1, py);
        else cursor = firstShown + UnicodeGetCharsThatFit(shown + firstShown, px - 1);
        cursor = std::clamp(cursor, 0, unitLength(shown));
        Redraw();
    }
    click.Press(px, py, CApp::TickCount());
    pressX = px;
    pressY = py;
}

void CUnicodeInputControlGump::OnMouseTick() { click.Tick(CApp::TickCount(), doubleClickTime()); }

void CUnicodeInputControlGump::OnLButtonUp(int, int) {
    if (click.Release() == ClickSequence::Result::DoubleClick && parent) parent->OnFieldDoubleClick(this);
    MouseManager::SetCapture(nullptr);
}

void CUnicodeInputControlGump::OnRButtonUp(int px, int py) {
    MouseManager::SetCapture(nullptr);
    if (parent) parent->OnRButtonUp(px, py);
}

void CUnicodeInputControlGump::OnMouseOver(int, int) { RestoreDefaultCursor(0); }

#include "gump/CUnicodeInputControlGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kCursorHue = 902;

uint32_t doubleClickTime() { return nvplatform::HasCurrent() ? nvplatform::Current().clock->doubleClickTime() : 500; }

int unitLength(const uint16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

bool alive(const CGump* g) { return g && MemoryManager::isLive(g); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlnum(int c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Keys without a character arrive as 0xE000 + their virtual-key code.
bool isKeyCode(int c) { return c >= 0xE000 && c <= 0xE0FF; }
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
    // In number mode the limit is the largest value.
    maxLength = mode == kInputNumber ? maxLen : std::clamp(maxLen, 0, kMaxText);
    cursor = mode == kInputNumber ? 1 : 0;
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
    const int limit = std::min(maxLength, kMaxText);
    int n = 0;
    if (t)
        for (; n < limit && t[n]; ++n) text[n] = t[n];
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
    if (mode == kInputNumber) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", value);
        for (int i = 0; i <= n; ++i) shown_[i] = static_cast<unsigned char>(digits[i]);
        return shown_;
    }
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
    int art = artId;
    if (selected && selectedArt) art = selectedArt;
    else if (hovered && hoverArt) art = hoverArt;
    else if (!text[0] && emptyArt) art = emptyArt;
    else if (disabled) art = disabledArt;
    std::fill_n(px, size_t(w) * h, uint16_t(0));
    if (noArt) {
    } else if (stretchArt) DrawThreePieceBar(art, bmp);
    else DrawGumpArt(SpanCopyTransparent, art, 0, 0, px, w, h);

    const ClipRect clip{marginX, marginY, w - marginX, h - marginY};
    const uint16_t* shown = shownText();
    const int length = unitLength(shown);
    firstShown = std::clamp(firstShown, 0, length);
    const uint16_t* from = shown + firstShown;
    const uint16_t colour = HueColor(hue, 1);
    const bool focused = CGumpManager::focusGump == this;
    const bool wrapped = wrap && mode != kInputNumber;
    auto line = [&](int x, const uint16_t* s) { UnicodeDrawString(px, w, s, x, marginY, colour, clip); };
    auto wrappedText = [&]() { UnicodeDrawStringWrap(px, w - 2 * marginX, w, from, marginX, marginY, colour, clip, 0); };
    // The cut-off text is drawn in the 8-bit font, on its base line.
    auto ellipsis = [&]() {
        int tw = 0, th = 0, base = 0;
        FontManager::CalcInfo(font, "Aq", &tw, &th, &base);
        FontManager::DrawWideStringBufEllips(marginX, marginY + base, font, hue, reinterpret_cast<const char16_t*>(shown),
                                             px, w, clip);
    };
    const int fullWidth = UnicodeGetStringWidth(shown);

    if (focused) {
        if (wrapped) wrappedText();
        else line(marginX, from);
        int cx = 0, cy = 0;
        const int n = std::clamp(cursor - firstShown, 0, length - firstShown);
        if (wrapped) UnicodeGetStringWrapEndXY(n, from, w - 2 * marginX, &cx, &cy);
        else cx = UnicodeGetStringWidthN(n, from);
        static const uint16_t caret[] = {'_', 0};
        UnicodeDrawString(px, w, caret, marginX + cx, marginY + cy + 2, HueColor(kCursorHue, 1), clip);
    } else if (mode == kInputNumber) {
        if (centred) line((w - fullWidth) / 2, shown);
        else line(marginX, from);
    } else if (centred && !disabled) {
        if (fullWidth + 2 * marginX < w) line((w - fullWidth) / 2, shown);
        else ellipsis();
        if (artId == 2445) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 11, marginY + 2, px, w, h);
        else if (artId == 2446) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 15, marginY + 2, px, w, h);
        else DrawGumpArt(SpanCopyTransparent, 5009, w - marginX - 9, 1, px, w, h);
    } else if (centred) {
        if (fullWidth < w - 2 * marginX) line((w - fullWidth) / 2, shown);
        else ellipsis();
    } else if (wrapped) {
        wrappedText();
    } else {
        line(marginX, from);
    }
}

void CUnicodeInputControlGump::Draw(const ClipRect& dirty) { CToggleControlGump::DrawBitmap(*this, dirty); }
bool CUnicodeInputControlGump::HitTest(int px, int py) { return CToggleControlGump::HitTestBounds(*this, px, py); }

// ---------------------------------------------------------------- keys

void CUnicodeInputControlGump::keepCursorVisible() {
    if (fitToBox) return;
    const uint16_t* shown = shownText();
    const int length = unitLength(shown);
    const int n = UnicodeGetCharsThatFit(shown + firstShown, width - 12);
    if (cursor < firstShown + n) return;
    int overflow = UnicodeGetStringWidthN(cursor - (firstShown + n), shown + firstShown + n);
    while (overflow > 0 && firstShown < length - 1) {
        overflow -= UnicodeGetCharWidth(shown[firstShown]);
        ++firstShown;
    }
}

void CUnicodeInputControlGump::scrollLeftIfNeeded() {
    if (cursor < firstShown) firstShown = std::max(0, firstShown - 8);
}

void CUnicodeInputControlGump::removeBeforeCursor(bool forward) {
    if (mode == kInputNumber) {
        if (value != 0) {
            value /= 10;
            if (cursor > 1) --cursor;
        }
        return;
    }
    const int length = TextLength();
    if (length == 0) return;
    if (forward) {
        if (cursor >= length) return;
        ++cursor;
    }
    if (cursor <= 0) return;
    std::memmove(text + cursor - 1, text + cursor, size_t(length - cursor + 1) * sizeof(uint16_t));
    --cursor;
}

bool CUnicodeInputControlGump::overflows() const {
    uint16_t withCursor[kMaxText + 2] = {};
    const int n = TextLength();
    std::copy_n(text, n, withCursor);
    withCursor[n] = '_';
    int widest = 0, tall = 0, base = 0;
    if (wrap) {
        UnicodeCalcInfoWrap(withCursor, width - 6, &widest, &tall, &base);
        return tall >= height;
    }
    if (fitToBox) {
        UnicodeCalcInfo(withCursor, &widest, &tall, &base);
        return widest >= width - 6;
    }
    return false;
}

void CUnicodeInputControlGump::insert(int code) {
    CGump* owner = parent;
    if (mode == kInputNumber) {
        if (!isDigit(code)) return;
        const long long next = static_cast<long long>(value) * 10 + (code - '0');
        if (next > maxLength) return;
        value = static_cast<int32_t>(next);
        ++cursor;
        Redraw();
        if (owner) owner->OnChildChanged(this);
        return;
    }
    // A character the font can draw, or a blank; the limit holds for every way text comes in
    // (typed or pasted one character at a time).
    if (code < 32 || code > 0xFFFF || isKeyCode(code)) return;
    if (code != ' ' && !UnicodeCharExists(static_cast<uint16_t>(code))) return;
    if (alphanumericOnly && !isAlnum(code)) return;
    const int length = TextLength();
    if (length >= std::min(maxLength, kMaxText)) return;
    cursor = std::clamp(cursor, 0, length);
    std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor + 1) * sizeof(uint16_t));
    text[cursor++] = static_cast<uint16_t>(code);
    keepCursorVisible();
    if (overflows()) {
        OnChar(8);  // the character just typed goes again
        return;
    }
    Redraw();
    if (owner) owner->OnChildChanged(this);
}

void CUnicodeInputControlGump::OnChar(int code) {
    if (disabled) return;
    CGump* owner = parent;
    const int length = unitLength(shownText());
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
    case 0xE024:  // Home
        if (mode == kInputText && cursor > 0) {
            cursor = firstShown = 0;
            Redraw();
        }
        return;
    case 0xE023:  // End
        if (length > cursor) {
            cursor = length;
            keepCursorVisible();
            Redraw();
        }
        return;
    case 0xE025:  // Left
        if (mode == kInputText && cursor > 0) {
            --cursor;
            scrollLeftIfNeeded();
            Redraw();
        }
        return;
    case 0xE027:  // Right
        if (mode == kInputText && cursor < length) {
            ++cursor;
            keepCursorVisible();
            Redraw();
        }
        return;
    case 0xE026:
    case 0xE028: return;
    case 8:
    case 0xE02E:
        // The owner hears of it even when nothing was removed (an empty field).
        removeBeforeCursor(code == 0xE02E);
        scrollLeftIfNeeded();
        Redraw();
        if (alive(owner)) owner->OnChildChanged(this);
        return;
    default: insert(code); return;
    }
}

// ---------------------------------------------------------------- mouse

void CUnicodeInputControlGump::OnLButtonDown(int px, int py) {
    CGump* owner = parent;
    if (owner) {
        owner->BringToFront(0);
        owner->OnFieldClick(this);
        if (!alive(this)) return;
    }
    if (editable && !disabled) {
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        const uint16_t* shown = shownText();
        const int length = unitLength(shown);
        if (mode == kInputNumber) cursor = length;
        else if (wrap) cursor = UnicodeFitStringToBox(shown, width - 6, px - 1, py);
        else cursor = firstShown + UnicodeGetCharsThatFit(shown + firstShown, px - 1);
        cursor = std::clamp(cursor, 0, length);
        Redraw();
    } else if (mode == kInputChoice && !disabled && owner) {
        owner->OnFieldListRequest(this);
        if (!alive(this)) return;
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

void CUnicodeInputControlGump::OnMouseOver(int, int) {
    RestoreDefaultCursor(0);
    if (hovered) return;
    hovered = 1;
    if (hoverArt) Redraw();
}

void CUnicodeInputControlGump::OnMouseLeave() {
    if (!hovered) return;
    hovered = 0;
    if (hoverArt) Redraw();
}

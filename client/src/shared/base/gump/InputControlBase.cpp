/*
 * Implements a text, number or choice field once for 8-bit and 16-bit characters, with Measure and
 * Pen hiding the differences between the two font systems. A key enters through OnChar, which
 * edits the text or the number, moves the cursor and the first shown character, asks for a redraw
 * and tells the parent. The paint step turns that same state into pixels in the field's own
 * bitmap, so init must have supplied one. Drawing and cursor placement work on the string from
 * shownText, which holds digits, stars or the plain text. Calls into the parent may destroy the
 * field, hence the liveness checks after some of them.
 */
#include "gump/InputControlBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/CUnicodeInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kCursorHue = 902;

// Asked after calls into the parent, which may have destroyed the field or the parent itself; a
// plain null test would not notice that.
bool alive(const CGump* g) { return g && MemoryManager::isLive(g); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlnum(int c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Counts array units up to the terminating zero, so a UTF-16 surrogate pair counts as two. The
// pointer must not be null.
template <class Char>
int unitLength(const Char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

// The measures of a field's font: the 8-bit font by its number, or the current Unicode font.
template <class Char>
struct Measure;

template <>
struct Measure<char> {
    static int WidthN(int font, int n, const char* s) { return FontManager::GetStringWidthN(font, n, s); }
    static int CharsThatFit(int font, const char* s, int w) { return FontManager::GetCharsThatFit(font, s, w); }
    // The cast keeps characters above 127 from turning into negative numbers where char is signed.
    static int CharWidth(int font, char c) { return FontManager::GetCharWidth(font, static_cast<unsigned char>(c)); }
    static int CursorAt(int font, const char* s, int w, int x, int y) { return FontManager::FitStringToBox(font, s, w, x, y); }
    static int WrappedHeight(int font, const char* s, int w) {
        int widest = 0, total = 0, first = 0;
        FontManager::CalcInfoWrap(font, s, w, &widest, &total, &first, 0);
        return total;
    }
    static int LineWidth(int font, const char* s) {
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(font, s, &w, &h, &b);
        return w;
    }
};

template <>
struct Measure<uint16_t> {
    static int WidthN(int, int n, const uint16_t* s) { return UnicodeGetStringWidthN(n, s); }
    static int CharsThatFit(int, const uint16_t* s, int w) { return UnicodeGetCharsThatFit(s, w); }
    static int CharWidth(int, uint16_t c) { return UnicodeGetCharWidth(c); }
    static int CursorAt(int, const uint16_t* s, int w, int x, int y) { return UnicodeFitStringToBox(s, w, x, y); }
    static int WrappedHeight(int, const uint16_t* s, int w) {
        int widest = 0, tall = 0, base = 0;
        UnicodeCalcInfoWrap(s, w, &widest, &tall, &base);
        return tall;
    }
    static int LineWidth(int, const uint16_t* s) {
        int widest = 0, tall = 0, base = 0;
        UnicodeCalcInfo(s, &widest, &tall, &base);
        return widest;
    }
};

// Draws a field's text into its bitmap in the field's font: one line on the line's y, wrapped,
// cut off with an ellipsis, and the cursor.
template <class Char>
class Pen;

template <>
class Pen<char> {
public:
    // The sample "Aq" has a tall letter and a descender, so its measures serve for the whole font.
    // lineY is the margin plus the font's base.
    Pen(int font, int hue, uint16_t* px, int pitch, const ClipRect& clip, int marginY)
        : font_(font), hue_(hue), px_(px), pitch_(pitch), clip_(clip) {
        int tw = 0, base = 0;
        FontManager::CalcInfo(font, "Aq", &tw, &lineHeight_, &base);
        lineY = marginY + base;
    }
    void Line(int x, const char* s) const { FontManager::DrawStringBufLine(x, lineY, font_, hue_, s, px_, pitch_, clip_); }
    void Wrapped(int x, int y, const char* s, int width) const {
        FontManager::DrawstringBuf(x, y, font_, hue_, s, width, px_, pitch_, clip_, 0, lineHeight_, 0);
    }
    void Ellipsis(int x, const char* s) const {
        FontManager::DrawStringBufEllips(x, lineY, font_, hue_, s, px_, pitch_, clip_);
    }
    void Caret(int x, int y) const { FontManager::DrawStringBufLine(x, y, font_, kCursorHue, "_", px_, pitch_, clip_); }
    int Width(const char* s) const { return FontManager::GetStringWidthN(font_, unitLength(s), s); }
    // On a single line only cx is written, so the caller must start cy at 0.
    void CaretPlace(int n, const char* s, bool wrapped, int width, int* cx, int* cy) const {
        if (wrapped) FontManager::GetStringWrapEndXY(font_, n, s, width, cx, cy);
        else *cx = FontManager::GetStringWidthN(font_, n, s);
    }
    int lineY = 0;

private:
    int font_, hue_;
    uint16_t* px_;
    int pitch_;
    ClipRect clip_;
    int lineHeight_ = 0;
};

template <>
class Pen<uint16_t> {
public:
    // Here lineY is the bare margin, while the 8-bit pen adds the font's base to it. Callers
    // therefore take the line position from the pen, and Ellipsis, which switches to the 8-bit
    // font, adds the base itself.
    Pen(int font, int hue, uint16_t* px, int pitch, const ClipRect& clip, int marginY)
        : lineY(marginY), font_(font), hue_(hue), colour_(CUnicodeInputControlGump::HueColor(hue, 1)), px_(px),
          pitch_(pitch), clip_(clip) {}
    void Line(int x, const uint16_t* s) const { UnicodeDrawString(px_, pitch_, s, x, lineY, colour_, clip_); }
    void Wrapped(int x, int y, const uint16_t* s, int width) const {
        UnicodeDrawStringWrap(px_, width, pitch_, s, x, y, colour_, clip_, 0);
    }
    // The cut-off text is drawn in the 8-bit font, on its base line.
    void Ellipsis(int x, const uint16_t* s) const {
        int tw = 0, th = 0, base = 0;
        FontManager::CalcInfo(font_, "Aq", &tw, &th, &base);
        FontManager::DrawWideStringBufEllips(x, lineY + base, font_, hue_, reinterpret_cast<const char16_t*>(s), px_,
                                             pitch_, clip_);
    }
    void Caret(int x, int y) const {
        static const uint16_t caret[] = {'_', 0};
        UnicodeDrawString(px_, pitch_, caret, x, y, CUnicodeInputControlGump::HueColor(kCursorHue, 1), clip_);
    }
    int Width(const uint16_t* s) const { return UnicodeGetStringWidth(s); }
    void CaretPlace(int n, const uint16_t* s, bool wrapped, int width, int* cx, int* cy) const {
        if (wrapped) UnicodeGetStringWrapEndXY(n, s, width, cx, cy);
        else *cx = UnicodeGetStringWidthN(n, s);
    }
    int lineY = 0;

private:
    int font_, hue_;
    uint16_t colour_;
    uint16_t* px_;
    int pitch_;
    ClipRect clip_;
};
}  // namespace

template <class Char>
InputControlBase<Char>::InputControlBase(int x, int y, int w, int h) : CGump(x, y, nullptr, nullptr, 1, w, h) {}

// The focus pointer is global and would otherwise keep pointing at the destroyed field.
template <class Char>
InputControlBase<Char>::~InputControlBase() {
    if (CGumpManager::focusGump == this) CGumpManager::focusGump = nullptr;
}

// The mode is set first because the limit and the cursor depend on it. For a number field maxLen
// is the largest value allowed and is not clamped; for the others it is a count of characters,
// held within 0..kMaxText. A number's cursor starts at 1 because the value 0 is shown as one
// digit.
template <class Char>
void InputControlBase<Char>::init(int w, int h, int m, int maxLen, int f, int hu, int edit, int centre) {
    if (frames && numFrames > 0 && !frames[0].pBMP && w > 0 && h > 0) frames[0].pBMP = CreateBMP(w, h);
    mode = static_cast<uint8_t>(m);
    maxLength = mode == kInputNumber ? maxLen : std::clamp(maxLen, 0, kMaxText);
    font = static_cast<uint16_t>(f);
    hue = static_cast<uint16_t>(hu);
    editable = edit;
    centred = centre;
    cursor = mode == kInputNumber ? 1 : 0;
}

template <class Char>
int InputControlBase<Char>::TextLength() const {
    return unitLength(text);
}

// A null pointer empties the field and longer text is cut at the limit. The cursor is pulled back
// before firstShown, which must not pass it. Neither a redraw nor a notice to the parent happens
// here.
template <class Char>
void InputControlBase<Char>::SetText(const Char* t) {
    const int limit = std::min(maxLength, kMaxText);
    int n = 0;
    if (t)
        for (; n < limit && t[n]; ++n) text[n] = t[n];
    text[n] = 0;
    cursor = std::min(cursor, n);
    firstShown = std::min(firstShown, cursor);
}

// Returns the member buffer shown_, which the next call overwrites. A masked string has as many
// units as the real text, so cursor and firstShown index both alike.
template <class Char>
const Char* InputControlBase<Char>::shownText() {
    if (mode == kInputNumber) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", value);
        // The loop runs to n inclusive to copy the terminator as well.
        for (int i = 0; i <= n; ++i) shown_[i] = static_cast<Char>(static_cast<unsigned char>(digits[i]));
        return shown_;
    }
    const int n = TextLength();
    for (int i = 0; i <= n; ++i) shown_[i] = masked && i < n ? Char('*') : text[i];
    return shown_;
}

// ---------------------------------------------------------------- drawing

template <class Char>
void InputControlBase<Char>::paint(int textHue, bool frame) {
    ++repaints;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int w = bmp->width, h = bmp->height;
    int art = artId;
    // The first matching state that has its own art wins, so an empty disabled field shows
    // emptyArt when that is set, and disabledArt only otherwise.
    if (selected && selectedArt) art = selectedArt;
    else if (hovered && hoverArt) art = hoverArt;
    else if (!text[0] && emptyArt) art = emptyArt;
    else if (disabled) art = disabledArt;
    // Art and text leave transparent pixels alone, so without clearing, the previous text would
    // show through. With noArt set, this cleared background is all that lies behind the text.
    std::fill_n(px, size_t(w) * h, uint16_t(0));
    if (frame) DrawResizePic(3000, bmp, 0);
    else if (noArt) {
    } else if (stretchArt) DrawThreePieceBar(art, bmp);
    else DrawGumpArt(SpanCopyTransparent, art, 0, 0, px, w, h);

    const ClipRect clip{marginX, marginY, w - marginX, h - marginY};
    const Pen<Char> pen(font, textHue, px, w, clip, marginY);
    const bool focused = CGumpManager::focusGump == this;
    const bool wrapped = wrap && mode != kInputNumber;
    const Char* shown = shownText();
    const int length = unitLength(shown);
    // The string may have become shorter since the last scroll, for instance after a digit was
    // removed, and the pointer taken from it must stay inside.
    firstShown = std::clamp(firstShown, 0, length);
    const Char* from = shown + firstShown;
    const int textWidth = w - 2 * marginX;
    const int fullWidth = pen.Width(shown);

    // A focused field is drawn from firstShown without centring or ellipsis, because the caret is
    // measured from that same starting point.
    if (focused) {
        if (wrapped) pen.Wrapped(marginX, marginY, from, textWidth);
        else pen.Line(marginX, from);
        int cx = 0, cy = 0;
        // The cursor is counted from the first shown character: cursor 12 with firstShown 8 gives
        // 4. The clamp also covers number fields, where typing 5 over the initial 0 moves the
        // cursor to 2 while only one digit is shown.
        const int n = std::clamp(cursor - firstShown, 0, length - firstShown);
        pen.CaretPlace(n, from, wrapped, textWidth, &cx, &cy);
        pen.Caret(marginX + cx, pen.lineY + cy + 2);
    } else if (mode == kInputNumber) {
        if (centred) pen.Line((w - fullWidth) / 2, shown);
        else pen.Line(marginX, from);
    } else if (centred && !disabled) {
        // With w 100 and marginX 5, text narrower than 90 pixels is centred and anything wider is
        // cut off with an ellipsis.
        if (fullWidth + 2 * marginX < w) pen.Line((w - fullWidth) / 2, shown);
        else pen.Ellipsis(marginX, shown);
        // The small image at the right end is picked by artId, not by the hover or selected art
        // drawn above, so it keeps its place when the state changes.
        if (artId == 2445) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 11, marginY + 2, px, w, h);
        else if (artId == 2446) DrawGumpArt(SpanCopyTransparent, 2437, w - marginX - 15, marginY + 2, px, w, h);
        else DrawGumpArt(SpanCopyTransparent, 5009, w - marginX - 9, 1, px, w, h);
    } else if (centred) {
        if (fullWidth < textWidth) pen.Line((w - fullWidth) / 2, shown);
        else pen.Ellipsis(marginX, shown);
    } else if (wrapped) {
        pen.Wrapped(marginX, marginY, from, textWidth);
    } else {
        pen.Line(marginX, from);
    }
}

template <class Char>
void InputControlBase<Char>::Draw(const ClipRect& dirty) {
    CToggleControlGump::DrawBitmap(*this, dirty);
}

template <class Char>
bool InputControlBase<Char>::HitTest(int x, int y) {
    return CToggleControlGump::HitTestBounds(*this, x, y);
}

// ---------------------------------------------------------------- keys

template <class Char>
void InputControlBase<Char>::keepCursorVisible() {
    // A fitToBox field need not scroll, since insert takes back a character that does not fit.
    if (fitToBox) return;
    const Char* shown = shownText();
    const int length = unitLength(shown);
    const int n = Measure<Char>::CharsThatFit(font, shown + firstShown, width - 12);
    if (cursor < firstShown + n) return;
    // Characters are dropped from the left until their widths cover what lies between the last
    // fitting character and the cursor. With 10-pixel characters, 10 of them fitting and the
    // cursor at 12, the overflow is 20 and firstShown moves from 0 to 2. At least one character
    // stays shown.
    int overflow = Measure<Char>::WidthN(font, cursor - (firstShown + n), shown + firstShown + n);
    while (overflow > 0 && firstShown < length - 1) {
        overflow -= Measure<Char>::CharWidth(font, shown[firstShown]);
        ++firstShown;
    }
}

// Scrolls back eight characters at a time, so that some text before the cursor comes into view:
// cursor 19 with firstShown 20 gives 12.
template <class Char>
void InputControlBase<Char>::scrollLeftIfNeeded() {
    if (cursor < firstShown) firstShown = std::max(0, firstShown - 8);
}

template <class Char>
void InputControlBase<Char>::removeBeforeCursor(bool forward) {
    // A number loses its last digit wherever the cursor is and whichever key was used: 1234
    // becomes 123. The cursor stops at 1 because 0 still shows a digit.
    if (mode == kInputNumber) {
        if (value != 0) {
            value /= 10;
            if (cursor > 1) --cursor;
        }
        return;
    }
    const int length = TextLength();
    if (length == 0) return;
    // Forward deletion steps over the character and then removes it like a backspace. In "abcd"
    // with the cursor at 1, it moves to 2, "cd" and the terminator slide down over "b", and it
    // returns to 1, leaving "acd".
    if (forward) {
        if (cursor >= length) return;
        ++cursor;
    }
    if (cursor <= 0) return;
    std::memmove(text + cursor - 1, text + cursor, size_t(length - cursor + 1) * sizeof(Char));
    --cursor;
}

// The underscore stands for the caret, which needs room after the last character; the two extra
// units hold it and the terminator. The real text is measured, not the stars of a masked field. A
// field with neither wrap nor fitToBox scrolls instead, so it does not overflow.
template <class Char>
bool InputControlBase<Char>::overflows() const {
    Char withCursor[kMaxText + 2] = {};
    const int n = TextLength();
    std::copy_n(text, n, withCursor);
    withCursor[n] = '_';
    if (wrap) return Measure<Char>::WrappedHeight(font, withCursor, width - 6) >= height;
    if (fitToBox) return Measure<Char>::LineWidth(font, withCursor) >= width - 6;
    return false;
}

template <class Char>
void InputControlBase<Char>::insert(int code) {
    CGump* owner = parent;
    if (mode == kInputNumber) {
        if (!isDigit(code)) return;
        // Computed in 64 bits so that the product cannot overflow before it is compared. With a
        // limit of 500, typing 5 after 49 gives 495, while typing 0 after 51 would give 510 and is
        // refused, leaving 51.
        const long long next = static_cast<long long>(value) * 10 + (code - '0');
        if (next > maxLength) return;
        value = static_cast<int32_t>(next);
        ++cursor;
        Redraw();
        if (owner) owner->OnChildChanged(this);
        return;
    }
    if (!Takes(code)) return;
    if (alphanumericOnly && !isAlnum(code)) return;
    const int length = TextLength();
    if (length >= std::min(maxLength, kMaxText)) return;
    cursor = std::clamp(cursor, 0, length);
    // The count includes the terminator, so the string stays closed after the gap is opened; the
    // length test above guarantees the room.
    std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor + 1) * sizeof(Char));
    text[cursor++] = static_cast<Char>(code);
    keepCursorVisible();
    // The cursor stands just behind the new character, so the backspace removes exactly that one.
    // That path also redraws and tells the parent, hence the return without doing either again.
    if (overflows()) {
        OnChar(8);  // the character just typed goes again
        return;
    }
    Redraw();
    if (owner) owner->OnChildChanged(this);
}

template <class Char>
void InputControlBase<Char>::OnChar(int code) {
    // A disabled field swallows every key, so Tab, Enter and Escape do not reach the parent from
    // it either.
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
    // Home, Left and Right act in text mode only; a number is edited at its last digit, so its
    // cursor must not wander.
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
    // Caught here because the default branch would offer these codes to insert as characters.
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

template <class Char>
void InputControlBase<Char>::OnLButtonDown(int x, int y) {
    CGump* owner = parent;
    if (owner) {
        owner->BringToFront(0);
        owner->OnFieldClick(this);
        // The parent's handler may have destroyed this field, and no member may be touched after
        // that.
        if (!alive(this)) return;
    }
    if (editable && !disabled) {
        CGumpManager::KillFocus();
        CGumpManager::SetFocus(this);
        const Char* shown = shownText();
        const int length = unitLength(shown);
        // A number's cursor goes to the end wherever the click lands. A scrolled line counts from
        // its first shown character: firstShown 8 and 3 characters left of the click give 11.
        if (mode == kInputNumber) cursor = length;
        else if (wrap) cursor = Measure<Char>::CursorAt(font, shown, width - 6, x - 1, y);
        else cursor = firstShown + Measure<Char>::CharsThatFit(font, shown + firstShown, x - 1);
        cursor = std::clamp(cursor, 0, length);
        Redraw();
    } else if (mode == kInputChoice && !disabled && owner) {
        owner->OnFieldListRequest(this);
        if (!alive(this)) return;
    }
    // The press is recorded last, once the field is known to have survived the parent's handlers.
    click.Press(x, y, CApp::TickCount());
    pressX = x;
    pressY = y;
}

template <class Char>
void InputControlBase<Char>::OnMouseTick() {
    click.Tick(CApp::TickCount(), ClickSequence::SystemDoubleClickTime());
}

// Only a double click needs handling here, since focus and cursor were already set on the press.
// The field's own hook runs before the parent's.
template <class Char>
void InputControlBase<Char>::OnLButtonUp(int, int) {
    if (click.Release() == ClickSequence::Result::DoubleClick) {
        OnDoubleClicked();
        if (parent) parent->OnFieldDoubleClick(this);
    }
    MouseManager::SetCapture(nullptr);
}

template <class Char>
void InputControlBase<Char>::OnRButtonUp(int x, int y) {
    MouseManager::SetCapture(nullptr);
    if (parent) parent->OnRButtonUp(x, y);
}

// The pointer shape is reset on each call, but the field redraws only on the first one after the
// mouse enters, and only if its look depends on hovering.
template <class Char>
void InputControlBase<Char>::OnMouseOver(int, int) {
    RestoreDefaultCursor(0);
    if (hovered) return;
    hovered = 1;
    if (hoverRedraws()) Redraw();
}

template <class Char>
void InputControlBase<Char>::OnMouseLeave() {
    if (!hovered) return;
    hovered = 0;
    if (hoverRedraws()) Redraw();
}

// The template bodies live in this source file, so each character type must be instantiated here;
// another type would also need its own Measure and Pen.
template class InputControlBase<char>;
template class InputControlBase<uint16_t>;

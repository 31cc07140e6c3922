/*
 * Keeps lines in a doubly linked list from oldest to newest and draws them from the bottom up into
 * the box's own bitmap. scrollRange is the height of all lines less the box's height, negative
 * while they fit, and scrollPos is the offset from the top; methods that add, remove or measure
 * lines must keep both in step, then call Notify and Render. In a box used for typing, the newest
 * line is the input, and Enter offers it to the parent. A selectable box inverts the line under
 * the mouse and reports clicks on it.
 */
#include "comms/ChatTextBox.h"

#include <algorithm>
#include <cstring>

#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {

int UnitCount(const uint16_t* t) {
    int n = 0;
    if (t)
        while (t[n]) ++n;
    return n;
}

bool SameText(const TextBoxLine& line, const uint16_t* t) {
    const int n = UnitCount(t);
    return n == line.Length() && std::equal(t, t + n, line.text.begin());
}

// Colours come as 5-5-5. For a 5-6-5 display red and green move up one bit and green's new lowest
// bit stays 0, so 0x7FFF becomes 0xFFDF.
uint16_t ToDisplay(int colour) {
    const auto c = uint16_t(colour & 0x7FFF);
    return CApp::use565 ? uint16_t(((c >> 5) << 6) | (c & 0x1F)) : c;
}

}  // namespace

// The font settings are shared by all text drawing, so they are saved here and put back by the
// destructor. Measuring and drawing must both run inside such a scope, or line heights would not
// fit the text drawn.
ChatFontScope::ChatFontScope()
    : font_(UnicodeGetFont()), space_(UnicodeGetSpaceWidth()), antiAlias_(UnicodeGetAntiAlias()) {
    if (ChatTextBox::helpTextFontActive) {
        UnicodeSetFont(CApp::popupHelpTextFont);
        return;
    }
    UnicodeSetFont(CApp::chatFontNumber);
    UnicodeSetSpaceWidth(ChatTextBox::gmChatFontActive ? 6 : CApp::chatSpaceWidth);
    UnicodeSetAntiAlias(ChatTextBox::gmChatFontActive ? 0 : CApp::chatAntiAlias);
}

ChatFontScope::~ChatFontScope() {
    UnicodeSetFont(font_);
    UnicodeSetSpaceWidth(space_);
    UnicodeSetAntiAlias(antiAlias_);
}

// Cuts the text to kMaxInput and adds the closing zero that every line must have. A null text
// gives an empty line.
void TextBoxLine::SetText(const uint16_t* t) {
    const int n = std::min(UnitCount(t), ChatTextBox::kMaxInput);
    text.assign(t, t + n);
    text.push_back(0);
}

ChatTextBox::ChatTextBox(CGump* owner, int wrapLines, int canSelect, int most, int boxId, int back)
    : ChatControl(0, 0, nullptr, nullptr, 1, 1, 1),
      id(boxId),
      wrap(wrapLines),
      selectable(canSelect),
      maxLines(std::max(most, 1)),
      background(back) {
    name = "ChatTextBox";
    pitch = 1;
    // A one-pixel bitmap stands in until SetRect gives the box its size.
    frames[0].pBMP = CreateBMP(1, 1);
    CGumpManager::AddGump(this, owner, 0);
}

ChatTextBox::~ChatTextBox() {
    for (TextBoxLine* l = newest; l;) {
        TextBoxLine* older = l->older;
        delete l;
        l = older;
    }
    newest = oldest = nullptr;
}

int ChatTextBox::Measure(const uint16_t* text) const {
    ChatFontScope font;
    int w = 0, h = 0, base = 0;
    // The 4 is the margin of 2 pixels on either side that Render leaves.
    if (wrap) UnicodeCalcInfoWrap(text, width - 4, &w, &h, &base);
    else UnicodeCalcInfo(text, &w, &h, &base);
    return std::max(h, kMinLineHeight);
}

void ChatTextBox::Notify() {
    if (ChatControl* p = ChatParent()) p->OnScrollChanged(scrollPos, scrollRange, id);
}

void ChatTextBox::SetRect(int px, int py, int w, int h) {
    x = normalX = px;
    y = normalY = py;
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    FreeBMP(frames[0].pBMP);
    frames[0].pBMP = CreateBMP(width, height);
    curFrame = 0;
    // Wrapped heights depend on the width, so the lines are measured only after it is set. This
    // also scrolls to the end.
    Relayout();
    Render();
}

void ChatTextBox::AddLine(const uint16_t* text, int colour, int markColour, int markStart, int markEnd,
                          const char* languageCode) {
    TextBoxLine* line = nullptr;
    if (lineCount >= maxLines && oldest) {
        // The oldest line's record is used again for the new one.
        line = oldest;
        const bool atBottom = scrollPos == scrollRange;
        Unlink(line);
        scrollRange -= line->height;
        // With range 200 and an oldest line of 18, a box at its end goes to 182 of 182 and follows
        // the new line. One scrolled to 50 goes to 32, which keeps the same text in view.
        scrollPos = atBottom ? scrollRange : std::max(scrollPos - line->height, 0);
        if (hovered == line) hovered = nullptr;
    } else {
        line = new TextBoxLine;
    }
    ++lineCount;
    line->SetText(text);
    line->colour = colour;
    line->markColour = markColour;
    line->markStart = markStart;
    line->markEnd = markEnd;
    std::memset(line->languageCode, 0, sizeof line->languageCode);
    // The array was cleared just before, so the bytes after the letters are zero.
    if (languageCode) std::strncpy(line->languageCode, languageCode, 3);
    line->height = Measure(line->Text());
    line->older = newest;
    line->newer = nullptr;
    if (newest) newest->newer = line;
    newest = line;
    if (!oldest) oldest = line;
    // This has to be tested before scrollRange grows; afterwards a box at its end could no longer
    // be told from one scrolled up.
    if (scrollPos == scrollRange) scrollPos += line->height;
    scrollRange += line->height;
    KeepCaretInInput();
    Notify();
    Render();
}

// A caret of -1, meaning none is shown, passes through unchanged.
void ChatTextBox::KeepCaretInInput() {
    if (caret > (newest ? newest->Length() : 0)) caret = newest ? newest->Length() : 0;
}

// Takes the line out of the list only. The caller still owns it and must take its height off
// scrollRange.
void ChatTextBox::Unlink(TextBoxLine* line) {
    if (line->newer) line->newer->older = line->older;
    else newest = line->older;
    if (line->older) line->older->newer = line->newer;
    else oldest = line->newer;
    line->newer = line->older = nullptr;
    --lineCount;
}

// Searches from the oldest, so of equal lines the oldest is found.
TextBoxLine* ChatTextBox::Find(const uint16_t* text) const {
    for (TextBoxLine* l = oldest; l; l = l->newer)
        if (SameText(*l, text)) return l;
    return nullptr;
}

// The text stays the same and so does its height; a new drawing is enough, without measuring or
// Notify.
void ChatTextBox::UpdateLine(const uint16_t* text, int colour, int markColour, int markStart, int markEnd) {
    TextBoxLine* l = Find(text);
    if (!l) {
        AddLine(text, colour, markColour, markStart, markEnd, nullptr);
        return;
    }
    l->colour = colour;
    l->markColour = markColour;
    l->markStart = markStart;
    l->markEnd = markEnd;
    Render();
}

void ChatTextBox::RemoveLine(const uint16_t* text) {
    TextBoxLine* l = Find(text);
    if (!l) return;
    // hovered must not go on pointing at a line about to be deleted.
    if (hovered == l) hovered = nullptr;
    Unlink(l);
    if (scrollPos == scrollRange) scrollPos -= l->height;
    scrollRange -= l->height;
    delete l;
    KeepCaretInInput();
    Notify();
    Render();
}

void ChatTextBox::Clear() {
    for (TextBoxLine* l = newest; l;) {
        TextBoxLine* older = l->older;
        scrollRange -= l->height;
        delete l;
        l = older;
    }
    newest = oldest = hovered = nullptr;
    lineCount = 0;
    // At 0, lines added later start at the top of the box.
    scrollPos = 0;
    KeepCaretInInput();
    Notify();
    Render();
}

// Five lines of 18 in a box of 100 give a range of -10, ten lines give 80. The position ends at
// the range, which shows the newest line.
void ChatTextBox::Relayout() {
    scrollRange = -height;
    for (TextBoxLine* l = newest; l; l = l->older) {
        l->height = Measure(l->Text());
        scrollRange += l->height;
    }
    scrollPos = scrollRange;
    Notify();
}

// Corrects the range by the change in one line's height, which spares measuring all lines at each
// key.
void ChatTextBox::RelayoutNewest() {
    if (newest) {
        const int h = Measure(newest->Text());
        scrollRange += h - newest->height;
        newest->height = h;
    }
    scrollPos = scrollRange;
    Notify();
}

void ChatTextBox::ScrollTo(int position) {
    // Never past either end. While the lines fit the box, 0 shows them from its top and
    // scrollRange at its bottom.
    scrollPos = std::clamp(position, std::min(0, scrollRange), std::max(0, scrollRange));
    Notify();
    Render();
}

// Half way along the thumb's track, with a range of 80, gives 40. The 64-bit product cannot
// overflow as an int could. Notify is left out so that the parent does not move the thumb while it
// is being dragged.
void ChatTextBox::ScrollToFraction(int a, int b) {
    if (scrollRange > 0 && b > 0)
        scrollPos = std::clamp(int(int64_t(a) * scrollRange / b), 0, scrollRange);
    Render();
}

void ChatTextBox::ScrollStep(int down) {
    if (scrollRange <= 0) return;  // the lines fit: nowhere to scroll
    const int before = scrollPos;
    scrollPos = std::clamp(scrollPos + (down ? 18 : -18), 0, scrollRange);
    // At either end nothing has changed, so the parent is not told and nothing is drawn again.
    if (scrollPos == before) return;
    Notify();
    Render();
}

void ChatTextBox::ShowCaret() {
    caret = newest ? newest->Length() : 0;
    Render();
}

void ChatTextBox::OnFocusLost() {
    caret = -1;
    Render();
}

// The pointer leads into the newest line and is good only until that line changes.
const uint16_t* ChatTextBox::GetInputText() const {
    static const uint16_t kEmpty[1] = {0};
    return newest ? newest->Text() : kEmpty;
}

int ChatTextBox::GetInputHeight() const { return newest ? newest->height : 0; }

int ChatTextBox::GetInputWidth() {
    if (!newest || newest->Length() == 0) return 0;
    ChatFontScope font;
    int w = 0, h = 0, base = 0;
    UnicodeCalcInfo(newest->Text(), &w, &h, &base);
    return w + 4;
}

void ChatTextBox::SetInputText(const uint16_t* text) { ChangeInput(text, false); }
void ChatTextBox::AppendInputText(const uint16_t* text) { ChangeInput(text, true); }

// A '$' at the end of text stands for the Enter key and is not kept: "hi$" enters "hi". It is
// taken off before the length is limited.
void ChatTextBox::ChangeInput(const uint16_t* text, bool append) {
    if (!newest) AddLine(nullptr, 0x7FFF, 0x7FFF, -1, -1, nullptr);
    std::vector<uint16_t> next;
    // The closing zero is left behind so that new text joins directly onto the old.
    if (append) next.assign(newest->text.begin(), newest->text.end() - 1);
    const int n = UnitCount(text);
    next.insert(next.end(), text, text + n);
    const bool enter = n > 0 && text[n - 1] == '$';
    if (enter) next.pop_back();
    // Longer input is refused: the line keeps what fits.
    if (int(next.size()) > kMaxInput) next.resize(size_t(kMaxInput));
    next.push_back(0);
    newest->text = std::move(next);
    if (caret >= 0) caret = newest->Length();
    if (enter) {
        Enter();
        return;
    }
    RelayoutNewest();
    Render();
}

void ChatTextBox::Enter() {
    if (!newest) return;
    const std::vector<uint16_t> line = newest->text;  // the parent may change or close the box
    bool accepted = true;
    if (ChatControl* p = ChatParent()) accepted = p->OnLineEntered(line.data(), this);
    // The parent may have deleted the box during the call, so no member is read before this check.
    // A refused line stays in the input for further editing.
    if (!MemoryManager::isLive(this) || !accepted) {
        if (MemoryManager::isLive(this)) Render();
        return;
    }
    caret = 0;
    const TextBoxLine* was = newest;
    // The entered line stays in the list and an empty one with its colours becomes the input. With
    // maxLines 1 the same record is used again; that works because its colours are read before
    // AddLine changes it.
    AddLine(nullptr, was->colour, was->markColour, was->markStart, was->markEnd, nullptr);
}

// Edits the newest line at the caret, making that line if the box is empty. Keys that change
// nothing return early; the others end in measuring and drawing again.
void ChatTextBox::OnChar(int code) {
    if (!newest) AddLine(nullptr, 0x7FFF, 0x7FFF, -1, -1, nullptr);
    TextBoxLine& in = *newest;
    const int len = in.Length();
    // A hidden caret, or one left past the end, starts at the end of the line.
    if (caret < 0 || caret > len) caret = len;
    switch (code) {
        case 8:
            if (caret < 1) return;
            --caret;
            in.text.erase(in.text.begin() + caret);
            break;
        case 9: return;
        case 27: CGumpManager::KillFocus(); return;
        case 13: Enter(); return;
        case 0xE023:
        case 0xE028: caret = len; break;
        case 0xE024:
        case 0xE026: caret = 0; break;
        case 0xE025:
            if (caret > 0) --caret;
            break;
        case 0xE027:
            if (caret < len) ++caret;
            break;
        case 0xE02E:
            // The closing zero stands at len, so this keeps it from being erased.
            if (caret >= len) return;
            in.text.erase(in.text.begin() + caret);
            break;
        default: {
            // Other keys without a character arrive as 0xE000 + their code: never typed.
            if (code <= 0 || code > 0xFFFF || (code >= 0xE000 && code <= 0xE0FF)) return;
            if (len >= kMaxInput) return;
            // A character without a glyph in the chat font is refused; the blank is let through
            // without asking.
            bool drawable = code == ' ';
            if (!drawable) {
                ChatFontScope font;
                drawable = UnicodeCharExists(uint16_t(code));
            }
            if (!drawable) return;
            in.text.insert(in.text.begin() + caret, uint16_t(code));
            ++caret;
            break;
        }
    }
    RelayoutNewest();
    Render();
}

int ChatTextBox::LineTop(const TextBoxLine* line) const {
    // This equals the height of all lines less scrollPos, the bottom of the newest line.
    int b = scrollRange + height - scrollPos;
    for (const TextBoxLine* l = newest; l; l = l->older) {
        if (l == line) return b - l->height;
        b -= l->height;
    }
    return b;
}

TextBoxLine* ChatTextBox::GetLineUnderMouse() {
    int mx = 0, my = 0;
    MouseManager::GetPosition(&mx, &my);
    ScreenToGumpCoords(this, &mx, &my);
    if (mx < 0 || my < 0 || mx >= width || my >= height) return nullptr;
    int b = scrollRange + height - scrollPos;
    for (TextBoxLine* l = newest; l; l = l->older) {
        const int t = b - l->height;
        // A line owns its top row but not its bottom one, so a point on the border between two
        // lines belongs to the lower line.
        if (t < height && t <= my && my < b) return l;
        if (t < 0) return nullptr;
        b = t;
    }
    return nullptr;
}

void ChatTextBox::Render() {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int w = bmp->width, h = bmp->height;
    if (background < 0) {
        int aw = 0, ah = 0;
        GetGumpArtSize(-background, &aw, &ah);
        // The change lasts, so the art is not looked up again at later drawings.
        if (aw <= 0 || ah <= 0) background = 0;  // missing art: black
        else
            for (int yy = 0; yy < h; yy += ah)
                for (int xx = 0; xx < w; xx += aw) DrawGumpArt(SpanCopy, -background, xx, yy, px, w, h);
    }
    if (background >= 0) std::fill(px, px + size_t(w) * h, ToDisplay(background));

    ChatFontScope font;
    const ClipRect clip{2, 0, std::max(w - 2, 2), h};
    int yy = scrollRange + h - scrollPos;
    for (const TextBoxLine* l = newest; l; l = l->older) {
        yy -= l->height;
        // Lines wholly below the box are skipped. The loop ends after the first line that reaches
        // above the top, since all older ones lie higher still.
        if (yy < h) {
            const uint16_t c = ToDisplay(l->colour), m = ToDisplay(l->markColour);
            if (wrap)
                UnicodeDrawStringWrapHighlighted(px, w - 4, w, l->Text(), 2, yy, c, clip, m, l->markStart, l->markEnd);
            else
                UnicodeDrawStringHighlighted(px, w, l->Text(), 2, yy, c, clip, m, l->markStart, l->markEnd);
        }
        if (yy < 0) break;
    }

    if (caret != -1 && newest) {
        const int top = scrollRange + h - scrollPos - newest->height;
        if (top < h && top + newest->height > 0) {
            int cx = 0, cy = 0;
            // A box without wrapping keeps its line on one row, and so does the caret.
            UnicodeGetStringWrapEndXY(std::min(caret, newest->Length()), newest->Text(), wrap ? w - 4 : 1 << 30, &cx,
                                      &cy);
            static const uint16_t kCaret[2] = {'_', 0};
            UnicodeDrawString(px, w, kCaret, 2 + cx, top + cy, ToDisplay(0x7FFF), clip);
        }
    }

    // Worked out anew at each drawing, because scrolling can bring another line under a mouse that
    // has not moved.
    hovered = selectable ? GetLineUnderMouse() : nullptr;
    if (hovered) {
        const int top = LineTop(hovered);
        // In 5-5-5 the top bit is no part of the colour and stays clear: 0 turns into 0x7FFF and
        // back.
        const uint16_t mask = CApp::use565 ? 0xFFFF : 0x7FFF;
        for (int r = std::max(top, 0); r < std::min(top + hovered->height, h); ++r)
            for (int c = clip.left; c < clip.right; ++c) px[size_t(r) * w + c] = uint16_t(~px[size_t(r) * w + c] & mask);
    }
}

void ChatTextBox::OnLButtonDown(int px, int py) {
    if (!selectable) PassLButtonDown(px, py);
}

void ChatTextBox::OnLButtonUp(int px, int py) {
    if (!selectable) {
        PassLButtonUp(px, py);
        return;
    }
    MouseManager::SetCapture(nullptr);
    TextBoxLine* l = GetLineUnderMouse();
    ChatControl* p = ChatParent();
    if (!l || !p) return;
    const std::vector<uint16_t> text = l->text;  // the parent may close the box
    p->OnLineClicked(text.data(), this);
}

// Passed on even by a selectable box, which is how a list panel can close on a right button
// released over its lines.
void ChatTextBox::OnRButtonUp(int px, int py) { PassRButtonUp(px, py); }
void ChatTextBox::OnMouseTick() { PassMouseTick(); }

void ChatTextBox::OnMouseOver(int px, int py) {
    ChatControl::OnMouseOver(px, py);
    if (selectable && GetLineUnderMouse() != hovered) Render();
}

void ChatTextBox::OnMouseLeave() {
    ChatControl::OnMouseLeave();
    // Render looks for the line under the mouse again, finds none and so removes the highlight.
    if (selectable && hovered) Render();
}

void ChatTextBox::OnDrag(int px, int py) {
    if (!selectable) {
        PassDrag(px, py);
        return;
    }
    // Lets the highlight follow the mouse while the button is held, so the line marked is the one
    // a release would choose.
    if (GetLineUnderMouse() != hovered) Render();
}

void AddTranslatedLine(ChatTextBox* box, const uint16_t* prefix, const uint16_t* text) {
    if (!box || !MemoryManager::isLive(box)) return;
    // The buffer is kept between calls to save allocations. That works because AddLine copies the
    // text into its line.
    static std::vector<uint16_t> buffer;
    const int n = UnitCount(text), p = UnitCount(prefix);
    buffer.clear();
    buffer.reserve(size_t(n + p + 8));
    // "Ann" and "hi" make "Ann: hi". Without a prefix the text stands alone, and if that is empty
    // too no line is added.
    if (prefix) {
        buffer.insert(buffer.end(), prefix, prefix + p);
        buffer.push_back(':');
        buffer.push_back(' ');
    }
    if (text) buffer.insert(buffer.end(), text, text + n);
    if (buffer.empty()) return;
    buffer.push_back(0);
    box->AddLine(buffer.data(), CApp::chatColorText, CApp::chatColorText, -1, -1,
                 LanguageTranslationServer::userLanguageCode);
}

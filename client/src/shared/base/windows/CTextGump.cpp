/*
 * Shows the journal as wrapped text in a scroll that can be moved, resized and minimised. The
 * position is a pair: firstLine, the line at the top, and hiddenRows, the pixel rows of it cut off
 * above the text area. Arrows, track and thumb change that pair, after which the thumb is placed
 * and the text repainted; a thumb move skips the placing, as the thumb already stands where it was
 * put. Frame 1 of the end button doubles as the flag that the player has scrolled away. While it
 * is unset, RefreshAll and Resize return to the newest text.
 */
#include "windows/CTextGump.h"

#include <algorithm>

#include "comms/CUnicodeBarkGump.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"
#include "windows/ScrollWindow.h"

namespace {
using namespace scrollwindow;
constexpr int kTitleArt = 2090, kEndArt = 2092, kMinimizedArt = 2096;
// An arrow moves by pixel rows, a click on the track by journal lines.
constexpr int kStep = 6;
constexpr int kTrackPage = 10;

// There is no range check, so callers keep the index between 0 and LineCount() - 1.
const JournalLine& Line(int line) { return TextManager::journal[size_t(line)]; }
const uint16_t* Units(const JournalLine& l) { return reinterpret_cast<const uint16_t*>(l.wideText.c_str()); }
}  // namespace

CTextGump::CTextGump(int gx, int gy) : CGump(gx, gy, nullptr, nullptr, 2, 0, 0) {
    name = "text gump";
    int w = 0, h = 0;
    GetGumpArtSize(kScrollArt, &w, &h);
    // Rounds the art's width up to a multiple of 8, so 275 becomes 280.
    width = (w + 7) & ~7;
    height = kDefaultHeight;
    pitch = width;
    MakeFrames(*this, kMinimizedArt);
    // The text area must be known before any line is measured, and the thumb must exist before it
    // can be placed, which fixes the order of the next calls.
    SetTextArea();
    lastCount = LineCount();
    Layout();
    ScrollToEnd();
    SetJournalPosition();
    Redraw();
}

CTextGump::~CTextGump() = default;

// All four edges are inclusive. The right edge is kept odd, which with the left edge at 38 makes
// the text width even: a window 280 wide gives 231 and a text width of 194.
void CTextGump::SetTextArea() {
    textLeft = 38;
    textTop = 68;
    textRight = width - 49;
    if (textRight % 2 == 0) textRight = width - 50;
    textBottom = height - 78;
}

void CTextGump::Layout() {
    const int h2094 = ResizeHeight();
    thumb = NewThumb(height);
    CButtonGump* minimize = NewMinimizeButton();
    // The callbacks are members of this class cast to the button's callback type, so they must be
    // invoked on a CTextGump.
    endButton = new CButtonGump(233, height - h2094 - 52, nullptr, 1, 0,
                                static_cast<GumpButtonCallback>(&CTextGump::OnEndButton), 0, kEndArt, 0);
    endButton->shapedHit = 0;
    upArrow = new CButtonGump(249, 56, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CTextGump::ScrollUp), kUpArt,
                              kUpArt, 0);
    downArrow = new CButtonGump(249, height - h2094 - 52, nullptr, 2, 0,
                                static_cast<GumpButtonCallback>(&CTextGump::ScrollDown), kDownArt, kDownArt, 0);
    CButtonGump* resize = NewResizeButton(height);
    for (CGump* child : {static_cast<CGump*>(thumb), static_cast<CGump*>(minimize), static_cast<CGump*>(endButton),
                         static_cast<CGump*>(upArrow), static_cast<CGump*>(downArrow), static_cast<CGump*>(resize)})
        CGumpManager::AddGump(child, this);
}

int CTextGump::LineCount() const { return int(TextManager::journal.size()); }

// Scrolling, thumb placing and painting all rely on this height, so it must match what Redraw
// draws. The minimum of 1 makes each line count in the sums; an index out of range also gives 1.
int CTextGump::LineHeight(int line) const {
    if (line < 0 || line >= LineCount()) return 1;
    int widest = 0, h = 0, base = 0;
    const JournalLine& l = Line(line);
    if (l.isUnicode && !UnicodeFontsAvailable()) return kUnicodeLineHeight;
    if (l.isUnicode)
        UnicodeCalcInfoWrap(Units(l), textRight - textLeft + 1, &widest, &h, &base);
    else
        FontManager::CalcInfoWrap(kFont, l.text.c_str(), textRight - textLeft + 1, &widest, &h, &base, 0);
    return std::max(h, 1);
}

bool CTextGump::EndPressed() const { return endButton && endButton->curFrame == 1; }

void CTextGump::PressEnd() {
    if (endButton) endButton->curFrame = 1;
}

// ---------------------------------------------------------------- painting

void CTextGump::Redraw() {
    ++redraws;
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int h2093 = GumpArtHeight(kMinimizeArt), h2094 = ResizeHeight();
    PaintScroll(bmp, TopUnderMinimize(), scroll);
    DrawGumpArt(SpanCopyTransparent, kTitleArt, 111, h2093 + 10, px, bmp->width, bmp->height);
    DrawGumpArt(SpanCopyTransparent, kRuleArt, 30, h2093 + 34, px, bmp->width, bmp->height);
    DrawGumpArt(SpanCopyTransparent, kRuleArt, 31, height - h2094 - 48, px, bmp->width, bmp->height);
    // An empty journal leaves the bare scroll.
    if (firstLine < 0 || firstLine >= LineCount()) return;
    const ClipRect clip{textLeft, textTop, textRight + 1, textBottom + 1};
    // The first line starts above the text area by its hidden rows, and the clip cuts them off.
    int y = textTop - hiddenRows;
    for (int line = firstLine; line < LineCount(); ++line) {
        const JournalLine& l = Line(line);
        // A UTF-16 line takes colour 30 of the entry after its hue's, as the speech line does.
        if (l.isUnicode && UnicodeFontsAvailable())
            UnicodeDrawStringWrap(px, textRight - textLeft + 1, bmp->width, Units(l), textLeft, y,
                                  HueColour(l.hue + 1, 30), clip, 0);
        else if (!l.isUnicode)
            FontManager::DrawstringBuf(textLeft, y, kFont, l.hue, l.text.c_str(), textRight - textLeft + 1, px,
                                       bmp->width, clip, 0, 0, 0);
        y += LineHeight(line);
        // The line that crosses the bottom edge is still drawn, clipped; those after it are not.
        if (y > textBottom) break;
    }
}

void CTextGump::Draw(const ClipRect& dirty) {
    ShowForm(*this);
    CGump::Draw(dirty);
}

// Zero pixels of the current picture let the mouse through, unless a visible child claims the
// point.
bool CTextGump::HitTest(int px, int py) {
    const BMP* bmp = frames && frames[curFrame].pBMP ? frames[curFrame].pBMP : nullptr;
    if (bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
        bmp->pixels()[size_t(py) * bmp->width + px] != 0)
        return true;
    for (CGump* c = firstChild; c; c = c->next)
        if (c->visible && c->HitTest(px - c->x, py - c->y)) return true;
    return false;
}

// ---------------------------------------------------------------- scrolling

void CTextGump::ScrollToEnd() {
    // Walks back from the newest line until the text area is filled. At height 300, space starts
    // at 150; with lines of 14 rows, ten of them use 140, and the eleventh gets hiddenRows 13 - 10
    // = 3. That leaves 151 rows showing, which is space + 1.
    const int count = LineCount();
    if (count == 0) {
        firstLine = -1;
        hiddenRows = 0;
        return;
    }
    firstLine = count - 1;
    // For now all but the last row counts as hidden; the loop reveals more as space allows.
    hiddenRows = LineHeight(firstLine) - 1;
    int space = textBottom - textTop - 4;
    for (;;) {
        if (space >= hiddenRows + 1) {
            // The whole journal fits, so it starts at the top of its oldest line.
            if (firstLine == 0) {
                hiddenRows = 0;
                return;
            }
            space -= hiddenRows + 1;
            --firstLine;
            hiddenRows = LineHeight(firstLine) - 1;
            if (space == 0) return;
        } else if (space < hiddenRows) {
            hiddenRows -= space;
            return;
        } else {
            hiddenRows = 0;
            return;
        }
    }
}

void CTextGump::SetJournalPosition() {
    if (!thumb) return;
    int above = 0, total = 0;
    for (int line = 0; line < LineCount(); ++line) {
        const int h = LineHeight(line);
        if (line < firstLine) above += h;
        total += h;
    }
    if (firstLine >= 0) above += hiddenRows;
    if (total <= 0) {
        thumb->y = thumb->minY;
        return;
    }
    // With 100 thumb positions from minY 60, and 100 of 400 rows above, the thumb goes to 85. The
    // product is taken in 64 bits so that a long journal can't overflow it.
    thumb->y = std::clamp(thumb->minY + int((long long)(thumb->maxY - thumb->minY + 1) * above / total), thumb->minY,
                          thumb->maxY);
}

// Call this once for each added line, because a full journal shifts firstLine by just one per
// call.
void CTextGump::RefreshAll() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!MemoryManager::isLive(g) || !g->IsTextGump()) continue;
        auto* journal = static_cast<CTextGump*>(g);
        // The journal dropped its oldest line to keep its size: the line shown stays on top
        // (or, when it was the one dropped, the next one takes its place).
        const int count = journal->LineCount();
        if (count == journal->lastCount && count >= int(TextManager::kMaxJournalLines) && journal->firstLine > 0)
            --journal->firstLine;
        if (journal->firstLine >= count) journal->firstLine = count - 1;
        // The first line to arrive turns the empty journal's -1 into a valid index.
        if (journal->firstLine < 0 && count > 0) journal->firstLine = 0;
        journal->lastCount = count;
        if (!journal->EndPressed()) journal->ScrollToEnd();
        journal->SetJournalPosition();
        journal->Redraw();
    }
}

// Rows beyond the first line's height carry over to the next: at height 14, 12 hidden rows become
// 18, so the next line starts with 4 hidden. On the newest line the scroll stops with one row
// still showing.
void CTextGump::ScrollDown() {
    PressEnd();
    if (firstLine < 0) return;
    hiddenRows += kStep;
    if (hiddenRows >= LineHeight(firstLine)) {
        if (firstLine + 1 < LineCount()) {
            hiddenRows -= LineHeight(firstLine);
            ++firstLine;
            hiddenRows = std::min(hiddenRows, LineHeight(firstLine) - 1);
        } else {
            hiddenRows = LineHeight(firstLine) - 1;
        }
    }
    SetJournalPosition();
    Redraw();
}

// The reverse of ScrollDown: 2 hidden rows become -4, and a previous line of 14 rows then hides
// 10. The lower limit of 0 covers a previous line shorter than the missing rows.
void CTextGump::ScrollUp() {
    PressEnd();
    if (firstLine < 0) return;
    hiddenRows -= kStep;
    if (hiddenRows < 0) {
        if (firstLine > 0) {
            --firstLine;
            hiddenRows = std::max(hiddenRows + LineHeight(firstLine), 0);
        } else {
            hiddenRows = 0;
        }
    }
    SetJournalPosition();
    Redraw();
}

// While the button shows frame 1 the player's position is kept; otherwise the view jumps to the
// newest text.
void CTextGump::OnEndButton() {
    if (EndPressed()) return;
    ScrollToEnd();
    SetJournalPosition();
    Redraw();
}

void CTextGump::OnChildChanged(CGump*) {}

void CTextGump::PageOnTrack(int px, int py) {
    if (px < width - 48 || px > width - 25 || py < textTop || py > textBottom || firstLine < 0 || !thumb) return;
    PressEnd();
    // Offsets the click so that it is compared with the thumb's top edge.
    const int t = py - 8;
    if (t < thumb->y) {
        const int target = std::max(firstLine - kTrackPage, 0);
        if (target == 0 && firstLine - kTrackPage <= 0) hiddenRows = 0;
        firstLine = target;
        SetJournalPosition();
        // If the page carried the thumb past the click, the thumb is set at the click and the text
        // taken from it. This keeps a held button from paging beyond the pointer. OnThumbMove
        // repaints, hence the early return.
        if (thumb->y < t || thumb->y < thumb->minY) {
            thumb->y = std::max(t, thumb->minY);
            OnThumbMove(thumb->Position(), thumb->Range(), thumb);
            return;
        }
    } else {
        const int newest = LineCount() - 1;
        const int target = std::min(firstLine + kTrackPage, newest);
        firstLine = target;
        if (target == newest) hiddenRows = LineHeight(newest) - 1;
        SetJournalPosition();
        if (thumb->y > t) {
            thumb->y = std::clamp(t, thumb->minY, thumb->maxY);
            OnThumbMove(thumb->Position(), thumb->Range(), thumb);
            return;
        }
    }
    Redraw();
}

// Turns a thumb position into a text position by its share of all wrapped rows. For position 51 of
// 200 and 100 lines of 14 rows, d is 357, so firstLine is 25 and hiddenRows 7. The two ends are
// set directly, so rounding can't miss them.
void CTextGump::OnThumbMove(int position, int range, CGump*) {
    PressEnd();
    const int count = LineCount();
    if (count == 0) return;
    if (position <= 1) {
        firstLine = 0;
        hiddenRows = 0;
    } else if (position >= range) {
        firstLine = count - 1;
        hiddenRows = LineHeight(firstLine) - 1;
    } else {
        long long total = 0;
        for (int line = 0; line < count; ++line) total += LineHeight(line);
        long long d = range > 0 ? (long long)position * total / range : 0;
        int line = 0;
        while (line + 1 < count && d >= LineHeight(line)) {
            d -= LineHeight(line);
            ++line;
        }
        firstLine = line;
        hiddenRows = int(std::min<long long>(d, LineHeight(line) - 1));
    }
    Redraw();
}

// ---------------------------------------------------------------- mouse

void CTextGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    // Starting at 1 makes the first tick page at once; after that, every second tick does.
    repeatCounter = 1;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CTextGump::OnMouseTick() {
    if (click.buttonDown && !minimized && ++repeatCounter >= 2) {
        repeatCounter = 0;
        PageOnTrack(pressX, pressY);
    }
    click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime());
}

void CTextGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    click.Move(px, py);
    // The offset from the press point keeps that point under the pointer while the window moves.
    if (click.heldPastDoubleClick && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CTextGump::OnLButtonUp(int, int) {
    if (click.Release() == ClickSequence::Result::DoubleClick && minimized) Restore();
    MouseManager::SetCapture(nullptr);
}

void CTextGump::Resize(int newWidth, int newHeight, int) {
    // Runs first, while width and height still hold the old size.
    FollowResize(*this, thumb, endButton, newWidth, newHeight);
    width = newWidth;
    height = newHeight;
    pitch = (newWidth + 7) & ~7;
    if (frames) {
        FreeBMP(frames[0].pBMP);
        // The bitmap is as wide as the pitch, a multiple of 8, rather than the exact new width.
        frames[0].pBMP = CreateBMP(pitch, newHeight);
    }
    // A new width changes the wrapping, so the text area is set before heights are measured again.
    SetTextArea();
    if (!EndPressed()) ScrollToEnd();
    SetJournalPosition();
    Redraw();
}

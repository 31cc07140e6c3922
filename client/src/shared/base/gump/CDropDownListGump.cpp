/*
 * Pop-up lists that are filled, shown once and then delete themselves, passing the chosen value
 * and text to the target field. AddItem grows and repositions the box, so the items go in before
 * Open, which paints the bitmap and captures the mouse. From then on drags move hoverIndex and
 * ticks move firstShown, and the painting and hit-testing code reads both. The scroll-shaped box
 * chooses on the button's release and the framed one on a press; both go through Give.
 */
#include "gump/CDropDownListGump.h"

#include <algorithm>
#include <cstdio>

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/Skills.h"

namespace {
constexpr int kScreenHeight = 480, kScrollingFoot = 460, kHoverHue = 33;
}

// A visibleRows of 0 means no scrolling, so the box then grows with every item. The gump stays
// invisible until Open.
CListBoxControlGump::CListBoxControlGump(int bx, int by, int w, int h, int f, int hu, int visibleRows)
    : scrolling(visibleRows != 0 ? 1 : 0), maxVisible(visibleRows), font(uint16_t(f)), hue(uint16_t(hu)) {
    x = normalX = minimizedX = bx;
    y = normalY = minimizedY = by;
    width = w;
    height = h;
    pitch = w;
    numFrames = 1;
    // The frame is a member, not a heap array, so the destructor frees its bitmap and clears this
    // pointer before the base destructor runs.
    frames = &frame;
    visible = 0;
}

CListBoxControlGump::CListBoxControlGump(int bx, int by, int art, int, int, int f, int hu, int visibleRows)
    : CListBoxControlGump(bx, by, 0, 0, f, hu, visibleRows) {
    name = "ListBoxControl gump";
    artId = art;
    int w = 0, h = 0, bw = 0, bh = 0;
    // With no items the box is just the top and foot pieces. If they are 20 and 16 pixels high it
    // starts at 36, and three items bring it to 78.
    GetGumpArtSize(art, &w, &h);
    GetGumpArtSize(art + 4, &bw, &bh);
    width = pitch = w;
    height = h + bh;
}

CListBoxControlGump::~CListBoxControlGump() {
    FreeBMP(frame.pBMP);
    frame.pBMP = nullptr;
    frames = nullptr;
    numFrames = 0;
}

void CListBoxControlGump::AddItem(int32_t value, const char* text) {
    if (itemCount >= kMaxItems) return;
    itemValues[itemCount] = value;
    // The precision cuts the text at 40 characters, which leaves room for the terminator in the
    // 41-byte slot. A null text is stored as an empty one.
    std::snprintf(itemTexts[itemCount], sizeof itemTexts[itemCount], "%.*s", kMaxItemText, text ? text : "");
    ++itemCount;
    // A scrolling box stops growing once its window is full: with maxVisible 5 the fifth item adds
    // a row's height and the sixth does not.
    if (!scrolling || itemCount <= maxVisible) height += kRowHeight;
    // A box that would run off the bottom is moved up. At y 450 and height 56 it goes to 424, and
    // if it scrolls, on to 404 so that it ends at 460. One taller than the screen starts at 0.
    if (y + height > kScreenHeight) y = kScreenHeight - height;
    if (scrolling && y + height > kScrollingFoot) y = kScrollingFoot - height;
    y = std::max(y, 0);
    const int tw = FontManager::GetStringWidthN(font, int(std::char_traits<char>::length(itemTexts[itemCount - 1])),
                                                itemTexts[itemCount - 1]);
    // The text needs 12 pixels of margin. A 108-pixel text in a 100-pixel box gives grow 20, so
    // the width becomes 120 and x moves left by 10, keeping the box centred where it was.
    if (tw > width - 12) {
        const int grow = tw + 12 - width;
        width += grow;
        pitch = width;
        x -= grow / 2;
    }
}

void CListBoxControlGump::Open() {
    // Set before the repaint, because RedrawItem marks the screen dirty only for a visible box.
    visible = 1;
    RedrawItem(-1);
    MouseManager::SetCapture(this);
}

bool CListBoxControlGump::HitTest(int px, int py) {
    const BMP* bmp = frame.pBMP;
    return visible && bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

BMP* CListBoxControlGump::Bitmap() {
    // AddItem changes the size without touching the bitmap, so a stale one is replaced here at the
    // next repaint. The result is null while either dimension is 0.
    if (frame.pBMP && (frame.pBMP->width != width || frame.pBMP->height != height)) {
        FreeBMP(frame.pBMP);
        frame.pBMP = nullptr;
    }
    if (!frame.pBMP && width > 0 && height > 0) frame.pBMP = CreateBMP(width, height);
    return frame.pBMP;
}

int CListBoxControlGump::TopHeight() const {
    return GumpArtHeight(artId);
}

int CListBoxControlGump::BottomHeight() const {
    return GumpArtHeight(artId + 4);
}

int CListBoxControlGump::MiddleX() const {
    int tw = 0, th = 0, mw = 0, mh = 0;
    GetGumpArtSize(artId, &tw, &th);
    GetGumpArtSize(artId + 1, &mw, &mh);
    // A middle piece narrower than the top is centred under it: widths 120 and 100 give 10.
    // Missing middle art, or a piece at least as wide as the top, gives 0.
    return mw > 0 && mw < tw ? (tw - mw) / 2 : 0;
}

int CListBoxControlGump::ItemAt(int px, int py) const {
    const int top = TopHeight();
    if (px < 0 || px >= width || py < top || py >= height - BottomHeight()) return -1;
    // With a top piece of 20, a point at y 50 lies in row (50 - 20) / 14 = 2, and with firstShown
    // 3 that is item 5. Rows past the last item give -1.
    const int row = (py - top) / kRowHeight;
    if (scrolling && row >= maxVisible) return -1;
    const int index = firstShown + row;
    return index < itemCount ? index : -1;
}

void CListBoxControlGump::paintRow(BMP* bmp, int index) {
    const int row = index - firstShown;
    // RedrawItem passes in every item, so those scrolled out of the window are dropped here.
    if (index < 0 || index >= itemCount || row < 0 || (scrolling && row >= maxVisible)) return;
    const int rowTop = TopHeight() + row * kRowHeight;
    // The highlight goes down before the text so that the letters stay on top of it.
    if (index == hoverIndex) DrawGumpArt(SpanCopyTransparent, kHighlightArt, MiddleX(), rowTop, bmp->pixels(), bmp->width, bmp->height);
    int w = 0, h = 0, base = 0;
    // Measuring the same sample string for every row gives all rows the same baseline, whatever
    // letters they hold.
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    const ClipRect clip{0, rowTop, bmp->width - 6, rowTop + kRowHeight};
    FontManager::DrawStringBufEllips(6 + MiddleX(), rowTop + base, font, hue, itemTexts[index], bmp->pixels(),
                                     bmp->width, clip);
}

void CListBoxControlGump::paintArrows(BMP* bmp) {
    if (!scrolling) return;
    int w = 0, h = 0;
    if (firstShown > 0) {
        GetGumpArtSize(kUpArrowArt, &w, &h);
        DrawGumpArt(SpanCopyTransparent, kUpArrowArt, width - 12 - w, TopHeight(), bmp->pixels(), bmp->width, bmp->height);
    }
    // With 12 items and 5 visible, the down arrow disappears at firstShown 7, where 7 + 5 reaches
    // the end.
    if (firstShown + maxVisible < itemCount) {
        GetGumpArtSize(kDownArrowArt, &w, &h);
        DrawGumpArt(SpanCopyTransparent, kDownArrowArt, width - 12 - w, height - BottomHeight() - h, bmp->pixels(),
                    bmp->width, bmp->height);
    }
}

// A row's letters may reach into its neighbours' bands, so one item is repainted with the rest.
void CListBoxControlGump::RedrawItem(int) {
    BMP* bmp = Bitmap();
    if (!bmp) return;
    // Wiping the whole bitmap removes the old highlight and the letters of rows that have since
    // scrolled.
    std::fill_n(bmp->pixels(), bmp->pixelCount(), uint16_t(0));
    DrawScrollArt(artId, 3, bmp, 0, 0);
    for (int i = 0; i < itemCount; ++i) paintRow(bmp, i);
    paintArrows(bmp);
    if (visible) DirtyRect(ScreenRect());
}

void CListBoxControlGump::Hover(int want) {
    if (want == hoverIndex) return;
    const int was = hoverIndex;
    // Changed before the repaints, so the old row is drawn plain and the new one marked. The
    // checks for -1 avoid a full repaint, which is what RedrawItem does for a negative index in
    // the framed list.
    hoverIndex = want;
    if (was >= 0) RedrawItem(was);
    if (want >= 0) RedrawItem(want);
}

void CListBoxControlGump::OnDrag(int px, int py) { Hover(ItemAt(px, py)); }

void CListBoxControlGump::OnMouseTick() {
    if (!scrolling || !visible) return;
    int px = 0, py = 0;
    // The position is read afresh, so the rows keep scrolling while the pointer is held still
    // outside the box.
    MouseManager::GetPosition(&px, &py);
    ScreenToGumpCoords(this, &px, &py);
    if (py < 0) firstShown = std::max(0, firstShown - 1);
    else if (py >= height && firstShown + maxVisible < itemCount) ++firstShown;
    else return;
    RedrawItem(-1);
}

void CListBoxControlGump::OnLButtonUp(int px, int py) {
    // The capture is released before the gump deletes itself, so the mouse manager is not left
    // holding it. No member may be used after the delete.
    MouseManager::SetCapture(nullptr);
    // The release point counts even when no tick followed the pointer there.
    if (ItemAt(px, py) >= 0) hoverIndex = ItemAt(px, py);
    if (hoverIndex >= 0) Give(hoverIndex);
    delete this;
}

void CListBoxControlGump::Give(int index) {
    // The field (or its window) may have gone while the list stood open.
    if (!target || !MemoryManager::isLive(target) || index < 0 || index >= itemCount) return;
    // Value and text are both in place before the owner is told, so its handler sees the new
    // choice whole.
    target->value = itemValues[index];
    target->SetText(itemTexts[index]);
    target->Redraw();
    if (target->parent) target->parent->OnChildChanged(target);
}

CDropDownListGump::CDropDownListGump(int bx, int by, int art, int w, int h, int, int f, int hu, int visibleRows)
    : CListBoxControlGump(bx, by, w, h, f, hu, visibleRows), frameArt(art) {
    name = "DropDownList gump";
}

void CDropDownListGump::PaintRow(BMP* bmp, int index) {
    const int row = index - firstShown;
    // The caller has already checked index against itemCount; this drops only rows outside the
    // scrolling window.
    if (row < 0 || (scrolling && row >= maxVisible)) return;
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    // The hovered item is shown by its hue alone, so moving the hover needs no background repaint.
    FontManager::DrawStringBufEllips(0, row * kRowHeight + base, font, index == hoverIndex ? kHoverHue : hue,
                                     itemTexts[index], bmp->pixels(), bmp->width, clip);
}

// One item: its text alone, the same glyphs in the other hue covering the old ones.
void CDropDownListGump::RedrawItem(int index) {
    BMP* bmp = Bitmap();
    if (!bmp) return;
    if (index < 0) {
        DrawResizePic(frameArt, bmp, 0);
        for (int i = 0; i < itemCount; ++i) PaintRow(bmp, i);
    } else if (index < itemCount) {
        PaintRow(bmp, index);
    }
    if (visible) DirtyRect(ScreenRect());
}

int CDropDownListGump::ItemAt(int px, int py) const {
    if (itemCount <= 0 || px < 0 || py < 0 || px >= width || py >= height) return -1;
    // There are no end pieces to skip, and the result is clamped to the last item: with three
    // items in a 56-pixel box, y 50 falls in row 3 but gives item 2.
    return std::min(firstShown + py / kRowHeight, itemCount - 1);
}

void CDropDownListGump::OnDrag(int px, int py) { Hover(ItemAt(px, py)); }

void CDropDownListGump::OnLButtonDown(int px, int py) {
    MouseManager::SetCapture(nullptr);
    // The press point counts even when no tick followed the pointer there.
    if (ItemAt(px, py) >= 0) hoverIndex = ItemAt(px, py);
    // Picking the value the field already holds closes the list without telling the owner.
    if (hoverIndex >= 0 && hoverIndex < itemCount && target && target->value != itemValues[hoverIndex])
        Give(hoverIndex);
    delete this;
}

#include "gump/CDropDownListGump.h"

#include <algorithm>
#include <cstdio>

#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/ViewRender.h"

namespace {
constexpr int kScreenHeight = 480, kScrollingFoot = 460, kHoverHue = 33;
}

CListBoxControlGump::CListBoxControlGump(int bx, int by, int w, int h, int f, int hu, int visibleRows)
    : scrolling(visibleRows != 0 ? 1 : 0), maxVisible(visibleRows), font(uint16_t(f)), hue(uint16_t(hu)) {
    x = normalX = minimizedX = bx;
    y = normalY = minimizedY = by;
    width = w;
    height = h;
    pitch = w;
    numFrames = 1;
    frames = &frame;
    visible = 0;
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
    std::snprintf(itemTexts[itemCount], sizeof itemTexts[itemCount], "%.*s", kMaxItemText, text ? text : "");
    ++itemCount;
    if (!scrolling || itemCount <= maxVisible) height += kRowHeight;
    if (y + height > kScreenHeight) y = kScreenHeight - height;
    if (scrolling && y + height > kScrollingFoot) y = kScrollingFoot - height;
    y = std::max(y, 0);
    const int tw = FontManager::GetStringWidthN(font, int(std::char_traits<char>::length(itemTexts[itemCount - 1])),
                                                itemTexts[itemCount - 1]);
    if (tw > width - 12) {
        const int grow = tw + 12 - width;
        width += grow;
        pitch = width;
        x -= grow / 2;
    }
}

void CListBoxControlGump::Open() {
    visible = 1;
    RedrawItem(-1);
    MouseManager::SetCapture(this);
}

bool CListBoxControlGump::HitTest(int px, int py) {
    const BMP* bmp = frame.pBMP;
    return visible && bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

BMP* CListBoxControlGump::Bitmap() {
    if (frame.pBMP && (frame.pBMP->width != width || frame.pBMP->height != height)) {
        FreeBMP(frame.pBMP);
        frame.pBMP = nullptr;
    }
    if (!frame.pBMP && width > 0 && height > 0) frame.pBMP = CreateBMP(width, height);
    return frame.pBMP;
}

void CListBoxControlGump::Give(int index) {
    if (!target || index < 0 || index >= itemCount) return;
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
    if (row < 0 || (scrolling && row >= maxVisible)) return;
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    FontManager::DrawStringBufEllips(0, row * kRowHeight + base, font, index == hoverIndex ? kHoverHue : hue,
                                     itemTexts[index], bmp->pixels(), bmp->width, clip);
}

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

void CDropDownListGump::OnDrag(int px, int py) {
    int want = -1;
    if (itemCount > 0 && px >= 0 && py >= 0 && px < width && py < height)
        want = std::min(firstShown + py / kRowHeight, itemCount - 1);
    if (want == hoverIndex) return;
    const int was = hoverIndex;
    hoverIndex = want;
    // The same glyphs in the other hue cover the old text exactly.
    if (was >= 0) RedrawItem(was);
    if (want >= 0) RedrawItem(want);
}

void CDropDownListGump::OnLButtonDown(int, int) {
    MouseManager::SetCapture(nullptr);
    if (hoverIndex >= 0 && hoverIndex < itemCount && target && target->value != itemValues[hoverIndex])
        Give(hoverIndex);
    delete this;
}

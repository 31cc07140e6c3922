/*
 * Keeps a check box and its label in one bitmap and repaints just the box part when the look
 * changes. The constructor sizes the bitmap, draws the label once and calls Redraw, which picks
 * the art from the hover, disabled and checked state. A left release flips the state, repaints and
 * then tells the parent. The two static helpers draw and hit-test frame bitmaps for any gump
 * passed to them.
 */
#include "gump/CToggleControlGump.h"

#include "core/Globals.h"
#include "core/MainWindow.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/DrawManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"

#include <algorithm>

CToggleControlGump::CToggleControlGump() {
    name = "ToggleControl gump";
    // The frame table is the single member frame, so DrawBitmap and HitTestBounds find the bitmap
    // through frames; while it has none, they draw nothing and hit nothing.
    numFrames = 1;
    frames = &frame;
}

CToggleControlGump::CToggleControlGump(int tx, int ty, CGump*, int offArt, int on, int font, int hue,
                                       const char* label, int checked, int disabledOff, int disabledOn)
    : CToggleControlGump() {
    x = normalX = minimizedX = tx;
    y = normalY = minimizedY = ty;
    artId = offArt;
    onArt = on;
    isChecked = checked ? 1 : 0;
    disabledOffArt = disabledOff;
    disabledOnArt = disabledOn;
    int boxH = 0;
    GetGumpArtSize(offArt, &boxWidth, &boxH);
    int labelW = 0, labelH = 0, base = 0;
    if (label && *label) FontManager::CalcInfo(font, label, &labelW, &labelH, &base);
    // Box, a gap of 4 and label, rounded up to an even width: 20 + 39 gives 64 & ~1 = 64, and 20 +
    // 40 gives 65 & ~1 = 64.
    width = (boxWidth + labelW + 4 + 1) & ~1;
    height = boxH;
    pitch = width;
    if (width > 0 && height > 0) frame.pBMP = CreateBMP(width, height);
    if (frame.pBMP && label && *label) {
        const ClipRect clip{0, 0, width, height};
        FontManager::DrawStringBufLine(boxWidth + 4, (boxH - labelH) / 2 + base + 2, font, hue, label,
                                       frame.pBMP->pixels(), width, clip);
    }
    Redraw();
}

CToggleControlGump::~CToggleControlGump() {
    FreeBMP(frame.pBMP);
    frame.pBMP = nullptr;
    frames = nullptr;
}

void CToggleControlGump::Redraw() {
    ++redraws;
    BMP* bmp = frame.pBMP;
    if (!bmp) return;
    // Clears the box columns alone, rounded up to even: a box 21 wide clears 22, short of the
    // label at 25. The cap keeps the fill inside each row.
    const int w = std::min<int>((boxWidth + 1) & ~1, bmp->width);
    for (int row = 0; row < bmp->height; ++row) std::fill_n(bmp->pixels() + size_t(row) * bmp->width, w, 0);
    const bool hoverLook = hoverOffArt || hoverOnArt;
    int art;
    // Hover art takes precedence over the disabled look, but counts only when at least one hover
    // art is set.
    if (hovered && hoverLook) art = isChecked ? hoverOnArt : hoverOffArt;
    else if (disabled) art = isChecked ? disabledOnArt : disabledOffArt;
    else art = isChecked ? onArt : artId;
    DrawGumpArt(SpanCopy, art, 0, 0, bmp->pixels(), bmp->width, bmp->height);
}

void CToggleControlGump::OnLButtonDown(int px, int py) {
    if (parent) parent->BringToFront(0);
    buttonDown = 1;
    pressX = px;
    pressY = py;
}

void CToggleControlGump::OnLButtonUp(int, int) {
    buttonDown = 0;
    MouseManager::SetCapture(nullptr);
    // A disabled box still ends the press and frees the mouse capture, but keeps its state and
    // sends no notice.
    if (disabled) return;
    isChecked = isChecked ? 0 : 1;
    Redraw();
    // Told last, so the parent finds the new isChecked and the bitmap already repainted.
    if (parent) parent->OnChildChanged(this);
}

void CToggleControlGump::OnRButtonUp(int px, int py) {
    MouseManager::SetCapture(nullptr);
    if (parent) parent->OnRButtonUp(px, py);
}

void CToggleControlGump::OnMouseOver(int, int) {
    if (!hovered) {
        hovered = 1;
        if (hoverOffArt || hoverOnArt) Redraw();
    }
    if (!disabled) RestoreDefaultCursor(0);
}

void CToggleControlGump::OnMouseLeave() {
    if (!hovered) return;
    hovered = 0;
    if (hoverOffArt || hoverOnArt) Redraw();
}

void CToggleControlGump::DrawBitmap(CGump& g, const ClipRect& dirty, int frame, GumpRowOp rowOp) {
    if (!g.visible || !g.frames || frame < 0 || g.numFrames <= frame || !g.frames[frame].pBMP ||
        !CGumpManager::passBackBuffer)
        return;
    const BMP* bmp = g.frames[frame].pBMP;
    int sx = 0, sy = 0;
    CGump::GumpToScreenCoords(&g, &sx, &sy);
    // Cutting to the screen first keeps the destination pointer inside the back buffer, even for a
    // gump partly off an edge.
    ClipRect r{std::max(sx, 0), std::max(sy, 0), std::min(sx + int(bmp->width), screenWidth),
               std::min(sy + int(bmp->height), screenHeight)};
    if (!RectsOverlap(r, dirty)) return;
    ClipRect clip;
    ClipRectToRect(r, dirty, &clip);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    uint16_t* dst = CGumpManager::passBackBuffer + size_t(clip.top) * screenWidth + clip.left;
    // The source offset counts from the uncut corner: with sx at -5 and clip.left at 0, copying
    // starts at bitmap column 5.
    const uint16_t* src = bmp->pixels() + size_t(clip.top - sy) * bmp->width + (clip.left - sx);
    if (!rowOp) {
        CopyPixelRows(clip.bottom - clip.top, clip.right - clip.left, dst, src, screenWidth, bmp->width);
        return;
    }
    for (int row = clip.top; row < clip.bottom; ++row, dst += screenWidth, src += bmp->width)
        rowOp(dst, src, clip.right - clip.left);
}

bool CToggleControlGump::HitTestBounds(const CGump& g, int px, int py) {
    // The bitmap's size decides, not the gump's width and height, so the label area counts as a
    // hit too.
    const BMP* bmp = (g.frames && g.numFrames >= 1) ? g.frames[0].pBMP : nullptr;
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

#include "gump/ToolTipGump.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "comms/CBarkGump.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {
constexpr int kFrameArt[9][3] = {{3000, 4, 4},   {3001, 245, 4}, {3002, 4, 4},   {3003, 4, 244}, {3004, 240, 240},
                                 {3005, 4, 244}, {3006, 4, 4},   {3007, 245, 4}, {3008, 4, 4}};

int TextLength(const uint16_t* t) {
    int n = 0;
    while (t[n]) ++n;
    return n;
}
}  // namespace

bool ToolTipGump::CheckArt() {
    for (const auto& a : kFrameArt) {
        int w = 0, h = 0;
        GetGumpArtSize(a[0], &w, &h);
        if (w != a[1] || h != a[2]) return false;
    }
    return true;
}

int ToolTipGump::FontNumber() { return std::clamp(configValues().toolTipFont, 0, 2); }

ToolTipGump::ToolTipGump(int gx, int gy, const uint16_t* text) : CGump(gx, gy, nullptr, nullptr, 1, 0, 0) {
    name = "tooltip gump";
    x = normalX = minimizedX = gx;
    y = normalY = minimizedY = gy;
    if (!CheckArt()) {
        ShowErrorBox("Gump Tooltip art is wrong size!", "ToolTipGump::ToolTipGump:", 1);
        return;  // the fatal box ends the program; a test backend may return
    }
    const int savedFont = UnicodeGetFont();
    UnicodeSetFont(FontNumber());
    Measure(text);
    BuildFrame();
    DrawText(text, textX, textY, textWidth, textHeight, uint16_t(CApp::toolTipTextColor));
    UnicodeSetFont(savedFont);
    CGumpManager::AddGump(this, nullptr);
}

ToolTipGump::~ToolTipGump() = default;  // the base frees frame 0 and the frame table

void ToolTipGump::Measure(const uint16_t* text) {
    int widestWord = 0;
    const int n = TextLength(text);
    for (int i = 0; i < n; ++i) widestWord = std::max(widestWord, UnicodeGetWordWidth(text + i));
    int wrap = widestWord, widest = 0, total = 0, base = 0;
    UnicodeCalcInfoWrap(text, wrap, &widest, &total, &base);
    // Widen in steps of 16 until the box is at least twice as wide as tall (integer quotient).
    while (total > 0 && wrap / total <= 1.6 && wrap < 4096) {
        wrap += 16;
        UnicodeCalcInfoWrap(text, wrap, &widest, &total, &base);
    }
    textWidth = widest + 2;
    textHeight = total + 2;
    width = pitch = textWidth + 8;
    height = textHeight + 8;
    frameLeft = frameTop = textX = textY = 4;
}

void ToolTipGump::BuildFrame() {
    pitch = width;
    if (!frames) return;
    FreeBMP(frames[0].pBMP);
    frames[0].pBMP = CreateBMP(width, height);
    BMP* bmp = frames[0].pBMP;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const ClipRect text{frameLeft, frameTop, frameLeft + textWidth, frameTop + textHeight};
    for (int dy = 0; dy < textHeight; dy += 240)
        for (int dx = 0; dx < textWidth; dx += 240)
            DrawGumpArtClipped(SpanCopyTransparent, 3004, text, frameLeft + dx, frameTop + dy, px, width, height);
    for (int dx = 0; dx < textWidth; dx += 245) {
        DrawGumpArt(SpanCopyTransparent, 3001, frameLeft + dx, 0, px, width, height);
        DrawGumpArt(SpanCopyTransparent, 3007, frameLeft + dx, frameTop + textHeight, px, width, height);
    }
    for (int dy = 0; dy < textHeight; dy += 244) {
        DrawGumpArt(SpanCopyTransparent, 3003, 0, frameTop + dy, px, width, height);
        DrawGumpArt(SpanCopyTransparent, 3005, frameLeft + textWidth, frameTop + dy, px, width, height);
    }
    DrawGumpArt(SpanCopyTransparent, 3000, 0, 0, px, width, height);
    DrawGumpArt(SpanCopyTransparent, 3002, frameLeft + textWidth, 0, px, width, height);
    DrawGumpArt(SpanCopyTransparent, 3006, 0, frameTop + textHeight, px, width, height);
    DrawGumpArt(SpanCopyTransparent, 3008, frameLeft + textWidth, frameTop + textHeight, px, width, height);
}

void ToolTipGump::DrawText(const uint16_t* text, int tx, int ty, int tw, int th, uint16_t colour) {
    BMP* bmp = Bitmap();
    if (!bmp || tw <= 0 || th <= 0) return;
    const int savedFont = UnicodeGetFont(), savedStyle = UnicodeGetStyle();
    UnicodeSetFont(FontNumber());
    UnicodeSetStyle(0);
    std::vector<uint16_t> scratch(size_t(tw) * th, 0);
    UnicodeDrawStringWrap(scratch.data(), tw - 2, tw, text, 1, 1, colour, ClipRect{1, 1, tw - 1, th - 1}, 0);
    OutlineTextPixels(scratch.data(), tw, th, 1);
    for (int row = 0; row < th && ty + row < bmp->height; ++row) {
        uint16_t* dst = bmp->pixels() + size_t(ty + row) * bmp->width + tx;
        const uint16_t* src = scratch.data() + size_t(row) * tw;
        for (int col = 0; col < tw && tx + col < bmp->width; ++col) {
            const uint16_t p = src[col];
            if (!p) continue;
            dst[col] = CApp::use565 ? uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F)) : p;
        }
    }
    UnicodeSetFont(savedFont);
    UnicodeSetStyle(savedStyle);
}

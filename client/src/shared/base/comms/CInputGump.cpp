/*
 * Renders the line of speech being typed and keeps it at the foot of the game view. Both
 * constructors add the gump to the list and then call a redraw, which measures the text, has
 * Prepare size and clear the shared buffer, and draws into it. The buffer is static and belongs to
 * the class, so a gump merely points its frame at it.
 */
#include "comms/CInputGump.h"

#include "comms/CUnicodeBarkGump.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CInputGump::CInputGump(const char* text, int hue, int font, int isUnicode) : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    name = "input gump";
    // Joins the list before the first redraw, because both redraws begin with BringToFront.
    CGumpManager::AddGump(this, nullptr, 0);
    if (isUnicode) {
        std::u16string wide;
        for (const char* p = text ? text : ""; *p; ++p) wide += char16_t(static_cast<unsigned char>(*p));
        RedrawUnicode(wide.c_str(), hue);
    } else {
        Redraw(text, hue, font);
    }
}

CInputGump::CInputGump(const char16_t* text, int hue) : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    name = "input gump";
    CGumpManager::AddGump(this, nullptr, 0);
    RedrawUnicode(text, hue);
}

CInputGump::~CInputGump() {
    if (frames) frames[0].pBMP = nullptr; // the shared buffer is not the gump's
}

BMP* CInputGump::Prepare(const char* who) {
    if (!frames) return nullptr;
    x = 0;
    // Worked out on every redraw, as the height follows the text and the bottom edge has to stay
    // at the foot of the view.
    y = GraphicManager::getGameplayWindowPixelHeight() - height;
    pitch = width;
    // Two bytes a pixel plus 4 for the width and height in front of them: 100 x 20 needs 4004
    // bytes.
    const long bytes = long(width) * height * 2 + 4;
    // The old contents need not be copied, since the pixels are cleared below. After a failed
    // allocation the size is 0, so the next redraw tries again.
    if (bytes > pixelFrameMemorySize) {
        std::free(pixelFrameMemory);
        pixelFrameMemory = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
        pixelFrameMemorySize = pixelFrameMemory ? bytes : 0;
        if (!pixelFrameMemory) {
            frames[0].pBMP = nullptr;
            return nullptr;
        }
    }
    NVReport::outputText("%s: %ld bytes of pixelFrameMemory at address %p\n", who, bytes,
                         static_cast<void*>(pixelFrameMemory));
    auto* bmp = reinterpret_cast<BMP*>(pixelFrameMemory);
    bmp->width = uint16_t(width);
    bmp->height = uint16_t(height);
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * 2);
    frames[0].pBMP = bmp;
    return bmp;
}

void CInputGump::Redraw(const char* text, int hue, int font) {
    BringToFront(1);
    if (!text) text = "";
    std::string shown = text;
    if (CApp::frameCounter) {
        static uint32_t lastTick = 0;
        const uint32_t now = CApp::TickCount();
        // The rate is that of the redraws: 40 ms since the last one shows 25 fps, and 0 ms shows 0
        // instead of dividing by zero.
        const uint32_t elapsed = now - lastTick;
        lastTick = now;
        char fps[300];
        std::snprintf(fps, sizeof fps, "%3d fps %s", elapsed ? int(1000 / elapsed) : 0, text);
        shown = fps;
    }
    int base = 0;
    // An unknown font leaves width and height as they were.
    if (FontManager::FontExists(font)) {
        int w = 0, h = 0;
        FontManager::CalcInfo(font, shown.c_str(), &w, &h, &base);
        width = std::max(w, 2);
        height = std::max(h, 1);
    }
    BMP* bmp = Prepare("CInputGump::Redraw");
    if (!bmp) return;
    const ClipRect clip{0, 0, width - 1, height - 1};
    FontManager::DrawStringBufLine(0, base, font, hue, shown.c_str(), bmp->pixels(), width, clip);
}

void CInputGump::RedrawUnicode(const char16_t* text, int hue) {
    BringToFront(1);
    if (!text) text = u"";
    const int saved = UnicodeGetFont();
    UnicodeSetFont(CApp::barkFontNumber);
    const auto* units = reinterpret_cast<const uint16_t*>(text);
    int w = 0, h = 0, base = 0;
    UnicodeCalcInfo(units, &w, &h, &base);
    // The 2 extra pixels leave a margin of one on each side for the outline; the text is drawn
    // from 1, base + 1 to match.
    width = w < 0 ? 2 : w + 2;
    height = std::max(h + 2, 1);
    if (BMP* bmp = Prepare("CInputGump::RedrawUnicode")) {
        const ClipRect clip{0, 0, width, height};
        // The line's hues are numbered one lower than the barks'.
        UnicodeDrawString(bmp->pixels(), width, units, 1, base + 1, HueColour(hue + 1, 30), clip);
        OutlineTextPixels(bmp->pixels(), width, height, 1);
    }
    // The selected font is shared state, so it is put back even when Prepare has failed.
    UnicodeSetFont(saved);
}

void CInputGump::OnLButtonDown(int, int) { MouseManager::SetCapture(nullptr); }
void CInputGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CInputGump::OnRButtonDown(int, int) { MouseManager::SetCapture(nullptr); }
void CInputGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

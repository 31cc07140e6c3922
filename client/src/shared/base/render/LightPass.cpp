#include "render/LightPass.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"

namespace {
void FullLight(const ClipRect& r) {
    if (!backBufferBits || !CApp::use565) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint16_t* row = backBufferBits + ptrdiff_t(y) * screenWidth + r.left;
        Convert555To565(row, row, r.right - r.left);
    }
}
} // namespace

void MonochromeLightPass(const ClipRect& rect) { FullLight(rect); }
void ColoredLightPass(const ClipRect& rect) { FullLight(rect); }

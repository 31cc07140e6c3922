#include "gump/CUnicodeInputControlGump.h"

#include "core/CApp.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"

namespace {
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
    : InputControlBase(px, py, w, h) {
    name = "UnicodeInputControl gump";
    init(w, h, m, maxLen, f, hu, edit, centre);
    stretchArt = stretch;
    noArt = 1;
    artId = 0;
    Redraw();
}

void CUnicodeInputControlGump::SetTextAscii(const char* t) {
    uint16_t wide[kMaxText + 1] = {};
    for (int i = 0; t && i < kMaxText && t[i]; ++i) wide[i] = static_cast<unsigned char>(t[i]);
    SetText(wide);
}

// A character the font can draw, or a blank; the limit holds for every way text comes in (typed
// or pasted one character at a time).
bool CUnicodeInputControlGump::Takes(int code) const {
    if (code < 32 || code > 0xFFFF || isKeyCode(code)) return false;
    return code == ' ' || UnicodeCharExists(static_cast<uint16_t>(code));
}

#include "comms/CUnicodeBarkGump.h"

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/FileManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int kTextColour = 30;
constexpr uint16_t kOutline = 1;

std::string Narrow(const std::u16string& t) {
    std::string out;
    for (char16_t c : t) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

// Selects the bark font for the life of the object and puts the caller's font back after.
struct BarkFont {
    int saved = UnicodeGetFont();
    BarkFont() { UnicodeSetFont(CApp::barkFontNumber); }
    ~BarkFont() { UnicodeSetFont(saved); }
};
} // namespace

// The Unicode fonts load on first use from the data files (a missing one is fatal there); an
// install without them (or no install at all) leaves the text undrawn instead.
bool UnicodeFontsAvailable() {
    if (UnicodeFontsLoaded) return true;
    if (!FileManager::isStarted()) return false;
    std::FILE* f = FileManager::open("unifont.mul", "rb");
    if (!f) return false;
    FileManager::close(f);
    return true;
}

uint16_t HueColour(int hue, int c) {
    const uint16_t colour =
        hue < 1 || hue > HueManager::kHueCount || c < 0 || c > 31 ? 0x7FFF : HueManager::hueTable[hue - 1].colors[c];
    // The table is 5-5-5; a 5-6-5 back buffer takes red and green one bit higher.
    return CApp::use565 ? uint16_t(((colour & 0x7FE0) << 1) | (colour & 0x1F)) : colour;
}

CUnicodeBarkGump::CUnicodeBarkGump(CObj* who, const char16_t* t, int h, int f, const char* language,
                                   CGump* attached)
    : CBarkGump(Deferred{}, who, nullptr, h, f, attached, 0), wideText(t ? t : u"") {
    name = "unicode bark gump";
    text = Narrow(wideText);
    std::snprintf(languageCode, sizeof languageCode, "%.3s", language && *language ? language : "enu");
    isLabel = TextManager::barkPrefixMode == 3;
    TextManager::AddJournalLineUnicode(wideText, hue);
    const int wrap = LinkAndAnchor();
    int w = 0, hgt = 0;
    if (UnicodeFontsAvailable()) {
        BarkFont scope;
        const std::u16string measured = wideText.empty() ? u" " : wideText;
        UnicodeCalcInfoWrap(reinterpret_cast<const uint16_t*>(measured.c_str()), wrap, &w, &hgt, nullptr);
    }
    Settle(w + 2, hgt + 2);
    if (AllocateBitmap()) RedrawInHue(hue);
}

CUnicodeBarkGump::~CUnicodeBarkGump() = default;

void CUnicodeBarkGump::RedrawInHue(int h) {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * sizeof(uint16_t));
    if (wideText.empty() || !UnicodeFontsAvailable()) return;
    BarkFont scope;
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    UnicodeDrawStringWrap(bmp->pixels(), bmp->width - 2, bmp->width, reinterpret_cast<const uint16_t*>(wideText.c_str()),
                          1, 1, HueColour(h, kTextColour), clip, 0);
    OutlineTextPixels(bmp->pixels(), bmp->width, bmp->height, kOutline);
}

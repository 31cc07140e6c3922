// fonts.mul and font patches from any bytes: every slot and glyph is checked against the file,
// and whatever loads measures and draws inside its target.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "render/FontManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    // copied so that a read past the end is caught by the sanitizer
    const std::vector<uint8_t> bytes(data, data + size);
    FontManager::LoadFontsFromMemory(bytes.data(), bytes.size());
    if (size > 0) FontManager::ApplyFontPatch(data[0] % FontManager::kFontCount, bytes.data() + 1, size - 1);

    constexpr int W = 96, H = 48;
    std::vector<uint16_t> canvas(size_t(W) * H);
    const ClipRect clip{0, 0, W, H};
    const char text[] = "Ab g\xE9 text that wraps";
    for (int f = 0; f < FontManager::kFontCount; ++f) {
        if (!FontManager::FontExists(f)) continue;
        int w = 0, h = 0, b = 0;
        FontManager::CalcInfo(f, text, &w, &h, &b);
        FontManager::DrawStringBufLine(0, H / 2, f, 0, text, canvas.data(), W, clip);
        FontManager::DrawstringBuf(0, 0, f, 0, text, W, canvas.data(), W, clip, 1, 0, 1);
        FontManager::DrawStringBufEllips(4, H - 4, f, 0, text, canvas.data(), W, clip);
    }
    FontManager::clearFonts();
    return 0;
}

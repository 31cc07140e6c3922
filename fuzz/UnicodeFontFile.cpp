// A Unicode font file from any bytes: the glyph offsets of the drawn units come from the input
// (some pointing into it, some anywhere), the glyphs are the input itself; every glyph is
// checked against the file, and measuring, wrapping and drawing stay inside the target.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "render/UnicodeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size > 65536) return 0;
    static const uint16_t units[] = {'A', 'b', 'g', ' ', '.', 0xE9, 0x4E00, 0x4E01, 0x3002, 'W', 0xFFFF, 0};
    std::vector<uint8_t> file(size_t(kUnicodeGlyphTable) + size);
    if (size) std::memcpy(file.data() + kUnicodeGlyphTable, data, size);
    for (size_t i = 0; units[i]; ++i) {
        uint32_t raw = 0;
        for (int b = 0; b < 4; ++b) raw |= uint32_t(size ? data[(i * 4 + size_t(b)) % size] : 0) << (8 * b);
        // Half the offsets point into the glyph bytes, the rest are taken as they come.
        const uint32_t off = (i & 1) ? raw : uint32_t(kUnicodeGlyphTable) + (size ? raw % (size + 8) : 0);
        std::memcpy(file.data() + size_t(units[i]) * 4, &off, 4);
    }
    UnicodeSetFontData(0, file.data(), int32_t(file.size()));
    UnicodeSetFontData(1, file.data(), int32_t(file.size()));
    UnicodeSetFontData(2, nullptr, 0);

    constexpr int W = 80, H = 40;
    std::vector<uint16_t> canvas(size_t(W) * H);
    const ClipRect clip{0, 0, W, H};
    const int style = size ? data[0] | (size > 1 ? data[1] << 8 : 0) : 0;
    UnicodeSetStyle(style | (size > 2 ? (data[2] & 1) << 16 : 0));
    UnicodeSetAntiAlias(size > 3 ? data[3] & 1 : 0);
    for (int width : {0, 7, 30, 200}) {
        int w = 0, h = 0, b = 0;
        UnicodeCalcInfoWrap(units, width, &w, &h, &b);
        UnicodeFitStringToBox(units, width, 40, 36);
        UnicodeDrawStringWrap(canvas.data(), width, W, units, -5, -3, 0x7FFF, clip, 1);
        UnicodeDrawStringWrapHighlighted(canvas.data(), width, W, units, 3, 10, 0x7FFF, clip, 0x001F, 2, 5);
    }
    UnicodeDrawString(canvas.data(), W, units, 60, 30, 0x7C00, clip);
    UnicodeGetWordWidth(units);
    UnicodeRestoreStyle();
    UnloadUnicodeFonts();
    return 0;
}

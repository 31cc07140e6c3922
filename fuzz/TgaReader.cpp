// TGA pictures from any bytes: the bitmap takes the size the header names (so the size check
// passes), and decoding never writes outside it nor reads past the input; a refused file leaves
// it untouched, and a loaded one has no transparent pixel and no bit 15.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/Bmp.h"
#include "render/Tga.h"

namespace {
nvplatform::NullDisplay* display = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        // "Invalid TGA file." boxes go to a silent display.
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        d->boxesToStderr = false;
        display = d.get();
        p->display = std::move(d);
        nvplatform::Install(std::move(p));
        return true;
    }();
    (void)quiet;
    int w = 4, h = 4;
    if (size >= 16) {
        w = data[12] | (data[13] << 8);
        h = data[14] | (data[15] << 8);
    }
    // Keep each run small: wide pictures are refused anyway, tall ones only take time.
    if (w > 1100 || h > 64) return 0;
    BMP* b = CreateBMP(w, h);
    if (!b) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    // The bitmap starts from a known picture: a failed load must leave it as it was.
    for (size_t i = 0; i < b->pixelCount(); ++i) b->pixels()[i] = uint16_t(i * 40503u);
    const int ok = LoadTGAFromMemory(bytes.data(), long(bytes.size()), b);
    if (!ok)
        for (size_t i = 0; i < b->pixelCount(); ++i)
            if (b->pixels()[i] != uint16_t(i * 40503u)) __builtin_trap();
    // A loaded picture has no transparent pixel and no bit 15 (both pixel depths).
    if (ok)
        for (size_t i = 0; i < b->pixelCount(); ++i)
            if (b->pixels()[i] == 0 || b->pixels()[i] > 0x7FFF) __builtin_trap();
    FreeBMP(b);
    // The boxes a refused file shows are kept by the display: one input's must not outlive it.
    display->boxes.clear();
    return 0;
}

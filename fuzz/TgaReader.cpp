// TGA pictures from any bytes: the bitmap takes the size the header names (so the size check
// passes), and decoding never writes outside it nor reads past the input.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        // "Invalid TGA file." boxes go to a silent display.
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        d->boxesToStderr = false;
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
    LoadTGAFromMemory(bytes.data(), long(bytes.size()), b);
    FreeBMP(b);
    return 0;
}

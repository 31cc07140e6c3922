// hues.mul from any bytes: a short or odd file fills what it holds, the rest stays corrected,
// and no colour of the table is 0 or has bit 15 set afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "render/HueManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    const int read = HueManager::LoadFromMemory(bytes.data(), int64_t(bytes.size()));
    if (read < 0 || read > HueManager::kHueCount) std::abort();
    for (const HueEntry& e : HueManager::hueTable)
        for (uint16_t c : e.colors)
            if (c == 0 || c > 0x7FFF) std::abort();
    return 0;
}

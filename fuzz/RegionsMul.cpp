// regions.mul comes from the install: whatever its first u16 and its records hold (any tag,
// ids past the table, names without terminators, a short last record), loading it must stay
// inside the region table and every record's fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/NVReport.h"
#include "world/RegionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    RegionManager::readRegionsFromMemory(data, size);
    for (int id = 0; id < RegionManager::kMaxRegions; ++id) {
        const CRegion* r = RegionManager::GetRegion(id);
        if (!r) continue;
        if (std::strlen(r->name) > 40 || std::strlen(r->name2) > 40) __builtin_trap();
    }
    if (RegionManager::GetRegion(RegionManager::kMaxRegions) || RegionManager::GetRegion(-1)) __builtin_trap();
    RegionManager::shutdown();
    return 0;
}

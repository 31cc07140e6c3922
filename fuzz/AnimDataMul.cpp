// animdata.mul comes from the install: whatever its group headers and records hold (a short
// file, a last record cut, frame counts past the 64 increments, intervals of 0), loading fills
// only the table, and stepping animated items never reads outside their entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/LoadAnimData.h"
#include "render/animCrap.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = nvfuzz::QuietInstallOnce("animdata");
    static const bool ready = [] {
        nvfuzz::InstallBlankTileData();
        for (int g = 0; g < 16; ++g) CObjectManager::itemTileData[g].flags = TileFlag::Animated;
        return true;
    }();
    (void)ready;
    if (size > (animCrap::kEntries / 8) * (4 + 8 * 68) + 16) return 0;
    nvfuzz::WriteInputFile(folder, "animdata.mul", data, size);
    LoadAnimData();
    if (!animCrap::table || animCrap::Entry(-1) || animCrap::Entry(animCrap::kEntries)) std::abort();
    // Animated items of the first graphics, stepped by the frame loop's update past every
    // interval a byte can give.
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
    CDynamicObj* items[16];
    for (int g = 0; g < 16; ++g) {
        items[g] = new CDynamicObj(0x40000001u + uint32_t(g), uint16_t(g), 0);
        items[g]->AddToWorld(1040 + g % 4, 1056 + g / 4, 0);
    }
    for (int t = 0; t < 260; ++t) animCrap::Update();
    for (CDynamicObj* o : items) o->Release();
    if (CObjectManager::animatedItems.head) std::abort();
    return 0;
}

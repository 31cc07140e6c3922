// tiledata.mul comes from the install: a short, long or odd-sized file fills the records it
// holds and leaves the rest zero; names of 20 bytes without a terminator, plural markers
// ("%s%", "/") anywhere and any flags must give names and answers within their buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = nvfuzz::QuietInstallOnce("tiledata");
    if (size > 1 << 20) return 0;
    if (size < 1) return 0;
    // First byte odd: the rest lands on the statics section (the land section zero before it),
    // so that short inputs reach both kinds of record.
    std::vector<uint8_t> file;
    if (data[0] & 1) file.resize(tiledata::kLandSection);
    file.insert(file.end(), data + 1, data + size);
    nvfuzz::WriteInputFile(folder, "tiledata.mul", file.data(), file.size());
    CObjectManager::LoadTileData();
    if (!CObjectManager::landTileData || !CObjectManager::itemTileData) std::abort();
    for (int g = 0; g < CObjectManager::kTileRecords; g += g < 64 ? 1 : 97) {
        for (bool plural : {false, true}) {
            const char* name = GetItemName(g, plural);
            if (!name || std::strlen(name) >= 64) std::abort();
        }
        (void)IsContainerGraphic(g);
        (void)IsCourseMapGraphic(g);
        volatile uint16_t texture = CObjectManager::LandTile(g).texture;
        (void)texture;
    }
    CObjectManager::FreeTileData();
    return 0;
}

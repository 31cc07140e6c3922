// Map cells and statics blocks come from the install: whatever land ids, heights and statics
// records they hold (bad positions, graphics past the tables, short records), loading the
// world around any centre, scrolling across the seams and the sight and distance queries
// must stay inside their tables. The input is the centre, a few steps and the statics bytes
// (for two blocks); the map's cells are a hash of the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

#include "FuzzSupport.h"

namespace {
std::vector<uint8_t> gStatics;
uint32_t gSeed = 0;

void Cell(int x, int y, uint16_t* land, int8_t* z) {
    uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ gSeed;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    *land = uint16_t(h & 0xFFFF);
    *z = int8_t((h >> 16) & 0xFF);
}

// The statics go to two blocks of the window: the one under the first centre and the window's
// first corner (which the first scroll away from it takes out of the window). More copies of
// the same bytes would only cost each input more without reaching other code.
int gCentreBlock = -1, gCornerBlock = -1;

const uint8_t* Statics(int block, int32_t* length) {
    if (gStatics.empty() || (block != gCentreBlock && block != gCornerBlock)) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(gStatics.size());
    return gStatics.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        NVReport::setLogFolder(nvfuzz::PrivateRuntimeFolder());
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        for (int i = 0; i < CObjectManager::kTileRecords; ++i) {
            CObjectManager::landTileData[i].texture = uint16_t(i & 1 ? i : 0);
            CObjectManager::itemTileData[i].height = uint8_t(i & 31);
            CObjectManager::itemTileData[i].flags = uint32_t(i) * 2654435761u;
        }
        MapManager::setCellReaderForTests(Cell);
        MapManager::setStaticsReaderForTests(Statics);
        nvfuzz::FillReportMemory();  // a bad block's warning names the block
        return true;
    }();
    (void)once;
    if (size < 12) return 0;
    auto i16 = [&](size_t at) { return int(int16_t(data[at] | (data[at + 1] << 8))); };
    gSeed = uint32_t(data[0] | (data[1] << 8) | (data[2] << 16));
    gStatics.assign(data + 12, data + size);

    MapManager::startup();
    ResetDrawTable();
    MapManager::centerX = i16(3) % 6400;
    MapManager::centerY = i16(5) % 4200;
    MapManager::centerZ = int8_t(data[7]);
    const int range = MapManager::kViewRange;
    gCentreBlock = (MapManager::centerX >> 3) * MapManager::kBlocksHigh + (MapManager::centerY >> 3);
    gCornerBlock = ((MapManager::centerX - range) >> 3) * MapManager::kBlocksHigh + ((MapManager::centerY - range) >> 3);
    MapManager::Refresh();
    for (int s = 0; s < 4; ++s) {
        const int dir = (data[8] >> (s * 2)) & 3;
        static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        MapManager::Scroll(dx[dir] * (1 + data[9] % 9), dy[dir] * (1 + data[10] % 9), int8_t(data[11]));
        MapManager::Refresh();
    }
    const int cx = MapManager::centerX, cy = MapManager::centerY;
    MapManager::LineOfSight(cx - 18, cy - 18, 0, cx + 18, cy + 17, 20, 0xFFFFFFFFu);
    MapManager::GetDistance(MapPoint{cx, cy, 0}, MapPoint{i16(3), i16(5), 0});
    GetTopZAt(cx, cy);

    for (int guard = 0; CObjectManager::worldObjects.head && guard < 1000000; ++guard)
        CObjectManager::worldObjects.head->Release();
    PurgeDrawTable();
    ClearDirtyRects();
    return 0;
}

// Multi items come from multi.mul: any length, any offsets, any flags. Decoding, building the
// component list, placing and moving the multi, the placement preview of the same bytes and
// releasing it all must stay inside their buffers and leave no object behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MultiComponentList.h"
#include "world/MzezuDanager.h"

#include "FuzzSupport.h"

namespace {
std::vector<uint8_t> gItem;

const uint8_t* Item(int, int32_t* length) {
    *length = int32_t(gItem.size());
    return gItem.empty() ? nullptr : gItem.data();
}

void FlatCell(int, int, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = 0;
}

void Once() {
    static bool done = false;
    if (done) return;
    done = true;
    NVReport::setLogFolder(nvfuzz::PrivateRuntimeFolder());
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    MapManager::setCellReaderForTests(FlatCell);
    MzezuDanager::setItemReaderForTests(Item);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Once();
    if (size < 4) return 0;
    // Two bytes for the placement, the rest is the multi item (at most 2000 records).
    const int px = 1000 + data[0] % 64, py = 1000 + data[1] % 64;
    const int dx = int8_t(data[2]), dy = int8_t(data[3]);
    gItem.assign(data + 4, data + std::min<size_t>(size, 4 + 12 * 2000));
    MapManager::centerX = 1020;
    MapManager::centerY = 1020;

    (void)DecodeMultiRecords(data + 4, int32_t(size - 4));

    auto* multi = new CDynamicObj(0x40000001, 1, 0);
    MzezuDanager::PlaceMulti(multi, MapPoint{px, py, 0}, 3);
    MzezuDanager::PlaceMulti(multi, MapPoint{px + dx, py + dy, 1}, 3);
    MzezuDanager::PlaceMulti(multi, MapPoint{px + dx, py + dy, 1}, 4);
    (void)multi->IsInRange(18);
    CObjectManager::UpdateMovement();

    CMultiPreview preview;
    preview.LoadMulti(3, dx, dy, 0);
    preview.ShowAt(px, py);
    RemoveMultiPreviewPieces();
    preview.OnWorldViewLeftPress();

    CObjectManager::ClearWorld();
    while (CObjectManager::allObjects.head) CObjectManager::allObjects.head->Release();
    ResetDrawTable();
    return 0;
}

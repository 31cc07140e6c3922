// radarcol.mul comes from the install, and the radar reads map cells and statics blocks: a
// colour table of any length fills the colours it holds (the rest stay 0), and rendering any
// cells and statics records (graphics past the table, heights and hues of any value, a record
// cut short) around any centre writes only inside the radar's pictures. Input: the centre (two
// u16), the light level, the colour mode, then radarcol.mul and the map bytes cut in two
// (SplitPoint); the map bytes are one map block (196 bytes, every block's) and the statics of
// one block (the first the radar reads): statics for all of them made each input cost the
// radar's whole area in records.
#include <sanitizer/asan_interface.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/CMMF.h"
#include "gump/GumpArt.h"
#include "render/LightLevels.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/RadarWriter.h"
#include "windows/CRadarGump.h"

#include "FuzzSupport.h"

namespace {
constexpr int kFrame = 64;  // a small frame: 32 x 32 cells a render
std::vector<uint8_t> gFrameArt, gBlock(196), gStatics;

const uint8_t* FrameArt(int id, int32_t* length, int32_t* extra) {
    if (id != 5010) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(gFrameArt.size());
    *extra = datagen::GumpArtExtra(kFrame, kFrame);
    return gFrameArt.data();
}
const uint8_t* Block(int) { return gBlock.data(); }
int gStaticsBlock = -1;  // the block the statics belong to: the first one the radar reads
const uint8_t* Statics(int block, int32_t* length) {
    if (gStaticsBlock < 0) gStaticsBlock = block;
    *length = block == gStaticsBlock ? int32_t(gStatics.size()) : 0;
    return *length ? gStatics.data() : nullptr;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = nvfuzz::QuietInstallOnce("radar");
        gFrameArt = datagen::EncodeGumpArt(kFrame, kFrame, datagen::RadarFramePixels(kFrame));
        setGumpArtReaderForTests(FrameArt);
        CRadarGump::setReadersForTests(Block, Statics);
        nvfuzz::FillReportMemory();  // "radarcol.mul now open N times" is new on every input
        return f;
    }();
    if (size < 8 || size > 200000) return 0;
    MapManager::centerX = U16(data);
    MapManager::centerY = U16(data + 2);
    globalLightLevel = data[4] & 31;
    personalLightLevel = data[4] >> 5;
    CApp::use565 = data[5] & 1;
    const uint8_t* rest = data + 6;
    const size_t n = size - 6, split = nvfuzz::SplitPoint(rest, n);
    nvfuzz::WriteInputFile(folder, "radarcol.mul", rest + 2, split - 2);
    const uint8_t* map = rest + split;
    const size_t mapSize = n - split;
    std::fill(gBlock.begin(), gBlock.end(), uint8_t(0));
    std::memcpy(gBlock.data(), map, std::min(mapSize, gBlock.size()));
    gStatics.assign(map + std::min(mapSize, gBlock.size()), map + mapSize);  // exactly: an overread is caught
    gStaticsBlock = -1;

    // The radar is 130 KiB (its colour table); a block that size is mapped and unmapped again
    // on every input. It is made in the same storage each time instead, kept poisoned between
    // inputs, so that a pointer kept to the last radar still fails as freed memory does.
    alignas(CRadarGump) static unsigned char storage[sizeof(CRadarGump)];
    ASAN_UNPOISON_MEMORY_REGION(storage, sizeof storage);
    auto* radar = new (storage) CRadarGump(0, 0, 5010);
    // The colours are the file's, little-endian, as far as it goes: compared in one go, since a
    // check colour by colour cost the input more than the loading it checks.
    static_assert(std::endian::native == std::endian::little, "the file's colours are taken as they lie");
    const size_t colours = std::min<size_t>((split - 2) / 2, 65536);
    static std::vector<uint16_t> want(65536);
    std::memset(want.data(), 0, want.size() * 2);
    std::memcpy(want.data(), rest + 2, colours * 2);
    if (std::memcmp(radar->radarColors, want.data(), want.size() * 2) != 0) __builtin_trap();
    MapManager::centerX = uint16_t(MapManager::centerX + 37);  // a second render elsewhere
    radar->Render();
    radar->~CRadarGump();
    ASAN_POISON_MEMORY_REGION(storage, sizeof storage);
    if (CGumpManager::radarGump) __builtin_trap();
    return 0;
}

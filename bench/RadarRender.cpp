// Re-rendering the radar after a teleport: the 100 x 100 map image of the synthetic world
// (land, statics, lighting) and its turn into the 200 x 200 frame, alternating between two
// places far apart so no block stays warm from the last render.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/FileManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "platform/Settings.h"
#include "gump/GumpArt.h"
#include "render/LightLevels.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/RadarWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "windows/CRadarGump.h"
#include "world/MapManager.h"

namespace {

// Feeds a CRadarGump from memory and times its Render. Frame art, map blocks and statics come from
// these globals through the reader functions, while the radar colours come from a small install
// folder on disk. The readers, the settings path and FileManager are set up before the gump is
// made and taken down after it is deleted. The timed loop moves the map centre and renders.
std::vector<uint8_t> frameArt;
std::map<int, std::vector<uint8_t>> blocks, statics;

const uint8_t* ReadArt(int id, int32_t* length, int32_t* extra) {
    *length = id == 5010 ? int32_t(frameArt.size()) : 0;
    *extra = datagen::GumpArtExtra(200, 200);
    return id == 5010 ? frameArt.data() : nullptr;
}
// Makes a block on its first request and keeps it, so later renders do not pay for generating it.
// A number is x block * 512 + y block: 66690 gives 130 and 130. Adding to a std::map leaves its
// other elements in place, so pointers handed out earlier stay valid.
const uint8_t* ReadBlock(int number) {
    auto it = blocks.find(number);
    if (it == blocks.end()) it = blocks.emplace(number, datagen::WorldMapBlock(number / 512, number % 512)).first;
    return it->second.data();
}
const uint8_t* ReadStatics(int number, int32_t* length) {
    auto it = statics.find(number);
    *length = it == statics.end() ? 0 : int32_t(it->second.size());
    return it == statics.end() ? nullptr : it->second.data();
}

void BM_RadarRenderAfterTeleport(benchmark::State& state) {
    frameArt = datagen::EncodeGumpArt(200, 200, datagen::RadarFramePixels(200));
    for (const datagen::WorldStatic& s : datagen::WorldStatics()) {
        auto& b = statics[(s.x / 8) * 512 + s.y / 8];
        // Seven bytes per static, low byte first for graphic and hue, with the position inside the
        // 8 x 8 block: x 1043 falls in block 130 at offset 3.
        const uint8_t rec[7] = {uint8_t(s.graphic), uint8_t(s.graphic >> 8), uint8_t(s.x & 7), uint8_t(s.y & 7),
                                uint8_t(s.z), uint8_t(s.hue), uint8_t(s.hue >> 8)};
        b.insert(b.end(), rec, rec + 7);
    }
    setGumpArtReaderForTests(ReadArt);
    CRadarGump::setReadersForTests(ReadBlock, ReadStatics);
    globalLightLevel = 10;
    personalLightLevel = 0;
    MapManager::centerX = datagen::world::kStartX;
    MapManager::centerY = datagen::world::kStartY;
    // An install folder with the data writer's radarcol.mul, which the radar reads.
    const std::string dir = (std::filesystem::temp_directory_path() / "nvbench-radar").string();
    std::filesystem::create_directories(dir);
    datagen::WriteRadarColors(dir);
    NVReport::setLogFolder("/tmp");
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    nvplatform::Settings::setPathForTests(dir + "/settings.ini");
    nvplatform::Settings::set("ExePath", dir + "/");
    FileManager::startup();
    auto* radar = new CRadarGump(0, 0, 5010);
    int flip = 0;
    for (auto _ : state) {
        // The first pass goes to 3000, 2000, the second back to the start, and so on.
        flip ^= 1;
        MapManager::centerX = flip ? 3000 : datagen::world::kStartX;
        MapManager::centerY = flip ? 2000 : datagen::world::kStartY;
        radar->Render();
        benchmark::DoNotOptimize(radar->rotatedFrame->pixels()[100 * 200 + 99]);
    }
    delete radar;
    CRadarGump::setReadersForTests(nullptr, nullptr);
    setGumpArtReaderForTests(nullptr);
    // Cleared so that the global cannot go on pointing at the deleted gump.
    CGumpManager::radarGump = nullptr;
    FileManager::shutdown();
    nvplatform::Settings::setPathForTests("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RadarRenderAfterTeleport)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();

// The world view from the real draw items of the synthetic world, read through the data cache
// as the program reads them: the map's land (flat and stretched), its statics with the house,
// items on the ground, and mobiles with equipment brought in by their packets. An 800 x 600
// view redrawn whole and walking (the scroll and the repaint of its strips), each by day and
// by night (the light pass with ambient darkness); and one frame tick of the world with 200
// mobiles walking: their moves, the movement update and the redraw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <tuple>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "platform/Settings.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/LightLevels.h"
#include "render/ViewRender.h"
#include "render/ViewRing.h"
#include "tests/support/PlayerWithoutRoof.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace {

constexpr int W = 800, H = 600;
using namespace datagen::world;

std::vector<uint8_t> MobilePacket(uint32_t serial, int x, int y, int direction, bool dressed) {
    std::vector<uint8_t> p{0x78, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
                           0x01, 0x90, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0, uint8_t(direction),
                           0, 0, 0, 1};
    if (dressed) {
        const uint32_t shirt = 0x40100000u + serial, sword = 0x40200000u + serial;
        for (auto [s, g, layer] : {std::tuple{shirt, datagen::tiles::kShirt, 5}, std::tuple{sword, datagen::tiles::kSword, 1}})
            p.insert(p.end(), {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s), uint8_t(g >> 8), uint8_t(g),
                               uint8_t(layer)});
    }
    p.insert(p.end(), {0, 0, 0, 0});
    p[1] = uint8_t(p.size() >> 8);
    p[2] = uint8_t(p.size());
    return p;
}

std::vector<uint8_t> MovingPacket(uint32_t serial, int x, int y, int direction) {
    return {0x77, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0x01, 0x90,
            uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0, uint8_t(direction), 0, 0, 0, 1};
}

std::vector<uint8_t> ItemPacket(uint32_t serial, uint16_t graphic, int x, int y) {
    return {0x1A, 0, 14, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
            uint8_t(graphic >> 8), uint8_t(graphic), uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0};
}

struct RealWorld {
    std::string dir;
    std::vector<uint16_t> buffer = std::vector<uint16_t>(size_t(W) * H);
    nvtest::PlayerWithoutRoof* player = nullptr;
    int baseX = 0, baseY = 0;
    std::vector<uint32_t> walkers;

    RealWorld() {
        dir = (std::filesystem::temp_directory_path() / ("nv-bench-view-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        datagen::WriteCacheDataFiles(dir);
        datagen::WriteArtFiles(dir);
        datagen::WriteTexmapFiles(dir);
        datagen::WriteWorldFiles(dir);
        datagen::WriteAnimFiles(dir);
        datagen::WriteTileData(dir);
        NVReport::setLogFolder("/tmp");
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        nvplatform::Settings::setPathForTests(dir + "/settings.ini");
        nvplatform::Settings::set("ExePath", dir + "/");
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        CObjectManager::LoadTileData();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        screenWidth = W;
        screenHeight = H;
        backBufferBits = buffer.data();
        MapManager::startup();
        ResetDrawTable();
        PacketManager::RegisterWorldHandlers();
        player = new nvtest::PlayerWithoutRoof;
        MapManager::centerX = kStartX;
        MapManager::centerY = kStartY;
        MapManager::centerZ = kStartZ;
        fullRedrawPending = 1; // listing reports nothing while the view is built
        MapManager::Refresh();
        // Items on the ground, and dressed mobiles, around the start.
        for (int i = 0; i < 120; ++i) {
            const uint16_t kinds[] = {datagen::tiles::kChest, datagen::tiles::kGold, datagen::tiles::kBread,
                                      datagen::tiles::kBackpack, datagen::tiles::kLantern};
            auto p = ItemPacket(0x40000000u + uint32_t(i), kinds[i % 5], kStartX - 10 + i % 21, kStartY - 8 + (i / 21) * 3);
            PacketDispatch::Route(p.data(), int(p.size()));
        }
        for (int i = 0; i < 200; ++i) {
            const uint32_t serial = 0x1000u + uint32_t(i);
            auto p = MobilePacket(serial, kStartX - 10 + i % 20, kStartY - 10 + i / 20 * 2, 2, i % 2 == 0);
            PacketDispatch::Route(p.data(), int(p.size()));
            walkers.push_back(serial);
        }
        baseX = (kStartX + MapManager::mapWidth - kStartY) * 22 - W / 2;
        baseY = (kStartX + kStartY) * 22 - H / 2;
        viewScreenOffsetX = baseX;
        viewScreenOffsetY = baseY;
        ClearDirtyRects();
    }
    ~RealWorld() {
        delete player;
        CDHDCache::shutdown();
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
        std::filesystem::remove_all(dir);
    }
};

RealWorld& World() {
    static RealWorld w;
    return w;
}

void SetNight(bool night) {
    globalLightLevel = night ? 22 : 0;
    personalLightLevel = 0;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(size_t(W) * H, 0x1234), b(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

void BM_WholeRedraw(benchmark::State& state) {
    RealWorld& w = World();
    SetNight(state.range(0) != 0);
    for (auto _ : state) {
        ForceDirtyWholeView();
        RenderView();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
    benchmark::DoNotOptimize(w.buffer.data());
}
BENCHMARK(BM_WholeRedraw)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WalkingFrame(benchmark::State& state) {
    RealWorld& w = World();
    SetNight(state.range(0) != 0);
    ForceDirtyWholeView();
    RenderView();
    int step = 0;
    for (auto _ : state) {
        // One diagonal cell step each frame, back and forth.
        const int d = (step++ & 1) ? -22 : 22;
        viewScreenOffsetX -= d;
        ScrollView(d, 0);
        ScrollView(0, d);
        viewScreenOffsetY -= d;
        RenderView();
        benchmark::ClobberMemory();
    }
    viewScreenOffsetX = w.baseX;
    viewScreenOffsetY = w.baseY;
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_WalkingFrame)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame tick of the world with 200 mobiles walking at a walking pace (a step every fourth
// tick, a quarter of them each tick, east and back): their move packets, the movement update
// of every mobile and the redraw of what changed.
void BM_FrameTick200Walking(benchmark::State& state) {
    RealWorld& w = World();
    SetNight(state.range(0) != 0);
    ForceDirtyWholeView();
    RenderView();
    std::vector<int> steps(w.walkers.size(), 0);
    long tick = 0;
    for (auto _ : state) {
        for (size_t i = size_t(tick & 3); i < w.walkers.size(); i += 4) {
            const int east = (steps[i]++ & 1) == 0;
            auto p = MovingPacket(w.walkers[i], kStartX - 10 + int(i % 20) + east, kStartY - 10 + int(i / 20) * 2,
                                  east ? 2 : 6);
            PacketDispatch::Route(p.data(), int(p.size()));
        }
        CObjectManager::UpdateMovement();
        RenderView();
        ++tick;
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_FrameTick200Walking)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Path search cost: a short search over open ground, the worst case that expands the full
// 5000 nodes (every new node a linear insertion and two linear duplicate searches) with a stub
// step test, a search through the walking rules over a small map with a wall, a single step
// test, and the worst case the program meets: the walking rules on the synthetic world as it
// is loaded around the player, searching for a goal that no path reaches.
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"

#include <map>
#include <vector>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "render/DrawManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/PathManager.h"
#include "world/PlayerWalk.h"

namespace {

bool OpenGround(int, int, int, int, int& newZ) {
    newZ = 0;
    return true;
}
// Everything west of x 1000 is open; the goal lies beyond a wall that nothing crosses.
bool WalledIn(int x, int, int, int, int& newZ) {
    newZ = 0;
    return x < 1000;
}

void BM_PathAcrossOpenGround(benchmark::State& state) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    PathManager::startup();
    PathManager::setStepTestForTests(OpenGround);
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(500, 500, 0, 520, 510, 0, 500, 1));
    PathManager::setStepTestForTests(nullptr);
    PathManager::shutdown();
}
BENCHMARK(BM_PathAcrossOpenGround);

void BM_PathExpandsTheFullLimit(benchmark::State& state) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    PathManager::startup();
    PathManager::setStepTestForTests(WalledIn);
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(990, 500, 0, 1010, 500, 0, 5000, 0));
    state.counters["expansions"] = PathManager::expansions;
    PathManager::setStepTestForTests(nullptr);
    PathManager::shutdown();
}
BENCHMARK(BM_PathExpandsTheFullLimit)->Unit(benchmark::kMillisecond);

// Flat land at z 0 and a wall of impassable statics at x 100 from y 90 to 110.
std::map<int, std::vector<uint8_t>> statics;
void Cell(int, int, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = 0;
}
const uint8_t* Statics(int block, int32_t* length) {
    auto it = statics.find(block);
    *length = it == statics.end() ? 0 : int32_t(it->second.size());
    return it == statics.end() ? nullptr : it->second.data();
}

struct MapWithWall {
    MapWithWall() {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData[0x80].flags = 0x40;
        CObjectManager::itemTileData[0x80].height = 20;
        for (int y = 90; y <= 110; ++y) {
            auto& b = statics[(100 >> 3) * 512 + (y >> 3)];
            const uint8_t rec[7] = {0x80, 0, uint8_t(100 & 7), uint8_t(y & 7), 0, 0, 0};
            b.insert(b.end(), rec, rec + 7);
        }
        MapManager::setCellReaderForTests(Cell);
        MapManager::setStaticsReaderForTests(Statics);
        MapManager::startup();
        ResetDrawTable();
        MapManager::centerX = MapManager::centerY = 100;
        MapManager::Refresh();
        PathManager::startup();
    }
    ~MapWithWall() {
        PathManager::shutdown();
        for (int guard = 0; CObjectManager::worldObjects.head && guard < 100000; ++guard)
            CObjectManager::worldObjects.head->Release();
        PurgeDrawTable();
        ResetDrawTable();
        MapManager::setCellReaderForTests(nullptr);
        MapManager::setStaticsReaderForTests(nullptr);
        CObjectManager::FreeTileData();
        statics.clear();
    }
};

void BM_PathAroundAWallOnTheMap(benchmark::State& state) {
    MapWithWall world;
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(97, 100, 0, 103, 100, 0, 500, 1));
    state.counters["expansions"] = PathManager::expansions;
}
BENCHMARK(BM_PathAroundAWallOnTheMap)->Unit(benchmark::kMillisecond);

void BM_StepTest(benchmark::State& state) {
    MapWithWall world;
    int newZ = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CanStepTo(99, 100, 0, 2, newZ));
}
BENCHMARK(BM_StepTest);

// The player at the start of the synthetic world, the loaded map around it (37 x 37 cells, its
// statics and the house), the goal just outside it: every cell that the rules let the search
// reach from the start is expanded before it gives up (counter expansions; the real map holds
// fewer than the limit of 5000).
void BM_PathExpandsTheLoadedWorld(benchmark::State& state) {
    nvbench::World world;
    nvbench::World::Clear();
    MapManager::centerX = datagen::world::kStartX;
    MapManager::centerY = datagen::world::kStartY;
    MapManager::centerZ = datagen::world::kStartZ;
    MapManager::Refresh();
    PathManager::startup();
    const int x = datagen::world::kStartX, y = datagen::world::kStartY, z = datagen::world::kStartZ;
    for (auto _ : state) benchmark::DoNotOptimize(PathManager::FindPath(x, y, z, x + 30, y, z, 5000, 0));
    state.counters["expansions"] = PathManager::expansions;
    PathManager::shutdown();
    nvbench::World::Clear();
}
BENCHMARK(BM_PathExpandsTheLoadedWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

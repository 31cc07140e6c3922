// The map around the player: a full refresh after a teleport (1369 land tiles and the 36
// statics blocks), the refresh of one step that changes the statics window, and the object
// pools under churn. The map and statics are the synthetic world read through the cache.
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"

#include <string>
#include <vector>

#include "core/CApp.h"
#include "render/DrawManager.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"

namespace {

using nvbench::World;

void BM_RefreshAfterTeleport(benchmark::State& state) {
    World world;
    long tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World::Clear();
        const long before = MapManager::landTilesCreated;
        MapManager::centerX = datagen::world::kStartX;
        MapManager::centerY = datagen::world::kStartY;
        MapManager::centerZ = 0;
        state.ResumeTiming();
        MapManager::Refresh();
        tiles = MapManager::landTilesCreated - before;
    }
    state.counters["land_tiles"] = double(tiles);
    state.counters["statics"] = double(CObjectManager::worldObjects.Count());
}
BENCHMARK(BM_RefreshAfterTeleport)->Unit(benchmark::kMillisecond);

// Every step crosses a block boundary of the statics window: one column of 6 blocks leaves,
// one arrives, with a column of 37 land tiles.
void BM_StepWithBlockChange(benchmark::State& state) {
    World world;
    World::Clear();
    // (centre - 18) >> 3 changes between x = 1041 and x = 1042.
    MapManager::centerX = 1041;
    MapManager::centerY = datagen::world::kStartY;
    MapManager::Refresh();
    int d = 1;
    for (auto _ : state) {
        MapManager::centerX += d;
        d = -d;
        MapManager::Refresh();
        ClearDirtyRects();
    }
}
BENCHMARK(BM_StepWithBlockChange)->Unit(benchmark::kMicrosecond);

// 10,000 objects (statics and plain items, half each) taken from their pools, placed in the
// world (listed, their art looked up) and given back.
void BM_PoolChurn10000(benchmark::State& state) {
    World world;
    World::Clear();
    std::vector<CObj*> objects(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            CObj* o = (i & 1) ? static_cast<CObj*>(NewDynamicObj(0x40000000u + uint32_t(i), 0x0EED, 0))
                              : NewStaticObj(0x0064);
            o->AddToWorld(i % 64, (i / 64) % 64, 0);
            objects[size_t(i)] = o;
        }
        for (CObj* o : objects) o->Release();
        ClearDirtyRects();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_PoolChurn10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

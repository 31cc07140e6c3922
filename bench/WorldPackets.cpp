// Object lookup by serial at two world sizes, and a burst of world packets through the
// dispatcher with the data cache and tile data of norvane-mkdata's install set up as the
// program has them (the counter "reports" says how many report lines a burst wrote: it must
// be 0, so that no logging is measured).
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "platform/Settings.h"

#include "core/CApp.h"
#include "core/NVReport.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"

namespace {
struct World {
    World() {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        if (!CObjectManager::itemTileData) {
            CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
            CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        }
        MapManager::centerX = 1040;
        MapManager::centerY = 1056;
        CApp::playerSerial = 0x100;
        if (!pPlayerObject) pPlayerObject = new CPlayerMobile(0x100, 400, 0);
        PacketManager::RegisterWorldHandlers();
    }
    ~World() {
        for (;;) {
            CDynamicObj* o = CObjectManager::allObjects.head;
            while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
            if (!o) break;
            o->Release();
        }
    }
};

void Fill(int count) {
    for (int i = 0; i < count; ++i)
        CObjectManager::HandleMove(0x40000000u + uint32_t(i), 0x0EED, 0, 1, 1030 + i % 20, 1046 + (i / 20) % 20, 0, 0, 0, 0);
}

void BM_LookupBySerial(benchmark::State& state) {
    World w;
    const int n = int(state.range(0));
    Fill(n);
    uint32_t i = 0;
    for (auto _ : state) {
        // The oldest objects sit at the list's tail: the walk's worst case.
        benchmark::DoNotOptimize(CObjectManager::GetObjectBySerial(0x40000000u + (i++ % 16)));
    }
}
BENCHMARK(BM_LookupBySerial)->Arg(2000)->Arg(20000);

// A serial nobody has (every new item's first lookup): a walk would visit every object.
void BM_LookupMissingSerial(benchmark::State& state) {
    World w;
    Fill(int(state.range(0)));
    uint32_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CObjectManager::GetObjectBySerial(0x50000000u + (i++ % 16)));
}
BENCHMARK(BM_LookupMissingSerial)->Arg(2000)->Arg(20000);

std::vector<uint8_t> Item(uint32_t serial, uint16_t x, uint16_t y) {
    return {0x1A, 0, 14, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
            0x0E, 0xED, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0};
}
std::vector<uint8_t> Moving(uint32_t serial, uint16_t x, uint16_t y) {
    return {0x77, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0x01, 0x90,
            uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0, 2, 0, 0, 0, 1};
}

// The program's lock files in a folder of this run's own, before anything reports.
const std::string kRunDir = [] {
    const std::string d = (std::filesystem::temp_directory_path() / ("nv-bench-packets-" + std::to_string(::getpid()))).string();
    nvbench::IsolateRuntimeDir(d);
    return d;
}();

// The install as norvane-mkdata writes it (art, anim, tile data...), read through the data
// cache as the program reads it.
struct CachedInstall {
    bool ok = false;
    CachedInstall() {
        const std::string install = kRunDir + "/install";
        if (!std::filesystem::exists(install + "/nv.cfg") && !nvbench::WriteProgramInstall(install)) return;
        nvplatform::Settings::setPathForTests(kRunDir + "/settings.ini");
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        CObjectManager::FreeTileData();
        CObjectManager::LoadTileData();
        ok = true;
    }
    ~CachedInstall() {
        CDHDCache::shutdown();
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
    }
};

void BM_PacketBurst(benchmark::State& state) {
    CachedInstall install;
    if (!install.ok) {
        state.SkipWithError("norvane-mkdata failed");
        return;
    }
    World w;
    static std::atomic<long> reports{0};
    NVReport::setSink([](NVReportLevel, const std::string&) { ++reports; });
    for (int i = 0; i < 100; ++i) CObjectManager::HandleMove(0x2000u + uint32_t(i), 400, 0, 0, 1030 + i % 20, 1050, 0, 2, 0, 0);
    std::vector<std::vector<uint8_t>> burst;
    for (int i = 0; i < 1000; ++i)
        burst.push_back(i % 2 ? Moving(0x2000u + uint32_t(i % 100), uint16_t(1030 + i % 20), uint16_t(1051 + i % 3))
                              : Item(0x40000000u + uint32_t(i), uint16_t(1030 + i % 20), uint16_t(1046 + i % 20)));
    reports = 0;
    for (auto _ : state) {
        for (auto& p : burst) PacketDispatch::Route(p.data(), int(p.size()));
        state.PauseTiming();
        for (CMobile* m = CObjectManager::mobiles.head; m; m = LiveLink(m->mobileLinks.next)) m->stepCount = 0;
        state.ResumeTiming();
    }
    state.counters["reports"] = double(reports) / double(state.iterations());
    if (reports != 0) state.SkipWithError("the burst wrote report lines");
    NVReport::setSink([](NVReportLevel, const std::string&) {});
}
BENCHMARK(BM_PacketBurst)->Unit(benchmark::kMillisecond);
}  // namespace
BENCHMARK_MAIN();

// Graphical effects: the per-tick update of many flights (one gump update and one re-listing of
// the draw item each), and of standing effects counting down their lifetime.
#include <benchmark/benchmark.h>

#include <string>

#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/DrawManager.h"
#include "world/CMissileGump.h"

namespace {

void Quiet() { NVReport::setSink([](NVReportLevel, const std::string&) {}); }

void ClearGumps() {
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    ResetDrawTable();
}

void BM_FlightTicks(benchmark::State& state) {
    Quiet();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ClearGumps();
        // Long flights (about 250 steps) so that none ends during the timed ticks.
        for (int i = 0; i < n; ++i)
            CGumpManager::AddGump(new CMissileGump(100 + i % 32, 100, 0, 100 + i % 32, 100, -1000, 0x1000, 0, 0, 0, 0, 0),
                                  nullptr, 1);
        state.ResumeTiming();
        for (int t = 0; t < 100; ++t) CGumpManager::Update();
    }
    ClearGumps();
    state.SetItemsProcessed(state.iterations() * n * 100);
}
BENCHMARK(BM_FlightTicks)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_StandingTicks(benchmark::State& state) {
    Quiet();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ClearGumps();
        for (int i = 0; i < n; ++i)
            CGumpManager::AddGump(new CMissileGump(100 + i % 32, 100 + i / 32, 0, 0x2000, 10, 200, 0, 1, 0, 0),
                                  nullptr, 1);
        state.ResumeTiming();
        for (int t = 0; t < 100; ++t) CGumpManager::Update();
    }
    ClearGumps();
    state.SetItemsProcessed(state.iterations() * n * 100);
}
BENCHMARK(BM_StandingTicks)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

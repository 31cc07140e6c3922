// Routing mouse events from the platform queue through the window messages and MouseManager to
// 30 open gumps (press, release, move, and the per-tick hover pass after each move): the cost
// per event, which should stay flat from 1,000 to 10,000 events.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"

namespace {

struct Window : CGump {
    Window(int x, int y) : CGump(x, y, nullptr, nullptr, 1, 120, 90) {}
    bool UsesColorKey() const override { return false; }
    // Does not call the base handler: a release only gives up the capture, so that no window holds
    // on to the events that follow.
    void OnLButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
};

void BM_RouteMouseEvents(benchmark::State& state) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    auto platform = nvplatform::CreatePlatform(nvplatform::BackendKind::Null);
    // Borrowed before the platform is moved into Install. Moving the owner leaves the object where
    // it is, so the pointer holds until the old platform is put back at the end.
    auto* events = static_cast<nvplatform::NullEvents*>(platform->events.get());
    platform->clock = std::make_unique<nvplatform::ManualClock>(1000);
    auto old = nvplatform::Install(std::move(platform));
    screenWidth = 640;
    screenHeight = 480;
    CGumpManager::startup();
    MouseManager::startup();
    // Six columns and five rows. Windows are 120 wide but 100 apart, so neighbours in a row
    // overlap by 20 pixels; the last one starts at (500, 360) and ends inside the screen.
    for (int i = 0; i < 30; ++i) CGumpManager::AddGump(new Window((i % 6) * 100, (i / 6) * 90), nullptr);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) {
            nvplatform::Event e;
            // Move, press, release in turn. The sizes 100, 1,000 and 10,000 all leave 1 when
            // divided by 3, so a batch ends on a move and no press is left without its release.
            const int kind = i % 3;
            e.type = kind == 0 ? nvplatform::EventType::MouseMove
                               : kind == 1 ? nvplatform::EventType::ButtonDown : nvplatform::EventType::ButtonUp;
            e.button = 1;
            e.x = (i * 37) % 640;
            e.y = (i * 53) % 480;
            events->inject(e);
        }
        state.ResumeTiming();
        NVMsg m;
        // Runs until the queue is empty, so each iteration handles its own batch and leaves
        // nothing for the next.
        while (PeekMessage(m)) {
            DispatchMessage(m);
            if (m.message == WM_MOUSEMOVE) MouseManager::Update();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.SetComplexityN(n);
    // The managers are shut down while the platform they ran on is still installed; only then does
    // the old one return.
    MouseManager::shutdown();
    CGumpManager::shutdown();
    nvplatform::Install(std::move(old));
    NVReport::setSink(nullptr);
}
BENCHMARK(BM_RouteMouseEvents)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

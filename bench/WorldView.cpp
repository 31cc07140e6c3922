// The world view of the real program: started as WinMain starts it (null backend, manual
// clock) in the install norvane-mkdata writes, and brought into the world by the packets a
// shard sends: the login confirm, 120 items on the ground (lanterns among them, the boat
// multi), 200 mobiles of which half wear a shirt and a sword, and the login complete. The map
// supplies the land (flat and stretched) and its statics with the house. Everything is read
// through the data cache as the program reads it.
//   BM_WholeRedraw     the whole 800 x 600 view repainted, by day and by night (the light pass)
//   BM_WalkingFrame    one diagonal cell step: the scroll through the ring and the strips' repaint
//   BM_FrameTick200Walking  one whole frame of the main loop (its passes of 100 ms: the
//                      messages, the frame tick with every manager's update and the movement
//                      of the 200 mobiles, a quarter of them sent a step each frame, and the
//                      redraw with the windows and the present)
// Counters: the draw items of the view by kind (none may be zero: the view is the real one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "core/WinMain.h"
#include "net/PacketDispatch.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "render/CDrawItem.h"
#include "render/DrawManager.h"
#include "render/LightLevels.h"
#include "render/ViewRender.h"
#include "tools/datagen/lib/ConfigWriter.h"
#include "tools/datagen/lib/MultiWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "tools/testshard/lib/StateScript.h"
#include "tools/testshard/lib/WorldScript.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {

using namespace datagen::world;
constexpr uint32_t kPlayer = 0x00001000u;
constexpr int kWalkers = 200;

void Route(std::vector<uint8_t> p) { PacketDispatch::Route(p.data(), int(p.size())); }

struct ProgramInWorld {
    std::string dir, problem;
    nvplatform::ManualClock* clock = nullptr;
    std::vector<uint32_t> walkers;
    std::vector<int> walkerX, walkerY;

    ProgramInWorld() {
        dir = (std::filesystem::temp_directory_path() / ("nv-bench-world-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        nvbench::IsolateRuntimeDir(dir);
        const std::string install = dir + "/install";
        if (!nvbench::WriteProgramInstall(install)) {
            problem = "norvane-mkdata failed";
            return;
        }
        // The 800 x 600 game area.
        datagen::ConfigLines cfg = datagen::DefaultNvCfg();
        for (auto& line : cfg)
            if (line.first == "GamePlayWindowSize") line.second = "800x600";
        datagen::WriteConfigFile(install + "/nv.cfg", cfg);
        if (::chdir(install.c_str()) != 0) {
            problem = "cannot enter the install";
            return;
        }
        NVReport::setLogFolder(dir);
        auto platform = nvplatform::CreatePlatform(nvplatform::BackendKind::Null);
        static_cast<nvplatform::NullDisplay*>(platform->display.get())->boxesToStderr = true;
        auto c = std::make_unique<nvplatform::ManualClock>(1000);
        clock = c.get();
        platform->clock = std::move(c);
        platform->timer = std::make_unique<nvplatform::NullTimer>();
        nvplatform::Install(std::move(platform));
        WinMainStart();

        // The world as the shard sends it.
        Route(testshard::LoginConfirmPacket(kPlayer, 400, kStartX, kStartY, kStartZ, 4));
        const uint16_t kinds[] = {datagen::tiles::kChest, datagen::tiles::kGold, datagen::tiles::kBread,
                                  datagen::tiles::kBackpack, datagen::tiles::kLantern};
        for (int i = 0; i < 120; ++i)
            Route(testshard::WorldItemPacket(0x40000000u + uint32_t(i), kinds[i % 5], uint16_t(kStartX - 10 + i % 21),
                                             uint16_t(kStartY - 8 + (i / 21) * 3), 0));
        Route(testshard::WorldItemPacket(0x40000F00u, uint16_t(0x4000 + datagen::kBoatMultiId), uint16_t(kStartX + 6),
                                         uint16_t(kStartY + 6), 0));
        for (int i = 0; i < kWalkers; ++i) {
            const uint32_t serial = 0x2000u + uint32_t(i);
            const int x = kStartX - 10 + i % 20, y = kStartY - 10 + i / 20 * 2;
            std::vector<testshard::Equipment> worn;
            if (i % 2 == 0)
                worn = {{0x40100000u + serial, datagen::tiles::kShirt, 5, 0}, {0x40200000u + serial, datagen::tiles::kSword, 1, 0}};
            Route(testshard::MobileIncomingPacket(serial, 400, uint16_t(x), uint16_t(y), 0, 2, 0, 0, 1, worn));
            walkers.push_back(serial);
            walkerX.push_back(x);
            walkerY.push_back(y);
        }
        Route(testshard::LoginCompletePacket());
        // The window system's answer to the main window taking the game area's size (the
        // null display, unlike a real one, sends none).
        auto* display = static_cast<nvplatform::NullDisplay*>(nvplatform::Current().display.get());
        nvplatform::Event resized;
        resized.type = nvplatform::EventType::Resized;
        display->getClientSize(resized.width, resized.height);
        static_cast<nvplatform::NullEvents*>(nvplatform::Current().events.get())->inject(resized);
        for (int i = 0; i < 20; ++i) Tick(); // settle: the view built, the login windows gone
        if (!pPlayerObject) problem = "the player did not enter the world";
        else if (screenWidth != 800 || screenHeight != 600) problem = "the game area is not 800 x 600";
    }

    // One frame of the program: two passes of the main loop, 50 ms apart on the clock (its
    // grid); the frame tick keeps 76 ms from the last one, so one of the two runs it.
    void Tick() {
        for (int i = 0; i < 2; ++i) {
            clock->advance(50);
            MainLoopPass(run);
        }
    }
    MainLoopRun run;
};

ProgramInWorld& Program() {
    static ProgramInWorld p;
    return p;
}

// Draw items in the view's cells, by kind.
void CountItems(benchmark::State& state) {
    int land = 0, statics = 0, objects = 0, mobiles = 0;
    for (auto& column : DrawMapThingie::table)
        for (CDrawItem* head : column)
            for (CDrawItem* d = head; d; d = d->nextDraw) {
                if (d->IsLand() || d->IsStretchedLand()) ++land;
                else if (d->IsMobile()) ++mobiles;
                else if (!d->IsDynamic()) ++statics;
                else ++objects;
            }
    state.counters["land"] = land;
    state.counters["statics"] = statics;
    state.counters["items"] = objects;
    state.counters["mobiles"] = mobiles;
    if (!land || !statics || !objects || mobiles < kWalkers) state.SkipWithError("the view is not the full world");
}

bool Ready(benchmark::State& state) {
    ProgramInWorld& p = Program();
    if (!p.problem.empty()) state.SkipWithError(p.problem.c_str());
    return p.problem.empty();
}

void SetNight(bool night) {
    globalLightLevel = night ? 22 : 0;
    personalLightLevel = 0;
}

void BM_WholeRedraw(benchmark::State& state) {
    if (!Ready(state)) return;
    SetNight(state.range(0) != 0);
    for (auto _ : state) {
        ForceDirtyWholeView();
        RenderView();
        benchmark::ClobberMemory();
    }
    CountItems(state);
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_WholeRedraw)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WalkingFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    SetNight(state.range(0) != 0);
    ForceDirtyWholeView();
    RenderView();
    const int x0 = viewScreenOffsetX, y0 = viewScreenOffsetY;
    int step = 0;
    for (auto _ : state) {
        // One diagonal cell step each frame, back and forth: 22 pixels each way.
        const int d = (step++ & 1) ? -22 : 22;
        viewScreenOffsetX -= d;
        ScrollView(d, 0);
        viewScreenOffsetY -= d;
        ScrollView(0, d);
        RenderView();
        benchmark::ClobberMemory();
    }
    viewScreenOffsetX = x0;
    viewScreenOffsetY = y0;
    ForceDirtyWholeView();
    RenderView();
    CountItems(state);
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_WalkingFrame)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameTick200Walking(benchmark::State& state) {
    if (!Ready(state)) return;
    ProgramInWorld& p = Program();
    SetNight(state.range(0) != 0);
    long tick = 0;
    int presents = 0;
    auto* display = static_cast<nvplatform::NullDisplay*>(nvplatform::Current().display.get());
    const int presents0 = display->presentCount;
    for (auto _ : state) {
        // A walking pace: each mobile steps every fourth tick, east and back.
        for (size_t i = size_t(tick & 3); i < p.walkers.size(); i += 4) {
            const bool east = ((tick >> 2) & 1) == 0;
            Route(testshard::MobileMovingPacket(p.walkers[i], 400, uint16_t(p.walkerX[i] + (east ? 1 : 0)),
                                                uint16_t(p.walkerY[i]), 0, east ? 2 : 6, 0, 0, 1));
        }
        p.Tick();
        ++tick;
        benchmark::ClobberMemory();
    }
    presents = display->presentCount - presents0;
    state.counters["presents/tick"] = double(presents) / double(state.iterations());
    if (presents < state.iterations()) state.SkipWithError("a tick drew no frame");
    CountItems(state);
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_FrameTick200Walking)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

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
//                      redraw with the windows and the present into the null display). The null
//                      audio output mixes its 100 ms of sound in the same passes, on this
//                      thread, where a real output mixes on its own: its time is given apart
//                      (counter mix_ms) and not counted in the tick's. Both are the main
//                      thread's processor time.
//   BM_FiftyNewSpeechTexts  the windows pass of a frame over the view just drawn (save-under,
//                      every window, the pixels put back; not the present), alone and with 50
//                      mobiles in sight each given a new line that wraps to two
// Counters: the draw items of the view by kind (none may be zero: the view is the real one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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
#include "gump/CGumpManager.h"
#include "net/PacketDispatch.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/null/NullAudio.h"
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

// The main thread's processor time: a busy machine stretches the wall time of a tick, not its
// own work.
std::chrono::nanoseconds ThreadTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The null output with its mixing timed: the frame tick's benchmark counts it apart.
class TimedNullAudio : public nvplatform::NullAudio {
public:
    using NullAudio::NullAudio;
    void update() override {
        const auto t0 = ThreadTime();
        NullAudio::update();
        spent += ThreadTime() - t0;
    }
    std::chrono::nanoseconds spent{};
};

struct ProgramInWorld {
    std::string dir, problem;
    nvplatform::ManualClock* clock = nullptr;
    TimedNullAudio* audio = nullptr;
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
        for (auto& line : cfg) {
            if (line.first == "GamePlayWindowSize") line.second = "800x600";
            if (line.first == "ClientFirstLaunch") line.second = "no";  // no introduction
        }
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
        auto a = std::make_unique<TimedNullAudio>(*clock);
        audio = a.get();
        platform->audio = std::move(a);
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
    std::chrono::nanoseconds mixed{};
    for (auto _ : state) {
        const auto t0 = ThreadTime();
        const auto mix0 = p.audio->spent;
        // A walking pace: each mobile steps every fourth tick, east and back.
        for (size_t i = size_t(tick & 3); i < p.walkers.size(); i += 4) {
            const bool east = ((tick >> 2) & 1) == 0;
            Route(testshard::MobileMovingPacket(p.walkers[i], 400, uint16_t(p.walkerX[i] + (east ? 1 : 0)),
                                                uint16_t(p.walkerY[i]), 0, east ? 2 : 6, 0, 0, 1));
        }
        p.Tick();
        ++tick;
        benchmark::ClobberMemory();
        const auto mix = p.audio->spent - mix0;
        mixed += mix;
        state.SetIterationTime(std::chrono::duration<double>(ThreadTime() - t0 - mix).count());
    }
    state.counters["mix_ms"] = std::chrono::duration<double, std::milli>(mixed).count() / double(state.iterations());
    presents = display->presentCount - presents0;
    state.counters["presents/tick"] = double(presents) / double(state.iterations());
    if (presents < state.iterations()) state.SkipWithError("a tick drew no frame");
    CountItems(state);
    state.SetLabel(state.range(0) ? "night light pass" : "daylight");
}
BENCHMARK(BM_FrameTick200Walking)->ArgName("night")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FiftyNewSpeechTexts(benchmark::State& state) {
    if (!Ready(state)) return;
    ProgramInWorld& p = Program();
    SetNight(false);
    ForceDirtyWholeView();
    RenderView();
    // Speakers whose whole figure is in the view, with room above it for two lines.
    std::vector<CObj*> speakers;
    for (uint32_t serial : p.walkers) {
        CObj* m = CObjectManager::GetObjectBySerial(serial);
        if (!m) continue;
        const ClipRect& r = m->screenRect;
        const int left = r.left - viewScreenOffsetX, top = r.top - viewScreenOffsetY;
        const int right = r.right - viewScreenOffsetX, bottom = r.bottom - viewScreenOffsetY;
        if (left >= 0 && top >= 40 && right <= screenWidth && bottom <= screenHeight) speakers.push_back(m);
        if (speakers.size() == 50) break;
    }
    if (speakers.size() < 50) {
        state.SkipWithError("fewer than 50 speakers in the view");
        return;
    }
    const bool speak = state.range(0) != 0;
    const ClipRect whole{0, 0, screenWidth, screenHeight};
    for (auto _ : state) {
        if (speak)
            for (CObj* m : speakers) m->AddBark("Well met, traveller! The tide is high and the inn is warm tonight.", 53, 3, nullptr, 0);
        CGumpManager::DrawAllGumps(whole, 0);
        CGumpManager::RestoreSavedUnder();
        benchmark::ClobberMemory();
        if (speak) {
            state.PauseTiming();
            for (CObj* m : speakers) m->DeleteAllBarks();
            state.ResumeTiming();
        }
    }
    state.SetLabel(speak ? "50 new texts" : "no speech");
}
BENCHMARK(BM_FiftyNewSpeechTexts)->ArgName("speak")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The options window from the install's own "options" section and art (read through the cache
// as the program reads them): opening it (all ten tabs parsed, the pages built, the first tab
// laid out and drawn), and one tick of dragging a slider (its value moved, the tab drawn again).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "platform/Settings.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/OptionItems.h"
#include "windows/OptionsGump.h"

namespace {

// Times the options gump against a made-up install. Scene writes that install into a temporary
// folder, points the settings and config at it, and only then starts the managers that read it.
// TheScene builds the Scene on its first call, ahead of the timed loops, and both benchmarks share
// it until exit. They make their gumps with CreateOptionsGump and hand them to CGumpManager.
struct Scene {
    std::string dir;
    Scene() {
        // The process id keeps two runs at the same time out of each other's folder, and
        // remove_all clears what an earlier process with the same id may have left.
        dir = (std::filesystem::temp_directory_path() / ("nv-bench-options-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
        datagen::WriteCacheDataFiles(dir);
        datagen::WriteGumpArtFiles(dir);
        datagen::WriteUnicodeFonts(dir);
        datagen::WriteLanguageFiles(dir);
        NVReport::setLogFolder("/tmp");
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        nvplatform::Settings::setPathForTests(dir + "/settings.ini");
        nvplatform::Settings::set("ExePath", dir + "/");
        SetConfigFolderForTests(dir);
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        LanguageManager::startup();
        LoadUnicodeFont();
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
    }
    // Gumps go first, while the managers still run; then language, cache and files stop in the
    // reverse order of their startup. The folder is removed last, after its readers have stopped.
    ~Scene() {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        LanguageManager::shutdown();
        CDHDCache::shutdown();
        FileManager::shutdown();
        SetConfigFolderForTests("");
        nvplatform::Settings::setPathForTests("");
        std::filesystem::remove_all(dir);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void BM_OpenOptionsWindow(benchmark::State& st) {
    TheScene();
    for (auto _ : st) {
        CGump* g = CreateOptionsGump();
        CGumpManager::AddGump(g, nullptr);
        benchmark::DoNotOptimize(g);
        // Closing is left out of the measurement, but each gump must still go before the next
        // pass, or open windows would pile up.
        st.PauseTiming();
        delete g;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsWindow)->Unit(benchmark::kMillisecond);

void BM_RedrawTabWhileDraggingSlider(benchmark::State& st) {
    TheScene();
    auto* g = static_cast<OptionsGump*>(CreateOptionsGump());
    CGumpManager::AddGump(g, nullptr);
    g->ShowTab(1);  // the sound tab: two sliders among its items
    SliderOptionItem* slider = nullptr;
    int top = 0;
    g->ForEachShownItem([&](OptionItem* i, int itemTop, int) {
        if (auto* s = dynamic_cast<SliderOptionItem*>(i)) {
            slider = s;
            top = itemTop;
            return true;
        }
        return false;
    });
    if (!slider) {
        st.SkipWithError("no slider on the sound tab");
        return;
    }
    // The press has to come before the drags; it lands 15 above the bottom of the slider's
    // measured height.
    g->OnLButtonDown(80, top + slider->Measure() - 15);
    int x = 70;
    for (auto _ : st) {
        // x climbs by one to 176 and then jumps back to 70, so no two ticks in a row ask for the
        // same position.
        x = x >= 176 ? 70 : x + 1;
        g->OnDrag(x, top + 30);  // a new value every tick: the tab is drawn again
        benchmark::DoNotOptimize(slider->value);
    }
    g->OnLButtonUp(x, top + 30);
    st.counters["repaints"] = double(g->repaints);
    delete g;
}
BENCHMARK(BM_RedrawTabWhileDraggingSlider)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

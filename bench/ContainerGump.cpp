// A backpack window with 1,000 items: opening it (its whole picture composed) and drawing it
// over an 800 x 600 back buffer; and one frame of carrying an item over it (the drag step at a
// moved pointer, the windows drawn again). The art is the install's, read through the cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchInstall.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "platform/Settings.h"
#include "render/ViewRing.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/ContainerArtWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "windows/CContainerGump.h"
#include "windows/CDragGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
namespace items = datagen::containerItems;

// Times a crowded container window in two situations, both on one backpack that lives for the
// whole run. The scene writes its data files, starts the cache, loads the tile data and sets the
// screen globals, in that order, before it creates any object. Each benchmark makes its own window
// over the backpack and cuts the links between the two before deleting it, so the 1,000 items are
// there for the next round.
struct Scene {
    std::string dir;
    std::vector<uint16_t> back = std::vector<uint16_t>(800 * 600, 0x2345);
    CContainerObj* backpack = nullptr;
    Scene() {
        dir = nvbench::FreshDataFolder("container");
        datagen::WriteCacheDataFiles(dir);
        datagen::WriteArtFiles(dir);
        datagen::WriteGumpArtFiles(dir);
        datagen::WriteTileData(dir);
        nvbench::StartReadingData(dir);
        CObjectManager::LoadTileData();
        screenWidth = 800;
        screenHeight = 600;
        viewRingOffset = 0;
        CGumpManager::startup();
        std::free(CGumpManager::saveUnderBuffer);
        // Sized for this screen: 800 x 600 pixels of two bytes are 960,000 bytes, and
        // saveUnderBufferSize has to give the same number.
        CGumpManager::saveUnderBuffer = static_cast<uint16_t*>(std::calloc(800 * 600, 2));
        saveUnderBufferSize = 800 * 600 * 2;
        backBufferBits = back.data();
        backpack = new CContainerObj(0x40000001u, 0x0E75, 0);
        Fill();
    }
    // Windows go first, while the backpack they may refer to still exists; the cache and the data
    // folder go last, after everything built on them.
    ~Scene() {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        backpack->Release();
        CObjectManager::FreeTileData();
        nvbench::StopReadingData(dir);
    }
    // 1,000 items over the backpack's item area, of every kind (piles drawn twice, hued ones).
    void Fill() {
        const uint16_t graphics[5] = {items::kRuby, items::kDagger, items::kCoins, items::kArrows, items::kPouch};
        for (int i = 0; i < 1000; ++i) {
            CDynamicObj* o = new CDynamicObj(0x40001000u + uint32_t(i), graphics[i % 5], 0);
            // The steps 5, 3 and 7 share no factor, so each graphic meets every mix of pile,
            // single, hued and plain. Item 42 is a pile of 1 + 2 = 3 and hued.
            o->amount = uint16_t(i % 3 == 0 ? 1 + i % 40 : 1);
            o->hue = uint16_t(i % 7 == 0 ? 0x0026 : 0);
            // Positions stay within x 44 to 163 and y 65 to 139: item 10 lands at (54, 70). The
            // pattern repeats after 600 items, so the last 400 lie exactly on earlier ones.
            o->PutInContainer(backpack, 44 + (i * 37) % 120, 65 + (i * 53) % 75, 0);
        }
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void BM_OpenAndDrawContainerWith1000Items(benchmark::State& st) {
    Scene& s = TheScene();
    for (auto _ : st) {
        auto* window = new CContainerGump(s.backpack, 60);
        window->x = 300, window->y = 200;
        CGumpManager::AddGump(window, nullptr);
        CGumpManager::DrawAllGumps(window->ScreenRect(), 0);
        CGumpManager::RestoreSavedUnder();
        benchmark::DoNotOptimize(s.back.data());
        st.PauseTiming();
        // The backpack outlives this window and must not keep a pointer to it.
        s.backpack->containerGump = nullptr;
        window->object = nullptr;  // closing releases the contents: keep them for the next round
        delete window;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndDrawContainerWith1000Items)->Unit(benchmark::kMicrosecond);

void BM_DragFrameOverTheContainer(benchmark::State& st) {
    Scene& s = TheScene();
    auto* window = new CContainerGump(s.backpack, 60);
    window->x = 300, window->y = 200;
    CGumpManager::AddGump(window, nullptr);
    heldItem = HeldItem{};
    heldItem.serial = 0x40009999u;
    heldItem.graphic = items::kDagger;
    heldItem.amount = 1;
    holdingItem = 1;
    MouseManager::SetPosition(350, 250);
    // The result is not stored here: the loop and the cleanup reach the drag window through
    // heldItem.dragGump, so the held item has to be filled in first.
    new CDragGump();
    int step = 0;
    for (auto _ : st) {
        // Each step moves the pointer, so no frame repeats the last position: step 149 is at (469,
        // 279), step 150 at (320, 280).
        const int px = 320 + step % 150, py = 230 + (step / 3) % 120;
        ++step;
        MouseManager::SetPosition(px, py);
        MouseManager::Update();
        // Read after Update, which may have moved the drag window. The margin of four pixels below
        // is wider than the usual step of one pixel across and at most one down.
        const ClipRect r = heldItem.dragGump->ScreenRect();
        CGumpManager::DrawAllGumps(ClipRect{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}, 0);
        CGumpManager::RestoreSavedUnder();
        benchmark::DoNotOptimize(s.back.data());
    }
    delete heldItem.dragGump;
    s.backpack->containerGump = nullptr;
    window->object = nullptr;
    delete window;
}
BENCHMARK(BM_DragFrameOverTheContainer)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();

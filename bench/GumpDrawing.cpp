// The windows over the world view each frame: 30 open gumps of window sizes (containers,
// status bars, paperdolls, question boxes), a few with buttons, over a full 800 x 600 back
// buffer: the save-under pass, the draw pass and the restore after presenting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/ViewRing.h"

namespace {

// A window with a colour-keyed picture: a frame, transparent corners.
struct Window : CGump {
    Window(int gx, int gy, int w, int h) : CGump(gx, gy, nullptr, nullptr, 1, w, h) {
        frames[0].pBMP = CreateBMP(w, h);
        uint16_t* p = frames[0].pBMP->pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool corner = (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
                p[size_t(y) * w + x] = corner ? 0 : uint16_t(0x1000 + (x ^ y));
            }
    }
};

struct Scene {
    std::vector<uint16_t> back = std::vector<uint16_t>(800 * 600, 0x2345);
    Scene() {
        screenWidth = 800;
        screenHeight = 600;
        viewRingOffset = 800 * 137 + 250;  // a scrolled view: the ring wraps inside the screen
        CGumpManager::startup();
        std::free(CGumpManager::saveUnderBuffer);
        CGumpManager::saveUnderBuffer = static_cast<uint16_t*>(std::calloc(800 * 600, 2));
        saveUnderBufferSize = 800 * 600 * 2;
        backBufferBits = back.data();
        const int sizes[4][2] = {{144, 212}, {200, 100}, {262, 324}, {160, 110}};
        for (int i = 0; i < 30; ++i) {
            const int w = sizes[i % 4][0], h = sizes[i % 4][1];
            auto* g = new Window((i * 97) % (800 - w), (i * 61) % (600 - h), w, h);
            CGumpManager::AddGump(g, nullptr);
            if (i % 5 == 0)
                for (int b = 0; b < 3; ++b) CGumpManager::AddGump(new CButtonGump(10 + 30 * b, 10, 30 + 30 * b, 25, nullptr, 0, 0, nullptr, 0), g);
        }
    }
};

void BM_DrawThirtyGumpsWithSaveUnder(benchmark::State& st) {
    static Scene s;
    const ClipRect whole{0, 0, 800, 600};
    for (auto _ : st) {
        CGumpManager::DrawAllGumps(whole, 0);
        CGumpManager::RestoreSavedUnder();
        benchmark::DoNotOptimize(s.back.data());
    }
}
BENCHMARK(BM_DrawThirtyGumpsWithSaveUnder)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();

// The light pass over a whole 800 x 600 view: ambient darkness only and with eight lights
// spread over it, monochrome and coloured, written as 5-5-5 and as 5-6-5.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "render/LightLevels.h"
#include "render/LightPass.h"
#include "render/ViewRender.h"
#include "render/thelightthingie.h"
#include "tools/datagen/lib/LightWriter.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {

constexpr int W = 800, H = 600;

// Owns the pixels and the lights and points the renderer's globals at them, so it must outlive the
// passes that run on it; the destructor clears those pointers again. The view offsets are zero,
// which makes view and screen coordinates the same.
struct LitView {
    std::vector<uint16_t> buffer = std::vector<uint16_t>(size_t(W) * H, 0x5294);
    std::vector<uint8_t> idx, data;
    std::vector<CObj*> lights;

    explicit LitView(int lightCount) {
        datagen::MakeLightFiles(datagen::SyntheticLightShapes(), &idx, &data);
        thelightthingie::SetDataForTests(idx.data(), idx.size(), data.data(), data.size());
        backBufferBits = buffer.data();
        screenWidth = W;
        screenHeight = H;
        viewScreenOffsetX = viewScreenOffsetY = 0;
        for (int i = 0; i < lightCount; ++i) {
            // Stand-ins for placed lamps: listed, their shape centred in the view.
            auto* o = new CObj();
            o->direction = uint8_t(1 + i % 9);
            // Integer division turns pixel positions into 22-pixel steps, with four lights to a
            // row, 200 pixels apart, and rows 300 pixels apart. For i = 5 the key is (100 + 200) /
            // 22 = 13 and the diagonal (150 + 300 - 43 + 22) / 22 = 19.
            o->columnKey = (100 + (i % 4) * 200) / 22;
            o->diagonal = (150 + (i / 4) * 300 - 43 + 22) / 22;
            o->inDrawList = 1;
            CObjectManager::lightSources.PushHead(o);
            lights.push_back(o);
        }
        globalLightLevel = 20;
        personalLightLevel = 0;
    }
    ~LitView() {
        for (CObj* o : lights) {
            // Unlinked before it is deleted, or the global list would keep a pointer to a freed
            // object into the next run.
            CObjectManager::lightSources.Unlink(o);
            o->inDrawList = 0;
            delete o;
        }
        thelightthingie::SetDataForTests(nullptr, 0, nullptr, 0);
        backBufferBits = nullptr;
    }
};

void BM_LightPass(benchmark::State& state) {
    LitView view(int(state.range(0)));
    const bool colored = state.range(1) != 0;
    CApp::use565 = uint8_t(state.range(2));
    const ClipRect all{0, 0, W, H};
    for (auto _ : state) {
        if (colored) ColoredLightPass(all);
        else MonochromeLightPass(all);
        benchmark::DoNotOptimize(view.buffer.data());
        // Makes the compiler treat the pixels as read, so the pass's writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    CApp::use565 = 0;
    state.SetItemsProcessed(state.iterations() * W * H);
}
// Neighbouring rows mostly differ in one argument: {8, 0, 0} against {8, 1, 0} shows the cost of
// colour, {8, 1, 0} against {8, 1, 1} that of the pixel format.
BENCHMARK(BM_LightPass)
    ->ArgNames({"lights", "colored", "565"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({8, 0, 0})
    ->Args({8, 1, 0})
    ->Args({8, 1, 1});

} // namespace

BENCHMARK_MAIN();

// The frame blitter writes straight into the back buffer: one figure-sized frame per
// iteration, plain, hued and shadowed, and the same frame mostly clipped away.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "render/AnimFrames.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "tools/datagen/lib/AnimWriter.h"

namespace {
// Times the blitter and the shadow drawing on one shared scene. The first call of S() encodes a
// synthetic frame, decodes it and points the screen globals at the scene's own 640 x 480 buffer,
// so the timed loops only draw. The scene is static because those globals keep pointing into it
// for the rest of the run.
struct Scene {
    std::vector<uint16_t> target = std::vector<uint16_t>(640 * 480, 0x1234);
    std::vector<uint8_t> entry;
    AnimFrameRef frame;
    Scene() {
        std::vector<uint16_t> pal(256);
        for (int i = 0; i < 256; ++i) pal[size_t(i)] = uint16_t(i * 97 & 0x7FFF);
        // Index 0 cuts gaps into many of the rows: (3, 5) gives 14 % 7 = 0, while (3, 4) gives 13
        // % 7 = 6 and so index 1 + 7 = 8. The other pixels stay within 1 to 200.
        entry = datagen::EncodeAnimEntry(
            pal, {datagen::ShapeFrame(44, 80, 22, 0, [](int x, int y) { return (x * x + y) % 7 ? 1 + (x + y) % 200 : 0; })});
        DecodeAnimFrame(entry.data(), entry.size(), 0, &frame, nullptr);
        backBufferBits = target.data();
        screenWidth = 640;
        screenHeight = 480;
        viewScreenOffsetX = viewScreenOffsetY = 0;
        for (auto& c : HueManager::hueTable[5].colors) c = 0x2222;
    }
};
Scene& S() {
    static Scene s;
    return s;
}

void BM_BlitAnimFrame(benchmark::State& st) {
    Scene& s = S();
    const ClipRect clip{0, 0, 640, 480};
    const uint16_t hue = uint16_t(st.range(0));
    for (auto _ : st) {
        BlitAnimFrame(false, hue, 320, 300, clip, s.frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitAnimFrame)->Arg(0)->Arg(5)->Arg(0x4005);

void BM_BlitAnimFrameMostlyClipped(benchmark::State& st) {
    Scene& s = S();
    // Leaves a window of 40 x 30 pixels, smaller both ways than the 44 x 80 frame.
    const ClipRect clip{300, 200, 340, 230};
    for (auto _ : st) {
        BlitAnimFrame(true, 0, 320, 300, clip, s.frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitAnimFrameMostlyClipped);

void BM_DrawAnimFrameShadow(benchmark::State& st) {
    Scene& s = S();
    const ClipRect clip{0, 0, 640, 480};
    for (auto _ : st) {
        DrawAnimFrameShadow(false, 320, 300, clip, s.frame.runs, s.frame.runsSize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawAnimFrameShadow);
} // namespace
BENCHMARK_MAIN();

// Presenting an 800x600 frame through the ring, with and without the 5-6-5 conversion, beside
// a memcpy of the same 960,000 bytes; and glyphs drawn per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/NVReport.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"

namespace {

constexpr int W = 800, H = 600;

std::vector<uint16_t> picture() {
    std::vector<uint16_t> v(size_t(W) * H);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t((i * 2654435761u) >> 17) & 0x7FFF;
    return v;
}

void BM_Memcpy960000(benchmark::State& state) {
    const auto src = picture();
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 2);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 2);
}
BENCHMARK(BM_Memcpy960000);

void BM_PresentRing(benchmark::State& state) {
    const auto src = picture();
    std::vector<uint16_t> dst(src.size());
    const bool to565 = state.range(0) != 0;
    const int d = W * 123 + 45;  // a ring that wraps mid-row
    for (auto _ : state) {
        CopyRing(dst.data(), W, src.data(), W, H, d, to565);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 2);
    state.SetLabel(to565 ? "to 5-6-5" : "as is");
}
BENCHMARK(BM_PresentRing)->Arg(0)->Arg(1);

void BM_GlyphsDrawn(benchmark::State& state) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    std::vector<datagen::FontSlot> slots(25);
    slots[1] = datagen::RenderFont("/usr/share/fonts/truetype/dejavu", {"DejaVuSans.ttf", 12, true, 0x7FFF, false});
    if (!slots[1].present) slots[1] = datagen::MakeBlockFont(12, 3, 0x7FFF, [](int) { return 7; });
    const auto bytes = datagen::EncodeFontsMul(slots);
    FontManager::LoadFontsFromMemory(bytes.data(), bytes.size());
    std::vector<uint16_t> canvas(size_t(W) * H);
    const ClipRect clip{0, 0, W, H};
    const std::string line = "The quick brown fox jumps over the lazy dog 0123456789";
    const int hue = int(state.range(0));
    for (auto _ : state) {
        for (int y = 20; y < H; y += 16)
            FontManager::DrawStringBufLine(0, y, 1, hue, line.c_str(), canvas.data(), W, clip);
        benchmark::DoNotOptimize(canvas.data());
    }
    const int lines = (H - 20 + 15) / 16;
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * lines * line.size(), benchmark::Counter::kIsRate);
    state.SetLabel(hue ? "hued" : "plain");
    FontManager::clearFonts();
    NVReport::setSink(nullptr);
}
BENCHMARK(BM_GlyphsDrawn)->Arg(0)->Arg(5);

}  // namespace

BENCHMARK_MAIN();

// Presenting an 800x600 frame through the ring, with and without the 5-6-5 conversion, beside
// a memcpy of the same 960,000 bytes; the whole present through the real SDL backend (the
// dummy video driver unless SDL_VIDEODRIVER names another), checked on the picture read back;
// and glyphs drawn per second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/NVReport.h"
#include "platform/sdl/SdlBackend.h"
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

// This thread's processor time in nanoseconds: what the present costs the program, whatever
// else the machine runs (the wall clock of a busy machine says more about its load).
double ThreadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The yardstick of the present's ratio: one memcpy of the frame, as the mean and the best of
// a few hundred, in this thread's time.
struct CopyTime {
    double mean = 0, best = 1e18;
};
CopyTime MemcpyNanos() {
    const auto src = picture();
    std::vector<uint16_t> dst(src.size());
    CopyTime c;
    constexpr int kRuns = 300;
    for (int i = 0; i < kRuns; ++i) {
        const double t0 = ThreadNanos();
        std::memcpy(dst.data(), src.data(), src.size() * 2);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        const double t = ThreadNanos() - t0;
        c.mean += t / kRuns;
        c.best = std::min(c.best, t);
    }
    return c;
}

// The whole present of an 800x600 frame with a ring offset through SdlDisplay, as the program
// presents (the dummy video driver unless SDL_VIDEODRIVER names another, e.g. x11 under Xvfb).
// Argument: 0 for 5-5-5, 1 for 5-6-5. Counters "x memcpy" and "x memcpy best": the present's
// mean and best time over the memcpy's mean and best, in this thread's processor time (SDL
// draws on this thread; a window system's own copy in its server is not counted).
void BM_SdlPresentRing(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!nvplatform::SdlAcquireVideo()) {
        state.SkipWithError("no SDL video");
        return;
    }
    const CopyTime copy = MemcpyNanos();
    {
        nvplatform::SdlDisplay d;
        if (!d.createWindow("bench", W, H)) {
            state.SkipWithError("no window");
            nvplatform::SdlReleaseVideo();
            return;
        }
        d.show();
        const auto f = state.range(0) ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555;
        const auto src = picture();
        const int ring = W * 123 + 45;
        d.presentRing(src.data(), W, H, ring, f);
        double ns = 0, best = 1e18;
        for (auto _ : state) {
            const double t0 = ThreadNanos();
            d.presentRing(src.data(), W, H, ring, f);
            const double t = ThreadNanos() - t0;
            ns += t;
            best = std::min(best, t);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 2);
        state.counters["x memcpy"] = ns / double(state.iterations()) / copy.mean;
        state.counters["x memcpy best"] = best / copy.best;
        // The frame as it reached the window, read back: every pixel as it was sent.
        std::vector<uint16_t> back;
        int bw = 0, bh = 0;
        if (!d.readBack(back, bw, bh) || bw != W || bh != H) {
            state.SkipWithError("the frame cannot be read back");
        } else {
            for (size_t i = 0; i < back.size(); ++i)
                if (back[i] != (src[(i + size_t(ring)) % src.size()] & (f == nvplatform::PixelFormat::RGB555 ? 0x7FFF : 0xFFFF))) {
                    state.SkipWithError("the window shows another picture");
                    break;
                }
        }
        state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + d.rendererName() + (state.range(0) ? " 5-6-5" : " 5-5-5"));
    }
    nvplatform::SdlReleaseVideo();
}
BENCHMARK(BM_SdlPresentRing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The upload alone, as the present does it: lock the streaming texture, the ring's two halves
// in place, unlock; no renderer copy and no present.
void BM_SdlTextureUpload(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!nvplatform::SdlAcquireVideo()) {
        state.SkipWithError("no SDL video");
        return;
    }
    const double copyNs = MemcpyNanos().mean;
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, W, H) : nullptr;
    if (t) {
        const auto src = picture();
        const size_t total = src.size(), ring = size_t(W) * 123 + 45;
        double ns = 0;
        for (auto _ : state) {
            const double t0 = ThreadNanos();
            void* px = nullptr;
            int pitch = 0;
            SDL_LockTexture(t, nullptr, &px, &pitch);
            auto* dst = static_cast<uint16_t*>(px);
            std::memcpy(dst, src.data() + ring, (total - ring) * 2);
            std::memcpy(dst + (total - ring), src.data(), ring * 2);
            SDL_UnlockTexture(t);
            benchmark::ClobberMemory();
            ns += ThreadNanos() - t0;
        }
        state.counters["x memcpy"] = ns / double(state.iterations()) / copyNs;
    } else {
        state.SkipWithError("no texture");
    }
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (win) SDL_DestroyWindow(win);
    nvplatform::SdlReleaseVideo();
}
BENCHMARK(BM_SdlTextureUpload)->Unit(benchmark::kMicrosecond);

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

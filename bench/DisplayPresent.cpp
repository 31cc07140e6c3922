// Presenting an 800x600 frame through the ring, with and without the 5-6-5 conversion, beside
// a memcpy of the same 960,000 bytes; the program's present and its cursor moves through the
// real SDL backend (the dummy video driver unless SDL_VIDEODRIVER names another), checked on
// the picture read back; and glyphs drawn per second.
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
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/MouseManager.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"
#include "render/Bmp.h"
#include "render/ViewRing.h"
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

// SDL's video for the whole run: SDL does not start a window system's video a second time in
// one process, so it is started once and kept.
bool VideoForTheRun() {
    static const bool up = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        return nvplatform::SdlAcquireVideo();
    }();
    return up;
}

// The SDL window whose pointer the benchmark moves (a window system's own pointer cannot be
// moved on the dummy driver).
class BenchDisplay : public nvplatform::SdlDisplay {
public:
    void pointerPosition(int& x, int& y) const override { x = px, y = py; }
    int px = 0, py = 0;
};

// The program's platform with this window as its display, the back buffer the program draws
// into, and the cursor records and images of a 32 x 32 pointer; taken down at the end.
struct ProgramDisplay {
    std::unique_ptr<nvplatform::Platform> old;
    BenchDisplay* display = nullptr;
    bool ok = false;
    explicit ProgramDisplay(int ring) {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<BenchDisplay>();
        display = d.get();
        ok = d->createWindow("bench", W, H);
        d->show();
        p->kind = nvplatform::BackendKind::Sdl;
        p->display = std::move(d);
        old = nvplatform::Install(std::move(p));
        screenWidth = W;
        screenHeight = H;
        uint16_t* bits = nullptr;
        backBufferBitmap = CreateDIB16(W, H, &bits);
        backBufferBits = bits;
        viewRingOffset = ring;
        MouseManager::startup();
        const int id = MouseManager::kNormalCursor + MouseManager::kPeaceOffset;
        MouseManager::CursorRecord& r = MouseManager::cursors[id];
        r.firstArt = r.lastArt = MouseManager::kFirstCursorArt;
        r.hotX = r.hotY = 1;
        r.width = r.height = 32;
        r.valid = 1;
        MouseManager::CursorImage& img = MouseManager::images[0];
        img.width = img.height = 32;
        img.pixels.assign(32 * 32, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x <= y; ++x) img.pixels[size_t(y) * 32 + x] = x == 0 || x == y || y == 31 ? 0x7FFF : 0x0421;
        MouseManager::SetCursor(MouseManager::kNormalCursor);
        MouseManager::ShowCursor(1);
    }
    ~ProgramDisplay() {
        MouseManager::ShowCursor(0);
        MouseManager::shutdown();
        DeleteGdiObject(backBufferBitmap);
        backBufferBitmap = nullptr;
        backBufferBits = nullptr;
        viewRingOffset = 0;
        nvplatform::Install(std::move(old));
        NVReport::setSink(nullptr);
    }
};

// The frame as the program presents it (PresentFrame: the cursor drawn in, the ring shown
// through the SDL window, the cursor taken out), after the frame was drawn in one of three
// ways, each named as the program's frame names what it changes. Argument 0: every pixel
// changed (two pictures in turn); 1: nothing changed; 2: a 32 x 32 square changed. Counter "x memcpy": the present's processor time over that of a
// memcpy of the same 16-bit frame (960,000 bytes), both timed in the same loop on the frame
// just drawn; on the dummy driver unless SDL_VIDEODRIVER names another (x11 under Xvfb).
void BM_PresentFrame(benchmark::State& state) {
    if (!VideoForTheRun()) {
        state.SkipWithError("no SDL video");
        return;
    }
    const int ring = W * 123 + 45; // a ring that wraps mid-row
    ProgramDisplay program(ring);
    if (!program.ok) {
        state.SkipWithError("no window");
        return;
    }
    program.display->px = 400, program.display->py = 300;
    const int kind = int(state.range(0));
    std::vector<uint16_t> pictures[2] = {picture(), picture()};
    for (uint16_t& v : pictures[1]) v ^= 0x2945; // differs from the first in every pixel
    std::vector<uint16_t> copy(size_t(W) * H);
    std::memcpy(backBufferBits, pictures[0].data(), copy.size() * 2);
    // The frames are drawn as the program's frame draws them: naming what they change.
    BeginFrameChanges(1);
    PresentFrame();
    double presentNs = 0, copyNs = 0;
    long n = 0;
    const size_t total = size_t(W) * H;
    for (auto _ : state) {
        // The drawing of the frame (not timed).
        BeginFrameChanges(1);
        if (kind == 0) {
            std::memcpy(backBufferBits, pictures[++n & 1].data(), copy.size() * 2);
            NoteWholeFrameChanged();
        } else if (kind == 2) {
            // The square at screen (200, 100): through the ring, where the view draws it.
            const uint16_t v = uint16_t(++n * 977) & 0x7FFF;
            for (int y = 100; y < 132; ++y)
                for (int x = 200; x < 232; ++x) backBufferBits[(size_t(ring) + size_t(y) * W + x) % total] = v;
            NoteFrameChanged(ClipRect{200, 100, 232, 132});
        }
        const double t0 = ThreadNanos();
        std::memcpy(copy.data(), backBufferBits, copy.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const double t1 = ThreadNanos();
        PresentFrame();
        const double t2 = ThreadNanos();
        copyNs += t1 - t0;
        presentNs += t2 - t1;
    }
    state.counters["x memcpy"] = presentNs / copyNs;
    state.counters["present us"] = presentNs / double(state.iterations()) / 1000;
    state.counters["memcpy us"] = copyNs / double(state.iterations()) / 1000;
    // The window shows the last frame: the ring read from its offset, with the cursor at the pointer.
    std::vector<uint16_t> back;
    int bw = 0, bh = 0;
    if (!program.display->readBack(back, bw, bh) || bw != W || bh != H) {
        state.SkipWithError("the frame cannot be read back");
    } else {
        for (size_t i = 0; i < total; ++i) {
            const int x = int(i % W), y = int(i / W);
            const bool underCursor = x >= 399 && x < 431 && y >= 299 && y < 331;
            if (!underCursor && back[i] != backBufferBits[(i + size_t(ring)) % total]) {
                state.SkipWithError("the window shows another picture");
                break;
            }
        }
        if (back[size_t(300) * W + 400] != 0x7FFF) state.SkipWithError("no cursor at the pointer");
    }
    static const char* const kinds[] = {"every pixel changed", "nothing changed", "a 32x32 square changed"};
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " " + program.display->rendererName() + " 5-5-5, " + kinds[kind]);
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A pointer move as the program shows it between frames (MouseManager::DrawCursor from the
// cursor timer's message): the cursor taken from its old place and drawn at the new one on
// the SDL window. Argument: how far the pointer moves each time (a few pixels, or across the
// window). Counter "move us": processor time per move, in this thread.
void BM_CursorMove(benchmark::State& state) {
    if (!VideoForTheRun()) {
        state.SkipWithError("no SDL video");
        return;
    }
    ProgramDisplay program(0);
    if (!program.ok) {
        state.SkipWithError("no window");
        return;
    }
    const auto pic = picture();
    std::memcpy(backBufferBits, pic.data(), pic.size() * 2);
    program.display->px = 100, program.display->py = 100;
    PresentFrame();
    const int step = int(state.range(0));
    double ns = 0;
    long n = 0;
    for (auto _ : state) {
        ++n;
        program.display->px = step > 100 ? (n & 1 ? 700 : 100) : 100 + int(n % 50) * step;
        program.display->py = step > 100 ? (n & 1 ? 500 : 100) : 100 + int(n % 50) * step / 2;
        const double t0 = ThreadNanos();
        MouseManager::DrawCursor(0);
        ns += ThreadNanos() - t0;
    }
    state.counters["move us"] = ns / double(state.iterations()) / 1000;
    std::vector<uint16_t> back;
    int bw = 0, bh = 0;
    if (!program.display->readBack(back, bw, bh) || bw != W || bh != H ||
        back[size_t(program.display->py) * W + program.display->px] != 0x7FFF)
        state.SkipWithError("the cursor is not at the pointer");
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + (step > 100 ? ", across the window" : ", a few pixels"));
}
BENCHMARK(BM_CursorMove)->Arg(3)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The upload alone, as the present does it through the texture (the path of a scaled frame):
// lock the streaming texture, the ring's two halves in place, unlock; no renderer copy and no
// present. Counter "x memcpy" as above.
void BM_SdlTextureUpload(benchmark::State& state) {
    if (!VideoForTheRun()) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, W, H) : nullptr;
    if (t) {
        const auto src = picture();
        std::vector<uint16_t> copy(src.size());
        const size_t total = src.size(), ring = size_t(W) * 123 + 45;
        double ns = 0, copyNs = 0;
        for (auto _ : state) {
            const double t0 = ThreadNanos();
            std::memcpy(copy.data(), src.data(), total * 2);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
            const double t1 = ThreadNanos();
            void* px = nullptr;
            int pitch = 0;
            SDL_LockTexture(t, nullptr, &px, &pitch);
            auto* dst = static_cast<uint16_t*>(px);
            std::memcpy(dst, src.data() + ring, (total - ring) * 2);
            std::memcpy(dst + (total - ring), src.data(), ring * 2);
            SDL_UnlockTexture(t);
            benchmark::ClobberMemory();
            ns += ThreadNanos() - t1;
            copyNs += t1 - t0;
        }
        state.counters["x memcpy"] = ns / copyNs;
    } else {
        state.SkipWithError("no texture");
    }
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (win) SDL_DestroyWindow(win);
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

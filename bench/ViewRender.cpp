// The world view on an 800 x 600 back buffer: a whole redraw of a dense synthetic view (every
// cell with land, a third of it textured, two statics per cell), the walking frame (ScrollView
// plus the repaint of its strips), and each span operator in pixels per second, each beside a
// memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "render/ViewRing.h"
#include "tests/render/SceneItems.h"
#include "tools/datagen/lib/ArtWriter.h"

namespace {

// Times drawing into a plain memory buffer, with a memcpy of one frame as the yardstick. DenseView
// points backBufferBits at its own vector, creates the scene items, lists them for drawing and
// notes the view offset. View keeps one DenseView until exit, so the redraw and walking benchmarks
// draw the same items. The memcpy and span benchmarks use buffers of their own.
constexpr int W = 800, H = 600;

// The byte vectors own the pixels that the items are given pointers to, so they must not be
// resized once the items exist.
struct DenseView {
    std::vector<uint16_t> buffer = std::vector<uint16_t>(size_t(W) * H);
    std::vector<uint8_t> grass = datagen::EncodeLandArt(datagen::DrawGrassTile());
    std::vector<uint8_t> texture = datagen::EncodeTexture(datagen::DrawTexture(64, datagen::Rgb5(4, 17, 4), 22, 0));
    std::vector<uint8_t> floor = datagen::EncodeRunLengthArt(datagen::DrawFloor());
    std::vector<uint8_t> box = datagen::EncodeRunLengthArt(datagen::DrawBox(22, 22, datagen::Rgb5(18, 11, 5)));
    std::vector<CDrawItem*> items;
    int baseX = 0, baseY = 0;

    DenseView() {
        GraphicManager::setGameplayWindowPixelWidthAndHeight(W, H);
        screenWidth = W;
        screenHeight = H;
        backBufferBits = buffer.data();
        ResetDrawTable();
        MapManager::centerX = 1000;
        MapManager::centerY = 1000;
        RecenterDrawTable();
        const auto* tex = reinterpret_cast<const uint16_t*>(texture.data());
        const auto* grassPx = reinterpret_cast<const uint16_t*>(grass.data());
        const auto* floorArt = reinterpret_cast<const ArtEntry*>(floor.data());
        const auto* boxArt = reinterpret_cast<const ArtEntry*>(box.data());
        fullRedrawPending = 1; // listing reports nothing while the view is built
        for (int n = 0; n < DrawManager::drawOrderCount; ++n) {
            // An entry packs row and column of a 64-wide table whose centre is 32, 32: 2080 is row
            // 32, column 32, so x and y both come out as 1000.
            const int off = DrawManager::drawOrder[n];
            const int x = MapManager::centerX - 32 + (off & 63), y = MapManager::centerY - 32 + (off >> 6);
            CDrawItem* land;
            // Along a row every third cell is stretched: x 1000, y 1000 gives 3000 and is
            // stretched, x 1001 gives 3001 and is flat.
            if ((x + 2 * y) % 3 == 0) {
                const int8_t c[4] = {0, int8_t(x % 2 ? 3 : 0), 2, int8_t(y % 2 ? 0 : 3)};
                land = new scene::StretchedLand(x, y, c, tex);
            } else {
                land = new scene::FlatLand(x, y, 0, grassPx);
            }
            items.push_back(land);
            items.push_back(new scene::Static(x, y, 0, floorArt, SpanCopy));
            items.push_back(new scene::Static(x, y, 0, boxArt, SpanCopy));
        }
        for (CDrawItem* i : items) i->AddToDrawList();
        baseX = scene::WorldX(1000, 1000) - W / 2;
        baseY = scene::WorldY(1000, 1000) - H / 2;
        viewScreenOffsetX = baseX;
        viewScreenOffsetY = baseY;
        ClearDirtyRects();
    }
};

DenseView& View() {
    static DenseView v;
    return v;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a(size_t(W) * H, 0x1234), b(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}
BENCHMARK(BM_MemcpyFrame);

void BM_WholeRedraw(benchmark::State& state) {
    DenseView& v = View();
    for (auto _ : state) {
        ForceDirtyWholeView();
        RenderView();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
    benchmark::DoNotOptimize(v.buffer.data());
}
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMillisecond);

void BM_WalkingFrame(benchmark::State& state) {
    DenseView& v = View();
    // The loop scrolls pixels already in the buffer, so a complete picture has to be there first.
    ForceDirtyWholeView();
    RenderView();
    int step = 0;
    for (auto _ : state) {
        // One diagonal cell step each frame, back and forth.
        const int d = (step++ & 1) ? -22 : 22;
        viewScreenOffsetX -= d;
        ScrollView(d, 0);
        ScrollView(0, d);
        viewScreenOffsetY -= d;
        RenderView();
        benchmark::ClobberMemory();
    }
    // An odd number of passes ends one step of 22 off, so the offset is put back for whoever draws
    // next.
    viewScreenOffsetX = v.baseX;
    viewScreenOffsetY = v.baseY;
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

void BM_SpanOperator(benchmark::State& state) {
    const NamedSpanOp& n = spanOperators[state.range(0)];
    state.SetLabel(n.name);
    std::vector<uint16_t> src(size_t(W) * H), dst(size_t(W) * H);
    for (size_t i = 0; i < src.size(); ++i) {
        // Multiplying scatters neighbouring indexes, and the mask keeps 15 bits: i = 1 gives
        // 20251. The destination is a plain ramp that starts again at 0 after 32767.
        src[i] = uint16_t((i * 2654435761u) >> 17) & 0x7FFF;
        dst[i] = uint16_t(i & 0x7FFF);
    }
    // Global drawing state, set the same for each operator so that no run depends on what an
    // earlier benchmark left behind.
    drawHue = 0;
    SelectBlendTable(3);
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) n.op(dst.data() + size_t(y) * W, src.data() + size_t(y) * W, W);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}
// Both ends count, so this registers 18 benchmarks and spanOperators needs at least 18 entries.
BENCHMARK(BM_SpanOperator)->DenseRange(0, 17);

} // namespace

BENCHMARK_MAIN();

// The movie player's per-frame work: decoding a 640x480 DCT frame (both kinds, fast and precise
// conversion), and converting and presenting a doubled 320x240 frame with line doubling onto a
// 640x480 screen, beside a memcpy of the presented frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/movie/QmColorTables.h"
#include "media/movie/QmDctCodec.h"
#include "media/movie/QmPlayer.h"
#include "tools/datagen/lib/MovieWriter.h"

namespace {

// Pixels are pushed row by row from the top. The remainders keep red in 60 to 199, green in 90 to
// 209 and blue in 120 to 219, so no value wraps in its byte.
datagen::MoviePicture Picture(int w, int h) {
    datagen::MoviePicture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back({uint8_t(60 + (x * 3 + y) % 140), uint8_t(90 + (y * 2) % 120), uint8_t(120 + (x ^ y) % 100)});
    return p;
}

void BM_DecodeDctFrame640x480(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool precise = state.range(1) != 0;
    datagen::MoviePicture pic = Picture(640, 480);
    // Encoded once, outside the timed loop. The precise setting reaches only the kind 4 encoder,
    // which is why kind 3 is registered with 0 alone.
    std::vector<uint8_t> frame = kind == 3 ? datagen::EncodeKind3Frame(pic, 60) : datagen::EncodeKind4Frame(pic, nullptr, 70, precise);
    QmColorTables tables;
    tables.Build(QmPixelFormat::Rgb555(), 100);
    int q[64];
    // The table is built from byte 4 of the frame itself, so it matches what the encoder wrote
    // there. It is prepared once and its cost is not timed.
    if (kind == 3) QmBuildKind3Table(frame[4], q); else QmBuildKind4Table(frame[4], q);
    std::vector<uint16_t> px(640 * 480), prev(640 * 480);
    QmDctTarget t;
    // Both pictures are 640 x 480 with a pitch equal to the width, so rows follow each other
    // without gaps. The previous picture starts zeroed and is not replaced between iterations.
    t.pixels = px.data();
    t.previous = prev.data();
    t.pitch = 640;
    t.width = 640;
    t.height = 480;
    for (auto _ : state) {
        // The two decoders take their input differently: kind 3 gets the data after the first 8
        // bytes, kind 4 the whole frame along with its byte 7.
        if (kind == 3) QmDecodeKind3Frame(tables, q, frame.data() + 8, frame.size() - 8, t);
        else QmDecodeKind4Frame(tables, q, frame[7], frame.data(), frame.size(), t);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetLabel(kind == 3 ? "kind 3" : precise ? "kind 4 precise" : "kind 4 fast");
}
BENCHMARK(BM_DecodeDctFrame640x480)->Args({3, 0})->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);

// The present step of the player (QM_DOUBLE_WIDTH | QM_DOUBLE_LINES) without a display.
void BM_PresentDoubledFrame(benchmark::State& state) {
    QmMovieParams m;
    m.flags = QM_DOUBLE_WIDTH | QM_DOUBLE_LINES;
    m.frameWidth = 320;
    m.frameHeight = 240;
    m.screenWidth = 640;
    m.screenHeight = 480;
    QmPlayer p;
    // The player keeps a plain pointer to the parameters; they are declared first, so they are
    // destroyed after it.
    p.params = &m;
    // The surface already has the doubled width (2 x 320 = 640) but still 240 lines; presenting
    // doubles the lines to fill the 480 of the primary.
    p.surfaceA = QmMakeZeroed<uint16_t>(640 * 240);
    std::fill_n(p.surfaceA.get(), 640 * 240, uint16_t(0x1234));
    p.frameSurface = p.surfaceA.get();
    p.surfacePitch = p.surfaceWidth = 640;
    p.surfaceHeight = 240;
    p.primary = QmMakeZeroed<uint16_t>(640 * 480);
    for (auto _ : state) {
        QmPresentFrame(&p);
        benchmark::DoNotOptimize(p.primary.get());
    }
    // Counts the bytes of the presented screen, 640 x 480 x 2 = 614,400 per iteration, as the
    // memcpy benchmark does, so the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_PresentDoubledFrame);

void BM_MemcpyPresentedFrame(benchmark::State& state) {
    std::vector<uint16_t> a(640 * 480, 1), b(640 * 480);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_MemcpyPresentedFrame);

}  // namespace

BENCHMARK_MAIN();

// The audio output's work for one second of 44.1 kHz stereo, in device-sized blocks: sixteen
// playing sound voices (22048 Hz mono, mixed level, pan and pitch), alone and with the
// synthesizer playing a song on the General MIDI soundfont; and one pass of the silent output
// against the amount of output it keeps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Clock.h"
#include "platform/fluid/FluidMidi.h"
#include "platform/null/NullAudio.h"
#include "tools/datagen/lib/MidiWriter.h"

namespace {
using namespace nvplatform;

struct Output {
    ManualClock clock;
    NullAudio audio{clock};
    std::unique_ptr<FluidMidi> midi;
    Output() {
        uint32_t seed = 1;
        for (int v = 0; v < 16; ++v) {
            const int id = audio.createVoice(65536, 22048, 1);
            uint8_t *p1 = nullptr, *p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            audio.lock(id, 0, 65536, &p1, &n1, &p2, &n2);
            auto* s = reinterpret_cast<int16_t*>(p1);
            for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = int16_t((seed = seed * 1103515245u + 12345u) >> 17);
            audio.setLevel(id, -100 * v);
            audio.setPan(id, -2500 + 333 * v);
            audio.setFrequency(id, 22048 - 1400 + 190 * v);
            audio.play(id);
        }
    }
    bool startSong() {
        midi = std::make_unique<FluidMidi>(&audio, kDefaultSoundFont);
        if (!midi->hasSynth()) return false;
        midi->attach();
        const std::string path =
            (std::filesystem::temp_directory_path() / ("nv-bench-song-" + std::to_string(::getpid()) + ".mid")).string();
        const std::vector<uint8_t> b = datagen::MakeSong(8);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        const bool ok = midi->open(path, nullptr) && midi->play(nullptr, 0);
        std::filesystem::remove(path);
        return ok;
    }
};

void MixOneSecond(benchmark::State& state, bool synth) {
    static Output out;
    if (synth && !out.midi && !out.startSong()) {
        state.SkipWithError("no soundfont");
        return;
    }
    if (!synth && out.midi) out.midi->detach();
    if (synth && out.midi) out.midi->attach();
    std::vector<int16_t> block(2 * 1024);
    for (auto _ : state) {
        // The song restarts every pass so each second has notes in it.
        if (synth) out.midi->play(nullptr, 0);
        for (int done = 0; done < Audio::kOutputRate; done += 1024)
            out.audio.mix(block.data(), std::min(1024, Audio::kOutputRate - done));
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel(synth ? "16 voices + synthesizer" : "16 voices");
}

void BM_Mix16Voices(benchmark::State& s) { MixOneSecond(s, false); }
void BM_Mix16VoicesAndSynth(benchmark::State& s) { MixOneSecond(s, true); }
BENCHMARK(BM_Mix16Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix16VoicesAndSynth)->Unit(benchmark::kMillisecond);

// One pass of the silent output (one millisecond of the clock, no voice playing) with the
// given seconds of output already kept (ten seconds is all it keeps): the cost of a pass must
// not grow with what is kept. 2000 passes add two seconds, so below ten the output never fills.
void BM_NullAudioPassWithSecondsKept(benchmark::State& state) {
    ManualClock clock;
    NullAudio audio{clock};
    for (int64_t s = 0; s < state.range(0); ++s) {
        clock.advance(1000);
        audio.update();
    }
    const size_t keptBefore = audio.capturedRing().size() / 2;
    for (auto _ : state) {
        clock.advance(1);
        audio.update();
    }
    benchmark::DoNotOptimize(audio.framesRendered());
    state.SetLabel(std::to_string(keptBefore) + " frames kept");
}
BENCHMARK(BM_NullAudioPassWithSecondsKept)->Arg(0)->Arg(5)->Arg(10)->Arg(12)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();

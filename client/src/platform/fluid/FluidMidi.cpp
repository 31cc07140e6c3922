#include "platform/fluid/FluidMidi.h"

#ifdef NV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

#include <algorithm>
#include <dlfcn.h>
#include <sys/stat.h>

namespace nvplatform {

#ifdef NV_HAVE_FLUIDSYNTH
namespace {
void quietLog(int, const char*, void*) {}

// FluidSynth reads a soundfont's samples in an OpenMP team as wide as the machine, whose threads
// then stay and spin: for the music one thread does. The library's own OpenMP runtime is asked
// for one thread on this thread (it is loaded with FluidSynth; without it nothing changes).
void oneOpenMpThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}
} // namespace

struct FluidMidi::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    float left[64], right[64];
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

bool FluidSynthBuiltIn() { return true; }

FluidMidi::FluidMidi(Audio* output, const std::string& soundFont) : Midi(output) {
    struct stat st {};
    if (soundFont.empty() || ::stat(soundFont.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "no soundfont at '" + soundFont + "'";
        return;
    }
    // Its notes about substituted instruments are not the program's errors.
    fluid_set_log_function(FLUID_WARN, quietLog, nullptr);
    fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
    fluid_set_log_function(FLUID_DBG, quietLog, nullptr);
    auto s = std::make_unique<Synth>();
    s->settings = new_fluid_settings();
    if (!s->settings) {
        error_ = "FluidSynth settings cannot be made";
        return;
    }
    fluid_settings_setnum(s->settings, "synth.sample-rate", double(Audio::kOutputRate));
    fluid_settings_setint(s->settings, "synth.chorus.active", 0);
    // The synthesizer renders on the audio thread alone: no helper threads of its own.
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    // Every sample in memory at the start: nothing may be read from disk while a song plays.
    fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 0);
    s->synth = new_fluid_synth(s->settings);
    if (!s->synth) {
        error_ = "the FluidSynth synthesizer cannot be made";
        return;
    }
    oneOpenMpThread();
    if (fluid_synth_sfload(s->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error_ = "the soundfont '" + soundFont + "' does not load";
        return;
    }
    synth_ = std::move(s);
}

FluidMidi::~FluidMidi() {
    // The output may still be mixing: leave it before the synthesizer goes.
    detach();
}

bool FluidMidi::hasSynth() const { return synth_ != nullptr; }

void FluidMidi::send(uint8_t status, uint8_t d1, uint8_t d2) {
    if (!synth_) return;
    fluid_synth_t* y = synth_->synth;
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(y, ch, d1); break;
    case 0x90:
        if (d2) fluid_synth_noteon(y, ch, d1, d2);
        else fluid_synth_noteoff(y, ch, d1);
        break;
    case 0xA0: fluid_synth_key_pressure(y, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(y, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(y, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(y, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(y, ch, d1 | d2 << 7); break;
    default: break;
    }
}

void FluidMidi::reset() {
    if (synth_) fluid_synth_system_reset(synth_->synth);
}

void FluidMidi::synthesize(float* mix, int frames, float gl, float gr) {
    if (!synth_) return;
    for (int done = 0; done < frames;) {
        const int n = std::min(64, frames - done);
        fluid_synth_write_float(synth_->synth, n, synth_->left, 0, 1, synth_->right, 0, 1);
        for (int i = 0; i < n; ++i) {
            mix[2 * (done + i)] += synth_->left[i] * gl;
            mix[2 * (done + i) + 1] += synth_->right[i] * gr;
        }
        done += n;
    }
}

#else

struct FluidMidi::Synth {};
bool FluidSynthBuiltIn() { return false; }
FluidMidi::FluidMidi(Audio* output, const std::string&) : Midi(output), error_("built without FluidSynth") {}
FluidMidi::~FluidMidi() { detach(); }
bool FluidMidi::hasSynth() const { return false; }
void FluidMidi::send(uint8_t, uint8_t, uint8_t) {}
void FluidMidi::reset() {}
void FluidMidi::synthesize(float*, int, float, float) {}

#endif

} // namespace nvplatform

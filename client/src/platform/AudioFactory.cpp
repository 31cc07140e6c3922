/*
 * Makes the audio and MIDI outputs on first use and keeps them in the current Platform for later
 * calls; OpenMidi opens the audio output first, because either kind of MIDI object is built on it.
 */
#include "platform/Audio.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/fluid/FluidMidi.h"
#include "platform/null/NullAudio.h"
#include "platform/sdl/SdlAudio.h"

#include <cstdlib>
#include <cstring>

namespace nvplatform {

Audio& OpenAudio() {
    Platform& p = Current();
    if (!p.audio) {
        bool sdl = p.kind == BackendKind::Sdl;
        // Any non-empty value other than sdl selects the null output.
        if (const char* f = std::getenv("NORVANE_AUDIO"); f && *f) sdl = std::strcmp(f, "sdl") == 0;
        if (sdl) p.audio = std::make_unique<SdlAudio>();
        else p.audio = std::make_unique<NullAudio>(*p.clock);
    }
    return *p.audio;
}

Midi& OpenMidi() {
    Platform& p = Current();
    if (!p.midi) {
        Audio& out = OpenAudio();
        const std::string font = Settings::getOr("SoundFont", kDefaultSoundFont);
        auto fluid = std::make_unique<FluidMidi>(&out, font);
        if (fluid->hasSynth()) {
            p.midi = std::move(fluid);
        } else {
            // The reason is copied out before the reset destroys the object that gives it.
            const std::string why = fluid->synthError();
            fluid.reset();
            p.midi = std::make_unique<SilentMidi>(&out, why);
        }
        p.midi->attach();
    }
    return *p.midi;
}

} // namespace nvplatform

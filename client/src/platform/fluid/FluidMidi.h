#pragma once
#include <memory>
#include <string>

#include "platform/Midi.h"

namespace nvplatform {

// Songs synthesized by FluidSynth with a General MIDI soundfont, loaded once at construction.
class FluidMidi : public Midi {
public:
    FluidMidi(Audio* output, const std::string& soundFont);
    ~FluidMidi() override;
    bool hasSynth() const override;
    std::string synthError() const override { return error_; }

protected:
    void send(uint8_t status, uint8_t data1, uint8_t data2) override;
    void reset() override;
    void synthesize(float* mix, int frames, float gainLeft, float gainRight) override;

private:
    struct Synth;
    std::unique_ptr<Synth> synth_;
    std::string error_;
};

// Whether this build has FluidSynth.
bool FluidSynthBuiltIn();

} // namespace nvplatform

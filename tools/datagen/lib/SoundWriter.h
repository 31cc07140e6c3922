#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One entry of sound.mul: a 40-byte header (a name the client does not read) and the samples,
// signed 16-bit little-endian, one channel, 22048 per second.
std::vector<uint8_t> MakeSoundEntry(const std::string& name, const std::vector<int16_t>& samples);

// Generated waveforms at 22048 samples per second.
std::vector<int16_t> MakeTone(double hz, double seconds, int amplitude);       // with a short decay
std::vector<int16_t> MakeNoiseBurst(double seconds, int amplitude, uint32_t seed);
std::vector<int16_t> MakeFootstepClick();

// soundidx.mul and sound.mul with every sound id 0-653: tones, noise bursts and footstep clicks
// by id (297-300 the footsteps), sound 1 a steady loop for ambient tests.
bool WriteSoundFiles(const std::string& dir);

} // namespace datagen

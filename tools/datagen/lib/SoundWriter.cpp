/*
 * Synthesises short mono sounds and stores one under each id of an indexed sound file.
 * WriteSoundFiles picks a waveform by id, wraps its samples behind a fixed name header and hands
 * the result to the index writer. Nothing depends on the clock or a random device, so the same ids
 * give the same samples.
 */
#include "SoundWriter.h"

#include "ByteWriter.h"
#include "IndexedFileWriter.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {
constexpr double kRate = 22048.0;
constexpr int kSoundCount = 654;
} // namespace

std::vector<uint8_t> MakeSoundEntry(const std::string& name, const std::vector<int16_t>& samples) {
    ByteWriter w;
    w.text(name, 40);
    for (int16_t s : samples) w.u16(uint16_t(s));
    return w.data();
}

std::vector<int16_t> MakeTone(double hz, double seconds, int amplitude) {
    const int n = int(seconds * kRate);
    std::vector<int16_t> s(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        // Full volume until the last 440 samples or so (0.02 s), then a straight ramp down to
        // nearly zero.
        const double fade = std::min(1.0, double(n - i) / (0.02 * kRate)); // no click at the end
        s[size_t(i)] = int16_t(amplitude * fade * std::sin(2.0 * M_PI * hz * i / kRate));
    }
    return s;
}

std::vector<int16_t> MakeNoiseBurst(double seconds, int amplitude, uint32_t seed) {
    const int n = int(seconds * kRate);
    std::vector<int16_t> s(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps, and the 15 bits taken below, less 16384, give a factor
        // from -1 to just under 1.
        seed = seed * 1103515245u + 12345u;
        const double env = 1.0 - double(i) / n;
        s[size_t(i)] = int16_t(amplitude * env * (int((seed >> 16) & 0x7FFF) - 16384) / 16384.0);
    }
    return s;
}

std::vector<int16_t> MakeFootstepClick() {
    // A thud: a low tone that dies within 40 ms, over a short burst of noise.
    std::vector<int16_t> s = MakeNoiseBurst(0.04, 6000, 77);
    for (size_t i = 0; i < s.size(); ++i) {
        const double env = std::exp(-double(i) / (0.008 * kRate));
        // Halved noise reaches at most 3000 and the tone 12000, so the sum fits in 16 bits.
        s[i] = int16_t(s[i] / 2 + 12000 * env * std::sin(2.0 * M_PI * 90.0 * double(i) / kRate));
    }
    return s;
}

bool WriteSoundFiles(const std::string& dir) {
    IndexedFileWriter w;
    w.setCount(kSoundCount);
    for (int id = 0; id < kSoundCount; ++id) {
        std::vector<int16_t> s;
        // The fixed ids must be tested before the remainders: id 1 would otherwise be noise and
        // 297 a tone.
        if (id == 1) s = MakeTone(220.0, 1.0, 8000); // a whole number of cycles: loops cleanly
        else if (id >= 297 && id <= 300) s = MakeFootstepClick();
        else if (id % 3 == 0) s = MakeTone(200.0 + 4.0 * id, 0.25, 12000);
        else if (id % 3 == 1) s = MakeNoiseBurst(0.15, 9000, uint32_t(id));
        else s = MakeFootstepClick();
        w.setItem(id, MakeSoundEntry("sound" + std::to_string(id), s));
    }
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    return w.write(p + "soundidx.mul", p + "sound.mul");
}

} // namespace datagen

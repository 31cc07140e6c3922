#pragma once
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/null/SampleRing.h"

namespace nvplatform {

// The silent output: the mixer runs on the program's clock, each update() rendering the time
// that passed since the last one, and keeps what it rendered for tests to read back.
class NullAudio : public AudioMixer {
public:
    // At most this much is kept (the latest), and rendered per update.
    static constexpr int kKeptFrames = 10 * kOutputRate;
    static constexpr int kMaxFramesPerUpdate = kOutputRate;

    explicit NullAudio(const Clock& clock);
    bool isOpen() const override { return true; }
    void update() override;

    // Everything rendered and kept since the last clearCaptured(), interleaved stereo. The
    // rendering keeps it in a ring; the reader gets it in order, copied out when asked for.
    const std::vector<int16_t>& captured() const;
    const SampleRing& capturedRing() const { return ring_; }
    void clearCaptured() {
        ring_.clear();
        view_.clear();
        viewStale_ = false;
    }
    uint64_t framesRendered() const { return rendered_; }

private:
    const Clock& clock_;
    uint32_t lastTick_;
    uint64_t totalMs_ = 0, position_ = 0; // clock time seen and frames due so far
    uint64_t rendered_ = 0;
    std::vector<int16_t> block_;
    SampleRing ring_{size_t(2 * kKeptFrames)};
    mutable std::vector<int16_t> view_;
    mutable bool viewStale_ = false;
};

} // namespace nvplatform

#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace nvplatform {

// The mixer behind every output: voices and sources summed into 16-bit stereo at kOutputRate.
// The backends only decide when mix() runs (SDL: on its audio thread; null: on the clock).
class AudioMixer : public Audio {
public:
    AudioMixer();
    ~AudioMixer() override;

    void setLock(AudioLock* lock) override { lock_.store(lock); }
    int createVoice(uint32_t bytes, int rate, int channels) override;
    void destroyVoice(int voice) override;
    bool lock(int voice, uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2,
              uint32_t* n2) override;
    void unlock(int) override {}
    void play(int voice) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    bool cursors(int voice, uint32_t* play, uint32_t* write) const override;
    bool setLevel(int voice, int level) override;
    int level(int voice) const override;
    bool setPan(int voice, int pan) override;
    int pan(int voice) const override;
    bool setFrequency(int voice, int hz) override;
    int frequency(int voice) const override;
    void addSource(AudioSource* s) override;
    void removeSource(AudioSource* s) override;

    // Renders `frames` interleaved stereo frames. When the shared lock or the voice table is
    // busy for longer than a moment the frames are silent and no cursor moves.
    void mix(int16_t* out, int frames);
    // Moves every playing voice's cursor where mix(frames) would leave it, without rendering a
    // sample; the sources are not run. Busy as mix() is busy.
    void advanceVoices(int frames);

private:
    struct Voice {
        std::atomic<bool> used{false};
        // frames x channels samples; made zeroed in one clear, not a loop over its samples
        std::unique_ptr<int16_t[]> data;
        uint32_t frames = 0;
        int channels = 1;
        int ownRate = 0;
        std::atomic<bool> playing{false};
        std::atomic<int> level{0}, pan{0}, freq{0};
        std::atomic<float> gainL{1.0f}, gainR{1.0f};
        std::atomic<uint64_t> pos{0}; // frames in 32.32 fixed point
    };
    static constexpr int kChunk = 256;

    Voice* voice(int v) const;
    void updateGains(Voice& v);
    void mixVoice(Voice& v, float* acc, int frames);
    static uint64_t stepOf(const Voice& v);
    bool takeSharedLock();

    std::atomic<AudioLock*> lock_{nullptr};
    // Taken by the program to add or remove voices and sources; only tried by mix().
    std::mutex table_;
    mutable Voice voices_[kMaxVoices];
    std::vector<AudioSource*> sources_;
    float acc_[2 * kChunk];
};

} // namespace nvplatform

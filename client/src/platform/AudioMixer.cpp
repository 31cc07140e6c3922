#include "platform/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace nvplatform {
namespace {
int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
float dbGain(int hundredths) { return hundredths <= -10000 ? 0.0f : std::pow(10.0f, float(hundredths) / 2000.0f); }

// One frame of a voice of C channels at `pos` (32.32 frames) added into acc[0..1]: the sample
// there and the next one, weighted by the fraction.
template <int C>
void addFrame(const int16_t* d, uint32_t at, uint32_t next, uint64_t pos, float gl, float gr, float* acc) {
    const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
    if constexpr (C == 1) {
        const float s = float(d[at]) + (float(d[next]) - float(d[at])) * t;
        acc[0] += s * gl;
        acc[1] += s * gr;
    } else {
        const float l = float(d[2 * at]) + (float(d[2 * next]) - float(d[2 * at])) * t;
        const float r = float(d[2 * at + 1]) + (float(d[2 * next + 1]) - float(d[2 * at + 1])) * t;
        acc[0] += l * gl;
        acc[1] += r * gr;
    }
}

// `frames` frames of a ring of n frames from `pos` on, stepping `step`; returns where they end.
// The frames before the ring's last one (whose next is the first) run through without a look
// for the end, which only that frame and a step past the end need. A step past the end goes on
// from the start, the rest of the way: a step may be longer than a short ring.
template <int C>
uint64_t mixFrames(const int16_t* d, uint32_t n, uint64_t pos, uint64_t step, float gl, float gr, float* acc,
                   int frames) {
    const uint64_t wrap = uint64_t(n) << 32, last = uint64_t(n - 1) << 32;
    for (int i = 0; i < frames;) {
        if (pos < last && step) {
            const uint64_t before = (last - pos - 1) / step + 1; // frames that start before `last`
            const int end = before < uint64_t(frames - i) ? i + int(before) : frames;
            for (; i < end; ++i, pos += step) {
                const uint32_t at = uint32_t(pos >> 32);
                addFrame<C>(d, at, at + 1, pos, gl, gr, acc + 2 * i);
            }
        } else {
            const uint32_t at = uint32_t(pos >> 32);
            addFrame<C>(d, at, at + 1 == n ? 0 : at + 1, pos, gl, gr, acc + 2 * i);
            pos += step;
            ++i;
        }
        if (pos >= wrap) pos %= wrap;
    }
    return pos;
}
} // namespace

AudioMixer::AudioMixer() { sources_.reserve(8); }
AudioMixer::~AudioMixer() = default;

AudioMixer::Voice* AudioMixer::voice(int v) const {
    if (v < 0 || v >= kMaxVoices || !voices_[v].used.load()) return nullptr;
    return &voices_[v];
}

int AudioMixer::createVoice(uint32_t bytes, int rate, int channels) {
    if (!isOpen() || (channels != 1 && channels != 2) || rate <= 0 || rate > 192000) return -1;
    const uint32_t block = uint32_t(2 * channels);
    if (bytes < block || bytes > (16u << 20) || bytes % block) return -1;
    std::lock_guard<std::mutex> g(table_);
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[i];
        if (v.used.load()) continue;
        v.data = std::make_unique<int16_t[]>(bytes / 2);
        v.frames = bytes / block;
        v.channels = channels;
        v.ownRate = rate;
        v.playing = false;
        v.level = 0, v.pan = 0, v.freq = 0;
        v.pos = 0;
        updateGains(v);
        v.used = true;
        return i;
    }
    return -1;
}

void AudioMixer::destroyVoice(int index) {
    std::lock_guard<std::mutex> g(table_);
    Voice* v = voice(index);
    if (!v) return;
    v->used = false;
    v->playing = false;
    v->data.reset();
}

bool AudioMixer::lock(int index, uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2,
                      uint32_t* n2) {
    Voice* v = voice(index);
    if (!v || !p1 || !n1) return false;
    const uint32_t size = v->frames * uint32_t(2 * v->channels);
    if (offset >= size || bytes > size) return false;
    auto* base = reinterpret_cast<uint8_t*>(v->data.get());
    const uint32_t first = std::min(bytes, size - offset);
    *p1 = base + offset;
    *n1 = first;
    if (p2) *p2 = bytes > first ? base : nullptr;
    if (n2) *n2 = bytes - first;
    return true;
}

void AudioMixer::play(int index) {
    if (Voice* v = voice(index)) v->playing = true;
}
void AudioMixer::stop(int index) {
    if (Voice* v = voice(index)) v->playing = false;
}
bool AudioMixer::isPlaying(int index) const {
    const Voice* v = voice(index);
    return v && v->playing.load();
}

bool AudioMixer::cursors(int index, uint32_t* play, uint32_t* write) const {
    const Voice* v = voice(index);
    if (!v) return false;
    // The mixer copies what it reads at once, so every byte from the read position on is free
    // to be written.
    const uint32_t at = uint32_t(v->pos.load() >> 32) * uint32_t(2 * v->channels);
    if (play) *play = at;
    if (write) *write = at;
    return true;
}

void AudioMixer::updateGains(Voice& v) {
    const float g = dbGain(v.level.load());
    const int p = v.pan.load();
    v.gainL = g * dbGain(p > 0 ? -p : 0);
    v.gainR = g * dbGain(p < 0 ? p : 0);
}

bool AudioMixer::setLevel(int index, int level) {
    Voice* v = voice(index);
    if (!v) return false;
    v->level = clampInt(level, -10000, 0);
    updateGains(*v);
    return true;
}
int AudioMixer::level(int index) const {
    const Voice* v = voice(index);
    return v ? v->level.load() : -10000;
}
bool AudioMixer::setPan(int index, int pan) {
    Voice* v = voice(index);
    if (!v) return false;
    v->pan = clampInt(pan, -10000, 10000);
    updateGains(*v);
    return true;
}
int AudioMixer::pan(int index) const {
    const Voice* v = voice(index);
    return v ? v->pan.load() : 0;
}
bool AudioMixer::setFrequency(int index, int hz) {
    Voice* v = voice(index);
    if (!v || hz < 0 || hz > 200000) return false;
    v->freq = hz;
    return true;
}
int AudioMixer::frequency(int index) const {
    const Voice* v = voice(index);
    return v ? (v->freq.load() ? v->freq.load() : v->ownRate) : 0;
}

void AudioMixer::addSource(AudioSource* s) {
    std::lock_guard<std::mutex> g(table_);
    if (s && std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioMixer::removeSource(AudioSource* s) {
    std::lock_guard<std::mutex> g(table_);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

bool AudioMixer::takeSharedLock() {
    AudioLock* l = lock_.load();
    if (!l) return true;
    // The program holds the lock only to copy a few kilobytes; wait a moment for it, never
    // longer than a small part of one device buffer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5000);
    for (;;) {
        if (l->tryAcquire()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
}

uint64_t AudioMixer::stepOf(const Voice& v) {
    const int rate = v.freq.load() ? v.freq.load() : v.ownRate;
    return (uint64_t(uint32_t(rate)) << 32) / uint64_t(kOutputRate);
}

void AudioMixer::mixVoice(Voice& v, float* acc, int frames) {
    const uint32_t n = v.frames;
    if (!n) return;
    const uint64_t pos = v.pos.load() % (uint64_t(n) << 32);
    const float gl = v.gainL.load() / 32768.0f, gr = v.gainR.load() / 32768.0f;
    const int16_t* d = v.data.get();
    v.pos = v.channels == 1 ? mixFrames<1>(d, n, pos, stepOf(v), gl, gr, acc, frames)
                            : mixFrames<2>(d, n, pos, stepOf(v), gl, gr, acc, frames);
}

void AudioMixer::mix(int16_t* out, int frames) {
    std::unique_lock<std::mutex> table(table_, std::try_to_lock);
    if (!table.owns_lock() || !takeSharedLock()) {
        std::memset(out, 0, size_t(frames) * 4);
        return;
    }
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        std::fill(acc_, acc_ + 2 * n, 0.0f);
        for (Voice& v : voices_)
            if (v.used.load() && v.playing.load()) mixVoice(v, acc_, n);
        for (AudioSource* s : sources_) s->render(acc_, n);
        int16_t* o = out + 2 * done;
        for (int i = 0; i < 2 * n; ++i) {
            const float x = acc_[i] * 32767.0f;
            o[i] = int16_t(x > 32767.0f ? 32767 : x < -32768.0f ? -32768 : int(x));
        }
        done += n;
    }
    if (AudioLock* l = lock_.load()) l->release();
}

void AudioMixer::advanceVoices(int frames) {
    std::unique_lock<std::mutex> table(table_, std::try_to_lock);
    if (frames <= 0 || !table.owns_lock() || !takeSharedLock()) return;
    for (Voice& v : voices_) {
        if (!v.used.load() || !v.playing.load() || !v.frames) continue;
        // The per-frame step and wrap of mixVoice, summed: a step is below one wrap for any
        // voice longer than its rate over the output's.
        const uint64_t wrap = uint64_t(v.frames) << 32;
        v.pos = (v.pos.load() % wrap + stepOf(v) * uint64_t(frames)) % wrap;
    }
    if (AudioLock* l = lock_.load()) l->release();
}

} // namespace nvplatform

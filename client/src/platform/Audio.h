#pragma once
#include <cstdint>
#include <string>

namespace nvplatform {

// The lock the audio thread shares with the program (the client's busy lock). The audio thread
// only ever tries it: it must never wait on the program.
class AudioLock {
public:
    virtual ~AudioLock() = default;
    virtual bool tryAcquire() = 0;
    virtual void release() = 0;
};

// Something the audio thread renders into the mix beside the voices (the music synthesizer).
// render() runs on the audio thread with the shared lock held; it may neither allocate nor
// read files.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Adds `frames` stereo frames at Audio::kOutputRate to `mix` (interleaved left, right;
    // full scale is 1.0).
    virtual void render(float* mix, int frames) = 0;
};

// One output stream and a mixer of voices. A voice is a ring buffer of 16-bit PCM that plays in
// a loop while it is playing, with a play cursor, a level in hundredths of a decibel (-10000 to
// 0), a pan (-10000 left to 10000 right, hundredths of a decibel taken off the other side) and a
// frequency. A two-channel voice is the streaming voice of the movie's audio.
//
// Voice handles are small numbers, -1 when none could be made. The contents of a voice are shared
// with the audio thread: lock() and unlock() must be called with the shared lock held. The
// scalar controls (level, pan, frequency, play, stop) may be called at any time.
class Audio {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kMaxVoices = 32;

    virtual ~Audio() = default;
    // Whether there is an output (a device, or the null backend's silent one).
    virtual bool isOpen() const = 0;
    // Why there is no output, when there is none.
    virtual std::string openError() const { return {}; }
    // Renders the output that is due (the null backend: the time since the last call on its
    // clock). The SDL backend renders on its own thread and does nothing here.
    virtual void update() {}
    // The lock the audio thread takes around each mix; none by default.
    virtual void setLock(AudioLock* lock) = 0;

    virtual int createVoice(uint32_t bytes, int rate, int channels) = 0;
    int createStreamVoice(uint32_t bytes, int rate) { return createVoice(bytes, rate, 2); }
    virtual void destroyVoice(int voice) = 0;
    // The span [offset, offset + bytes) of the ring as one or two regions (the second from the
    // start of the ring when the span wraps). False for a bad voice or a span beyond the ring.
    virtual bool lock(int voice, uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2,
                      uint32_t* n2) = 0;
    virtual void unlock(int voice) = 0;
    virtual void play(int voice) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // Byte offsets in the ring: the next byte the mixer reads, and the first byte that is safe
    // to write.
    virtual bool cursors(int voice, uint32_t* play, uint32_t* write) const = 0;
    virtual bool setLevel(int voice, int level) = 0;
    virtual int level(int voice) const = 0;
    virtual bool setPan(int voice, int pan) = 0;
    virtual int pan(int voice) const = 0;
    // Samples per second; 0 returns to the voice's own rate.
    virtual bool setFrequency(int voice, int hz) = 0;
    virtual int frequency(int voice) const = 0;

    // Sources rendered after the voices (the caller keeps them alive until removed).
    virtual void addSource(AudioSource* s) = 0;
    virtual void removeSource(AudioSource* s) = 0;
};

// The audio output of the platform in use, made on first use: SDL's for the SDL backend, the
// silent one for the null backend (NORVANE_AUDIO=sdl|null forces either). It may be closed (no
// device); then nothing plays.
Audio& OpenAudio();

} // namespace nvplatform

#pragma once
#include <cstdint>

// One of the eight always-playing sound buffers: a 65536-byte looping voice of 16-bit mono at
// 22048 samples per second, refilled in halves of 32768 bytes from the sound's data.
class CStreamBuf {
public:
    static constexpr int kBytes = 65536;
    static constexpr int kHalf = 32768;
    static constexpr int kRate = 22048;
    static constexpr int kFree = 0xFFFF;

    CStreamBuf();
    ~CStreamBuf();
    CStreamBuf(const CStreamBuf&) = delete;
    CStreamBuf& operator=(const CStreamBuf&) = delete;

    // Starts sound `id` in this buffer (frequency 0: the buffer's own); false when the sound has
    // no data.
    bool Start(int id, int pan, int level, bool loop, int frequency);
    void Refill();
    // Stops the buffer and frees the slot, so that no refill starts it again.
    void End();
    // Level -2500..0 through the volume factor f into the voice's volume.
    void SetLevel(int level);
    int Volume() const; // the voice's current volume (hundredths of a decibel)

    int buffer = -1; // the voice; -1 when it could not be made (the slot is never used)
    int nextHalf = 1;
    int readPos = 0;
    int dataLength = 0;
    int looping = 0;
    int loopStart = 0, loopEnd = 0;
    int soundId = kFree;
    int firstHalfSilent = 1, secondHalfSilent = 1;
    float volumeFactor = 1.0f;

private:
    // Copies `n` bytes of the sound from readPos into dst (wrapping a looping sound, zeros after
    // the end of another); returns whether it copied any of the sound.
    bool fill(uint8_t* dst, uint32_t n, const uint8_t* samples);
};

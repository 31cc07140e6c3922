#pragma once
// The player's own state, shared by the chunk reader, the audio stream and the frame display.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "media/movie/QmColorTables.h"
#include "media/movie/QmMovie.h"
#include "media/movie/QmPaletteCodec.h"

struct QmVideoSlot {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    int kind = 0;
};

struct QmAudioSlot {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    int sequence = 0;
};

// A zeroed buffer from calloc: large ones come as untouched zero pages, so the player's rings
// and surfaces cost a movie only the pages it writes, not a clear of every byte at its start.
struct QmFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using QmZeroed = std::unique_ptr<T[], QmFreeDeleter>;
template <class T>
QmZeroed<T> QmMakeZeroed(size_t n) {
    return QmZeroed<T>(static_cast<T*>(std::calloc(n ? n : 1, sizeof(T))));
}

struct QmPlayer {
    static constexpr int kSlots = 24;
    static constexpr size_t kVideoRing = 700000;
    static constexpr size_t kAudioRing = 300000;
    static constexpr size_t kAudioChunkMax = 32768;

    QmMovieParams* params = nullptr;
    FILE* file = nullptr;
    bool ownsFile = false;

    // Read-ahead.
    QmZeroed<uint8_t> videoRing, audioRing, chunk;
    size_t videoRingBytes = 0, audioRingBytes = 0, chunkBytes = 0;  // their lengths
    size_t videoPos = 0, audioPos = 0;
    QmVideoSlot video[kSlots];
    QmAudioSlot audio[kSlots];
    int videoWrite = 0, videoRead = 0, audioWrite = 0;
    std::atomic<int> videoWaiting{0}, audioWaiting{0}, audioNext{0};
    int sequence = 0;
    bool readEnded = false;
    int lastSecondRead = 99;  // none yet

    // The audio format from the latest audio header.
    int bitsPerSample = 16, channels = 1, compression = 0, rate = 22050;
    uint32_t imaPredictors = 0, imaSteps = 0;

    // The audio stream.
    int voice = -1;
    uint32_t streamBytes = 32768, writePos = 0, emulatedPos = 0;
    bool emulate = true;
    std::atomic<bool> audioStarted{false};
    std::atomic<int> audioClock{0}, passes{0}, run{0};
    std::thread audioThread;
    // On a clock that moves only when told there is no audio thread: the playing loop runs its
    // passes, one each 15 ms of the clock, from audioPassAt on.
    bool audioInline = false;
    uint32_t audioPassAt = 0;

    // The display.
    QmPaletteCodec paletteCodec;
    QmColorTables tables;
    uint32_t pixelTable[256] = {};
    QmZeroed<uint16_t> surfaceA, surfaceB, primary;
    std::vector<int> columnMap;  // kept between frames: no allocation per frame
    uint16_t* frameSurface = nullptr;
    uint16_t* previousSurface = nullptr;
    int surfacePitch = 0, surfaceWidth = 0, surfaceHeight = 0;
    bool displayReady = false;
};

// Audio stream (the player's audio thread feeds the stream voice).
void QmInitAudio(QmPlayer* p);
void QmStartAudio(QmPlayer* p);
void QmStartAudioThread(QmPlayer* p);
void QmStopAudioThread(QmPlayer* p);
// The playing loop's pause of ms on the clock: the audio passes that fall due in it run here
// when there is no audio thread; otherwise a short real pause too, so that the thread runs.
void QmPauseForAudio(QmPlayer* p, uint32_t ms);
void QmReleaseStreamBuffer(QmPlayer* p);
void QmReleaseAudio(QmPlayer* p);
// One pass of the audio thread (without its sleep).
void QmAudioPass(QmPlayer* p);

// Frame display.
void QmInitDisplay(QmPlayer* p);
void QmDecodeFrame(QmPlayer* p, const QmVideoSlot& slot);
void QmPresentFrame(QmPlayer* p);
void QmSwapSurfaces(QmPlayer* p);
void QmFreeDisplay(QmPlayer* p);
void QmDrawSubtitle(QmPlayer* p);

// Reading: -1 end, -2 error, 0 audio header, 1 video, 2 audio data, 4 skipped.
int QmReadChunk(QmPlayer* p);
// Decodes one audio data payload into the audio ring; returns its byte count and where it is.
uint32_t QmDecodeAudio(QmPlayer* p, const uint8_t* payload, size_t bytes, const uint8_t** out);

#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "media/movie/QmColorTables.h"

namespace nvplatform {
class Audio;
class Display;
}  // namespace nvplatform
class LanguageSection;
struct ClipRect;
struct QmPlayer;

// Playback flags of a movie.
enum QmFlags : uint32_t {
    QM_OFFSET_X = 0x1,
    QM_OFFSET_Y = 0x2,
    QM_CENTRE_X = 0x4,
    QM_CENTRE_Y = 0x8,
    QM_DOUBLE_LINES = 0x10,    // each frame line on two screen lines
    QM_SCAN_LINES = 0x20,      // each frame line on the first of two screen lines
    QM_DOUBLE_WIDTH = 0x40,    // decoders write every pixel twice
    QM_DEST_WIDTH = 0x80,
    QM_DEST_HEIGHT = 0x100,
    QM_OWN_BUFFERS = 0x800,    // decode into the caller's buffers, present nothing
    QM_OWN_THREAD = 0x10000,
    QM_THREAD_PRIORITY = 0x20000,
    QM_FRAME_CALLBACK = 0x40000,
    QM_CALLER_FILE = 0x80000,
    QM_BRIGHTNESS = 0x100000,
    QM_PRIMARY_SOUND_SIZE = 0x400000,
    QM_AUDIO = 0x800000,
    QM_CALLER_PALETTE = 0x4000000,
};

enum QmState : int { QM_OPENED, QM_STARTING, QM_PLAYING, QM_PAUSED, QM_STOP, QM_FINISHED, QM_FREED };

// What the caller asks of a playback. The display and the audio output stand in for the drawing
// and sound objects; the primary surface is a screen-sized frame the player presents through the
// display.
struct QmMovieParams {
    uint32_t flags = 0;
    QmPlayer* player = nullptr;
    nvplatform::Display* display = nullptr;
    QmPixelFormat format;  // the display's 16-bit layout
    bool format565 = false;
    int screenWidth = 640, screenHeight = 480;
    uint16_t* frameBuffer = nullptr;  // QM_OWN_BUFFERS
    uint16_t* previousBuffer = nullptr;
    nvplatform::Audio* audio = nullptr;
    int primarySoundBufferBytes = 0;
    int frameHeight = 0, frameWidth = 0, offsetX = 0, offsetY = 0, destWidth = 0, destHeight = 0;
    int brightness = 100;
    bool hasAudio = false;
    bool audioTicks = false;
    uint32_t playingTimeMs = 0;
    int frameNumber = 0;
    int lag = 0;
    std::atomic<int> state{QM_OPENED};
    void* file = nullptr;  // QM_CALLER_FILE: an open FILE*
    int (*frameCallback)(QmMovieParams*) = nullptr;
    int threadPriority = 0;
    // Counted for the caller: frames presented.
    int framesPresented = 0;
};

// Plays `fileName`. Returns the record when it plays on its own thread, else null after playing
// (null also when the file cannot be opened).
QmMovieParams* QmPlayMovie(const char* fileName, intptr_t window, QmMovieParams* params);

using QmSubtitleDraw = void (*)(uint16_t* pixels, int pitchPixels, const uint16_t* text, int x, int y, int hue,
                                const ClipRect& clip);
using QmSubtitleMeasure = void (*)(const uint16_t* text, int* width, int* height);
void QmSetSubtitleDrawFunc(QmSubtitleDraw f);
void QmSetSubtitleMeasureFunc(QmSubtitleMeasure f);
void QmSetSubtitleSection(LanguageSection* section);

// The movie's chunk tags.
enum class QmChunkKind { AudioHeader, AudioHeaderFixed, AudioData, AudioEnd, Skipped, Video, Unknown };
QmChunkKind QmClassifyTag(const char tag[4], int* videoKind);

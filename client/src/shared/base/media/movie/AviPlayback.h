#pragma once
// Plays a video file into the client's window and its sound into the shared audio output, paced
// by the platform clock; the caller's callback is asked once a pass and stops it with non-zero.
#include <cstdint>
#include <string>

namespace nvplatform {
class Audio;
class Clock;
class Display;
}

struct AviPlaybackResult {
    bool opened = false;
    bool skipped = false;
    int picturesShown = 0;
    uint64_t soundBytesQueued = 0;
    // The centre pixel (in the window's format) of the first and the last picture shown.
    uint16_t firstCentre = 0, lastCentre = 0;
    std::string error;
};

AviPlaybackResult PlayAviFile(const std::string& path, nvplatform::Display& display, nvplatform::Audio* audio,
                              nvplatform::Clock& clock, bool format565, int (*stop)());

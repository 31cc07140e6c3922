#pragma once
// A video file read and decoded by FFmpeg's libraries: pictures scaled to the size the caller
// asks in the window's 16-bit format, sound resampled to 16-bit stereo at the output's rate.
// The file is outside input: whatever it holds, decoding ends or fails with a reason, never
// past a buffer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace nvplatform {

class VideoFile {
public:
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Opens `path` for pictures of width x height (each 1 to 4096) in `format`. The file's own
    // pictures may hold at most `maxSourcePixels` pixels (what the screen can show; larger ones
    // are not decoded at all). Null, with the reason in `why`, when the file cannot be read or
    // holds neither pictures nor sound.
    static std::unique_ptr<VideoFile> open(const std::string& path, int width, int height, PixelFormat format,
                                           int64_t maxSourcePixels, std::string* why);
    // No block the libraries allocate for a file is larger than this, or than 16 bytes for each
    // pixel of the largest picture: a file that claims more is refused or read without it.
    static constexpr int64_t kMaxLibraryBlock = int64_t{64} << 20;

    bool hasPictures() const;
    bool hasSound() const;

    // Reads and decodes the next packet of the file, or the next piece of a long sound packet
    // (at most kMaxSoundFramesPerStep stereo frames of sound come out of one step); false once
    // everything is decoded.
    bool step();
    static constexpr int kMaxSoundFramesPerStep = 32768;
    bool ended() const;

    // The pictures decoded and not yet taken, oldest first: the oldest (width x height pixels, no
    // padding) and its time from the start of the file in milliseconds. takePicture() drops it.
    size_t picturesWaiting() const;
    const uint16_t* picture() const;
    int64_t pictureMs() const;
    void takePicture();

    // Sound decoded and not yet taken: interleaved left, right at Audio::kOutputRate. The caller
    // erases what it has used.
    std::vector<int16_t>& sound();

private:
    struct State;
    explicit VideoFile(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

} // namespace nvplatform

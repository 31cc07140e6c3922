// The fallback intro movie (music/intro.avi) comes from the install and is read by FFmpeg's
// libraries: whatever the file holds, opening refuses it with a reason or decodes it packet by
// packet into pictures of exactly the asked size and whole stereo sound frames, and ends. The
// first byte picks the picture size and format; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/VideoFile.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = nvfuzz::MakePrivateFolder("video") + "/intro.avi";
    if (size < 1 || size > 1 << 18) return 0;
    const size_t slash = path.rfind('/');
    nvfuzz::WriteInputFile(path.substr(0, slash), path.c_str() + slash + 1, data + 1, size - 1);
    const int w = 8 + (data[0] & 7) * 12, h = 6 + ((data[0] >> 3) & 7) * 9;
    const auto format = data[0] & 0x80 ? nvplatform::PixelFormat::RGB565 : nvplatform::PixelFormat::RGB555;
    std::string why;
    auto video = nvplatform::VideoFile::open(path, w, h, format, 1024 * 768, &why);
    if (!video) {
        if (why.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    if (!video->hasPictures() && !video->hasSound()) __builtin_trap();
    // A bounded number of packets: a long file only takes time.
    for (int packet = 0; packet < 200 && video->step(); ++packet) {
        while (video->picturesWaiting() > 0) {
            const uint16_t* p = video->picture();
            if (!p) __builtin_trap();
            volatile uint16_t corner = p[size_t(w) * h - 1];  // the whole picture is there
            (void)corner;
            video->takePicture();
        }
        if (video->sound().size() % 2) __builtin_trap();  // left and right together
        // One step gives a bounded piece of sound, however long the packet (the resampler's
        // own delay comes on top).
        if (video->sound().size() > 2 * size_t(nvplatform::VideoFile::kMaxSoundFramesPerStep + 4096)) __builtin_trap();
        video->sound().clear();
    }
    return 0;
}

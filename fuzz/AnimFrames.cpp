// Animation entries come from anim.mul (or a verdata patch): whatever their frame count,
// offsets and run headers say, decoding reads only inside the entry, and the clipped blit and
// shadow write only inside their clip. Input: a clip, an anchor, a hue word, a frame number,
// flags, then the entry bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "render/AnimFrames.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"

namespace {
constexpr int W = 80, H = 60, kGuard = 512;
constexpr uint16_t kOutside = 0x5A5A;
int16_t I16(const uint8_t* p) { return int16_t(p[0] | (p[1] << 8)); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16) return 0;
    screenWidth = W;
    screenHeight = H;
    viewScreenOffsetX = viewScreenOffsetY = 0;
    // The clip may say anything: the blitters keep it inside the buffer themselves.
    const ClipRect clip{I16(data) % 128, I16(data + 2) % 96, I16(data + 4) % 128, I16(data + 6) % 96};
    const int ax = I16(data + 8) % 700, ay = I16(data + 10) % 700;
    const uint16_t hueWord = uint16_t(data[12] | data[13] << 8);
    const int frame = data[14] % 8;
    const bool mirrored = data[15] & 1;
    const size_t n = size - 16;
    std::vector<uint8_t> entry(data + 16, data + size); // exactly its size, so an overread is caught

    std::vector<uint16_t> target(size_t(W) * H + 2 * kGuard, kOutside);
    backBufferBits = target.data() + kGuard;
    AnimFrameRef f;
    uint32_t count = 0;
    if (DecodeAnimFrame(entry.data(), n, frame, &f, &count) == AnimFetch::Ok) {
        (void)AnimFrameBounds(ax, ay, f, mirrored);
        BlitAnimFrame(mirrored, hueWord, ax, ay, clip, f);
        DrawAnimFrameShadow(!mirrored, ax, ay, clip, f.runs, f.runsSize);
        for (int y = -4; y < 8; ++y) (void)HitTestAnimFrame(ax + y, ay + y, mirrored, ax, ay, f.runs, f.runsSize);
    }
    const ClipRect c{std::max<int>(clip.left, 0), std::max<int>(clip.top, 0), std::min<int>(clip.right, W),
                     std::min<int>(clip.bottom, H)};
    for (size_t i = 0; i < target.size(); ++i) {
        const long p = long(i) - kGuard;
        const bool inside = p >= 0 && p < W * H && p % W >= c.left && p % W < c.right && p / W >= c.top && p / W < c.bottom;
        if (!inside && target[i] != kOutside) std::abort();
    }
    backBufferBits = nullptr;
    return 0;
}

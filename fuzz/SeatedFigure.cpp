// A seated figure is composed from animation entries of anim.mul: whatever the entry's runs
// say, composing writes only inside the 64 x 128 picture, and the bent blit writes only inside
// its clip and the back buffer. Input: a clip, the picture's corner, a hue word, the seat
// direction, a mirror flag, then the entry bytes (frame 0 is composed).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "render/AnimFrames.h"
#include "render/SeatedFigure.h"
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
    const ClipRect clip{I16(data) % 128, I16(data + 2) % 96, I16(data + 4) % 128, I16(data + 6) % 96};
    std::vector<uint8_t> entry(data + 16, data + size); // exactly its size, so an overread is caught
    AnimFrameRef f;
    if (DecodeAnimFrame(entry.data(), entry.size(), 0, &f, nullptr) != AnimFetch::Ok) return 0;

    std::vector<uint16_t> target(size_t(W) * H + 2 * kGuard, kOutside);
    backBufferBits = target.data() + kGuard;
    SeatedFigure.chair = data[14] % 80; // beyond the table is refused
    SeatedFigure.direction = (data[15] & 3) * 2;
    SeatedFigure.mirrored = (data[15] >> 2) & 1;
    SeatedFigure.x = I16(data + 8) % 200;
    SeatedFigure.y = I16(data + 10) % 200;
    SeatedFigure.clip = &clip;
    for (auto& row : SeatedFigure.picture)
        for (uint16_t& p : row) p = 0;
    ComposeSeatedFrame(uint16_t(data[12] | data[13] << 8), f.palette, f.runs, f.runsSize);
    BlitSeatedFigure(nullptr);
    (void)SeatedPixelAt(I16(data + 8) % 300, I16(data + 10) % 300);
    SeatedFigure.clip = nullptr;

    for (int i = 0; i < kGuard; ++i)
        if (target[size_t(i)] != kOutside || target[target.size() - 1 - size_t(i)] != kOutside) std::abort();
    const int l = std::max(clip.left, 0), t = std::max(clip.top, 0), r = std::min(clip.right, W), b = std::min(clip.bottom, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((x < l || x >= r || y < t || y >= b) && target[size_t(kGuard) + size_t(y) * W + size_t(x)] != kOutside)
                std::abort();
    backBufferBits = nullptr;
    return 0;
}

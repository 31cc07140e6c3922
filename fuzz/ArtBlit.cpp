// Run-length art comes from the data files and from the server: whatever its row offsets and
// run lengths say, decoding reads only inside the entry and a clipped blit writes only inside
// its clip. The input is a clip rectangle, a position, an operator number and the entry bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Globals.h"
#include "render/ArtBlit.h"
#include "render/LandBlit.h"
#include "render/SpanOps.h"

namespace {
constexpr int W = 96, H = 64, kGuard = 256;
constexpr uint16_t kOutside = 0x5A5A;

int16_t I16(const uint8_t* p) { return int16_t(p[0] | (p[1] << 8)); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    screenWidth = W; // the triangle rasteriser writes rows screenWidth apart
    screenHeight = H;
    ClipRect clip{I16(data) % 128, I16(data + 2) % 96, I16(data + 4) % 128, I16(data + 6) % 96};
    // The clip must lie in the target (the callers' promise); the data may say anything.
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, W);
    clip.bottom = std::min(clip.bottom, H);
    const int x = I16(data + 8) % 200, y = I16(data + 10) % 200;
    const int op = size > 12 ? data[12] % 18 : 0;
    // The entry, copied to an aligned buffer of exactly its size so any overread is caught.
    const size_t n = size > 13 ? size - 13 : 0;
    std::vector<uint16_t> aligned((n + 1) / 2);
    if (n) std::memcpy(aligned.data(), data + 13, n);
    auto* bytes = reinterpret_cast<const uint8_t*>(aligned.data());

    std::vector<uint16_t> target(size_t(W) * H + 2 * kGuard, kOutside);
    uint16_t* px = target.data() + kGuard;
    SetBlitTarget(px, W);
    if (ValidateArtEntry(bytes, int32_t(n))) {
        const auto* art = reinterpret_cast<const ArtEntry*>(bytes);
        BlitArtClipped(spanOperators[op].op, art, clip, x, y);
        for (int py = -2; py < art->height + 2 && py < 300; ++py)
            for (int pxl = -2; pxl < art->width + 2 && pxl < 300; pxl += 7) (void)GetArtPixel(art, pxl, py);
    }
    // The triangle rasteriser with vertices from the same bytes.
    static std::vector<uint16_t> tex(64 * 64, 0x1234);
    if (size >= 26) {
        const LandVertex a{I16(data + 13) % 400, I16(data + 15) % 400, int8_t(1 + data[17] % 4)};
        const LandVertex b{I16(data + 18) % 400, I16(data + 20) % 400, int8_t(1 + data[22] % 4)};
        const LandVertex c{I16(data + 23) % 400, int16_t(data[25] * 3 - 100), int8_t(1 + data[25] % 4)};
        DrawTexturedTriangle(px, tex.data(), 0, a, b, c, data[17] - 100, data[22], data[25], clip);
    }
    for (int i = 0; i < int(target.size()); ++i) {
        const int p = i - kGuard;
        const bool inside = p >= 0 && p < W * H && p % W >= clip.left && p % W < clip.right && p / W >= clip.top &&
                            p / W < clip.bottom;
        if (!inside && target[size_t(i)] != kOutside) std::abort();
    }
    return 0;
}

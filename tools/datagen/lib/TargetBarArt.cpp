#include "TargetBarArt.h"

namespace datagen {
namespace {
// Grey levels: the hue takes the red channel as its colour index.
constexpr uint16_t Grey(int level) { return uint16_t((level & 31) << 10 | (level & 31) << 5 | (level & 31)); }
}  // namespace

void AddTargetBarArt(GumpArtWriter& g) {
    constexpr int W = 34, H = 10;
    std::vector<uint16_t> frame(size_t(W) * H, Grey(5)), fill(size_t(W) * H, 0);
    for (int x = 0; x < W; ++x) frame[x] = frame[size_t(H - 1) * W + x] = Grey(14);
    for (int y = 0; y < H; ++y) frame[size_t(y) * W] = frame[size_t(y) * W + W - 1] = Grey(14);
    for (int y = 2; y < H - 2; ++y)
        for (int x = 0; x < W; ++x) fill[size_t(y) * W + x] = Grey(y == 2 ? 31 : 26);
    g.setImage(4200, W, H, frame);
    g.setImage(4201, W, H, fill);
}

}  // namespace datagen

// Gump art comes from the data files: whatever its size word, row offsets and run lengths say,
// decoding reads only inside the item, drawing writes only inside the buffer and its clip, and
// the pixel test answers without reading outside. The input is a size word, a clip, a position
// and the item bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "gump/GumpArt.h"
#include "render/Bmp.h"
#include "render/SpanOps.h"

namespace {
constexpr int W = 80, H = 60, kGuard = 256;
constexpr uint16_t kOutside = 0x5A5A;

std::vector<uint8_t> item;
int32_t extra = 0;

const uint8_t* Read(int id, int32_t* length, int32_t* ex) {
    if (id != 1 || item.empty()) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(item.size());
    *ex = extra;
    return item.data();
}

int16_t I16(const uint8_t* p) { return int16_t(p[0] | (p[1] << 8)); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    if (size < 14) return 0;
    // Sizes up to 2047 x 255 keep a run fast while still passing the 1024-pixel row buffer.
    extra = int32_t((uint32_t(data[0] | (data[1] << 8)) & 0x7FF) << 16 | data[2]);
    ClipRect clip{I16(data + 3) % 100, I16(data + 5) % 80, I16(data + 7) % 100, I16(data + 9) % 80};
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, W);
    clip.bottom = std::min(clip.bottom, H);
    const int x = I16(data + 11) % 200, y = int8_t(data[13]);
    item.assign(data + 14, data + size);  // exactly the item: any overread is caught
    setGumpArtReaderForTests(Read);

    std::vector<uint16_t> target(size_t(W) * H + 2 * kGuard, kOutside);
    uint16_t* px = target.data() + kGuard;
    DrawGumpArtClipped(SpanCopy, 1, clip, x, y, px, W, H);
    for (int i = 0; i < int(target.size()); ++i) {
        const int p = i - kGuard;
        const bool inside = p >= 0 && p < W * H && p % W >= clip.left && p % W < clip.right && p / W >= clip.top &&
                            p / W < clip.bottom;
        if (!inside && target[size_t(i)] != kOutside) std::abort();
    }
    int w = 0, h = 0;
    GetGumpArtSize(1, &w, &h);
    // The pixel test at the edges and a few points inside.
    const int xs[] = {-1, 0, w / 3, w / 2, w - 1, w, 1023, 1024};
    const int ys[] = {-1, 0, h / 2, h - 1, h};
    for (int py : ys)
        for (int pxl : xs) (void)GetGumpArtPixel(1, pxl, py);
    // The painters over a small bitmap, with every piece the same item.
    BMP* bmp = CreateBMP(33, 21);
    if (bmp) {
        DrawGumpArt(SpanCopyTransparent, 1, x % 40, y % 30, bmp->pixels(), bmp->width, bmp->height);
        TileGumpArt(1, bmp);
        DrawTranslucentHighlight(x % 20, y % 10, 30, 1, bmp);
        FreeBMP(bmp);
    }
    setGumpArtReaderForTests(nullptr);
    return 0;
}

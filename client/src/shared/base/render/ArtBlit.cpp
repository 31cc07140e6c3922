/*
 * Fetches art from the cache, checks the structure of run-length entries, and draws them through a
 * span operation onto a shared target. GetArtPixel and BlitArtClipped follow offsets and runs
 * without knowing the entry's length, so they need entries that passed ValidateArtEntry, as the
 * statics from GetArt have. SetBlitTarget must come before drawing; with a null target nothing is
 * drawn.
 */
#include "render/ArtBlit.h"

#include <algorithm>
#include <vector>

#include "core/CDHDCache.h"
#include "core/NVReport.h"

uint16_t* blitTargetPixels = nullptr;
int blitTargetPitch = 0;

namespace {
// Entries already found well formed, per art id: the pointer and length they had then.
struct Checked {
    const uint8_t* data;
    int32_t length;
};
constexpr int kMemoIds = 0x8000;
std::vector<Checked>& Memo() {
    static std::vector<Checked> memo(kMemoIds, Checked{nullptr, 0});
    return memo;
}
constexpr int32_t kLandBytes = 1012 * 2;
} // namespace

bool ValidateArtEntry(const uint8_t* data, int32_t length) {
    if (!data || length < 8 || (reinterpret_cast<uintptr_t>(data) & 1)) return false;
    const auto* art = reinterpret_cast<const ArtEntry*>(data);
    const int64_t total = length / 2; // words
    const int w = art->width, h = art->height;
    const int64_t base = 4 + int64_t(h);
    // The offset table must fit before the loop reads it.
    if (base > total) return false;
    const uint16_t* words = art->words();
    int lastOffset = -1;
    for (int r = 0; r < h; ++r) {
        const int off = art->rowOffsets()[r];
        if (off == lastOffset) continue; // rows sharing their runs were checked already
        lastOffset = off;
        int64_t pos = base + off;
        int64_t col = 0;
        for (;;) {
            // The terminator needs its two words as well. Each turn moves pos forward by at least
            // two, so a row without an end fails here instead of looping on.
            if (pos + 2 > total) return false;
            const int gap = words[pos], count = words[pos + 1];
            pos += 2;
            if (count == 0) break;
            col += gap;
            // At width 10, a gap of 4 and a count of 6 just fit; a count of 7 would end at column
            // 11 and fail.
            if (col + count > w || pos + count > total) return false;
            col += count;
            pos += count;
        }
    }
    return true;
}

const ArtEntry* GetArt(int artId, int32_t* length) {
    if (length) *length = 0;
    if (artId < 0) return nullptr;
    int32_t len = 0, extra = 0;
    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, artId, &len, &extra);
    if (!p || len <= 0) return nullptr;
    if (artId < 0x4000) {
        // A land diamond: 1012 plain pixels.
        if (len < kLandBytes || (reinterpret_cast<uintptr_t>(p) & 1)) {
            NVReport::warning("GetArt: land art %d is %d bytes, too short; not drawn.\n", artId, int(len));
            return nullptr;
        }
    } else {
        bool ok;
        if (artId < kMemoIds) {
            Checked& c = Memo()[artId];
            // The full check is skipped while the cache returns the same pointer and length.
            // Failed entries are not remembered and are checked again at the next call.
            ok = (c.data == p && c.length == len);
            if (!ok && (ok = ValidateArtEntry(p, len))) c = Checked{p, len};
        } else {
            ok = ValidateArtEntry(p, len);
        }
        if (!ok) {
            NVReport::warning("GetArt: art %d is not well formed (%d bytes); not drawn.\n", artId, int(len));
            return nullptr;
        }
    }
    if (length) *length = len;
    // For land ids this points at plain pixels, so the width, height and row members must not be
    // used on it.
    return reinterpret_cast<const ArtEntry*>(p);
}

uint16_t GetArtPixel(const ArtEntry* art, int x, int y) {
    if (!art || x < 0 || y < 0 || x >= art->width || y >= art->height) return 0;
    const uint16_t* run = art->row(y);
    // With a gap of 3 and a count of 4, x = 5 becomes 2 after the gap and reads run[4]. A stored
    // pixel of 0 looks the same as a transparent one.
    for (;;) {
        const int gap = run[0], count = run[1];
        if (count == 0) return 0;
        x -= gap;
        if (x < 0) return 0;
        if (x < count) return run[2 + x];
        x -= count;
        run += 2 + count;
    }
}

void SetBlitTarget(uint16_t* pixels, int pitch) {
    blitTargetPixels = pixels;
    blitTargetPitch = pitch;
}

void BlitArt(SpanOp op, const ArtEntry* art, int x, int y) {
    // The whole art is the clip that cuts nothing (runs are already held to the width).
    if (!art) return;
    BlitArtClipped(op, art, ClipRect{x, y, x + art->width, y + art->height}, x, y);
}

// The clip is cut to the art but not to the target, whose height is not known here, so the caller
// must keep it inside the target.
void BlitArtClipped(SpanOp op, const ArtEntry* art, const ClipRect& clip, int x, int y) {
    if (!art || !op || !blitTargetPixels) return;
    const int w = art->width, h = art->height;
    const int cl = std::max(clip.left - x, 0);
    const int cr = clip.right - x < w ? clip.right - x : w;
    const int rt = std::max(clip.top - y, 0);
    const int rb = clip.bottom - y < h ? clip.bottom - y : h;
    if (cl >= cr || rt >= rb) return;
    for (int r = rt; r < rb; ++r) {
        // With x = -10 this points before the row's start, but a clip from 0 makes cl 10, so the
        // first pixel written is column 0.
        uint16_t* line = blitTargetPixels + ptrdiff_t(y + r) * blitTargetPitch + x;
        const uint16_t* run = art->row(r);
        int c = 0;
        for (;;) {
            const int count = run[1];
            if (count == 0) break;
            c += run[0];
            if (c >= cr) break;
            // A run at column 8 with 12 pixels, cut to columns 10 to 16, skips 2 source pixels and
            // draws 6.
            const int a = std::max(c, cl), b = std::min(c + count, cr);
            if (a < b) op(line + a, run + 2 + (a - c), b - a);
            c += count;
            run += 2 + count;
        }
    }
}

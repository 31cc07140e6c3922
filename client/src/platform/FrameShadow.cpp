/*
 * Keeps a copy of the last frame and reduces each new one to changed spans and a short list of
 * rectangles. takeFrame is takeChanged with one rectangle covering the frame; there, each row goes
 * through frameRow, takeRow compares and copies it, and addSpan reports it and grows the open
 * band. endTake closes a band into rects_, and finishFrame closes the last one and marks the copy
 * valid. takeRects skips the comparison and trusts the caller's rectangles. The rectangles and the
 * pixel count describe the latest take only.
 */
#include "platform/FrameShadow.h"

#include <algorithm>
#include <cstring>

namespace nvplatform {
namespace {
// Rows gathered into one rectangle: few rectangles for a large change, little more than the
// change itself for a small one.
constexpr int kBandRows = 8;
// More rectangles than this become their bounding box: each one costs the window system a call.
constexpr size_t kMaxRects = 64;

uint64_t load4(const uint16_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
} // namespace

void FrameShadow::beginTake() {
    changedPixels_ = 0;
    rects_.clear();
    // -1 means no band is open; endTake relies on it to do nothing then.
    bandY_ = -1;
}

void FrameShadow::addSpan(int y, int x0, int x1, SpanFn onSpan, void* context) {
    changedPixels_ += size_t(x1 - x0);
    if (onSpan) onSpan(context, y, x0, x1, pixels_.data() + size_t(y) * w_);
    // Spans of one band merge into their bounding box: [10, 20) in row 9 and [15, 40) in row 12
    // are both in band 1 and give x 10, y 9, width 30, height 4. Unchanged pixels inside that box
    // are sent along.
    if (bandY_ >= 0 && y / kBandRows == bandY_) {
        bandX0_ = std::min(bandX0_, x0);
        bandX1_ = std::max(bandX1_, x1);
        // Rows come in order within one rectangle, but a later rectangle may start higher up.
        bandY0_ = std::min(bandY0_, y);
        bandY1_ = std::max(bandY1_, y + 1);
        return;
    }
    endTake();
    bandY_ = y / kBandRows;
    bandX0_ = x0, bandX1_ = x1, bandY0_ = y, bandY1_ = y + 1;
}

void FrameShadow::endTake() {
    if (bandY_ < 0) return;
    const Rect r{bandX0_, bandY0_, bandX1_ - bandX0_, bandY1_ - bandY0_};
    bandY_ = -1;
    if (!rects_.empty()) {
        Rect& last = rects_.back();
        // Bands with equal columns that touch are stacked: y 8, height 8 followed by y 16, height
        // 8 becomes y 8, height 16.
        if (last.x == r.x && last.w == r.w && last.y + last.h == r.y) {
            last.h += r.h;
            return;
        }
    }
    rects_.push_back(r);
}

bool FrameShadow::startFrame(int w, int h, PixelFormat f) {
    // valid_ is not set here but in finishFrame, after the rows have been copied.
    const bool whole = !valid_ || w != w_ || h != h_ || f != format_;
    if (whole) {
        pixels_.assign(size_t(w) * h, 0);
        w_ = w, h_ = h, format_ = f;
    }
    return whole;
}

// The result points into src, or into rowScratch_ for the wrapping row, where it lasts only until
// the next such row.
const uint16_t* FrameShadow::frameRow(const uint16_t* src, int w, int h, int pitch, size_t ring, int y) {
    if (pitch != w) return src + size_t(y) * pitch;
    const size_t total = size_t(w) * h;
    // With w 4, h 3 and ring 6, row 1 starts at pixel 10 of 12: two pixels come from the end of
    // the buffer and two from its start.
    const size_t p = (ring + size_t(y) * w) % total;
    if (p + size_t(w) <= total) return src + p;
    // The row where the ring wraps, in one piece.
    rowScratch_.resize(size_t(w));
    const size_t first = total - p;
    std::memcpy(rowScratch_.data(), src + p, first * 2);
    std::memcpy(rowScratch_.data() + first, src, (size_t(w) - first) * 2);
    return rowScratch_.data();
}

// At most one run is taken per call, from the first to the last differing pixel: differences at
// columns 5 and 12 take [5, 13), equal pixels between them included.
void FrameShadow::takeRow(const uint16_t* row, int y, int x0, int x1, bool whole, SpanFn onSpan, void* context) {
    uint16_t* kept = pixels_.data() + size_t(y) * w_;
    // A whole frame skips the comparison, because the kept rows were just zeroed and black pixels
    // would pass for already shown.
    if (!whole) {
        // Past this test at least one pixel differs, which is what stops the unbounded
        // single-pixel loops below.
        if (std::memcmp(row + x0, kept + x0, size_t(x1 - x0) * 2) == 0) return;
        while (x0 + 4 <= x1 && load4(row + x0) == load4(kept + x0)) x0 += 4;
        while (row[x0] == kept[x0]) ++x0;
        while (x1 - 4 >= x0 && load4(row + x1 - 4) == load4(kept + x1 - 4)) x1 -= 4;
        while (row[x1 - 1] == kept[x1 - 1]) --x1;
    }
    // The copy must precede addSpan, which hands the kept row to the callback.
    std::memcpy(kept + x0, row + x0, size_t(x1 - x0) * 2);
    addSpan(y, x0, x1, onSpan, context);
}

void FrameShadow::finishFrame() {
    endTake();
    valid_ = true;
    if (rects_.size() > kMaxRects) {
        // The box starts inside out, so the first rectangle sets all four edges.
        int x0 = w_, y0 = h_, x1 = 0, y1 = 0;
        for (const Rect& r : rects_) {
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        }
        rects_.assign(1, Rect{x0, y0, x1 - x0, y1 - y0});
    }
}

bool FrameShadow::takeFrame(const uint16_t* src, int w, int h, int pitch, int ringOffset, PixelFormat f,
                            SpanFn onSpan, void* context) {
    const Rect all{0, 0, w, h};
    return takeChanged(src, w, h, pitch, ringOffset, f, &all, 1, onSpan, context);
}

bool FrameShadow::takeChanged(const uint16_t* src, int w, int h, int pitch, int ringOffset, PixelFormat f,
                              const Rect* rects, size_t n, SpanFn onSpan, void* context) {
    // Clearing comes before the argument checks, so a rejected call reports no changes rather than
    // those of the previous take.
    beginTake();
    if (!src || w <= 0 || h <= 0 || pitch < w) return false;
    const size_t total = size_t(w) * h;
    // An offset outside the frame, or one given with padded rows, counts as 0.
    const size_t ring = pitch == w && ringOffset > 0 && size_t(ringOffset) < total ? size_t(ringOffset) : 0;
    const bool whole = startFrame(w, h, f);
    const Rect all{0, 0, w, h};
    // After a change of size or format the caller's rectangles say nothing about the rest of the
    // frame, so they are replaced.
    if (whole) rects = &all, n = 1;
    for (size_t i = 0; i < n; ++i) {
        const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
        const int x1 = std::min(rects[i].x + rects[i].w, w), y1 = std::min(rects[i].y + rects[i].h, h);
        // Where rectangles overlap, the second pass compares with rows already updated and finds
        // nothing new there.
        for (int y = y0; x1 > x0 && y < y1; ++y) takeRow(frameRow(src, w, h, pitch, ring, y), y, x0, x1, whole, onSpan, context);
    }
    finishFrame();
    return changedPixels_ > 0;
}

// Old contents are not cleared, yet the frame counts as valid at once, so the caller must fill
// every pixel before the next take or read. The list of changed rectangles is left as it was.
uint16_t* FrameShadow::overwrite(int w, int h, PixelFormat f) {
    pixels_.resize(size_t(w) * h);
    w_ = w, h_ = h, format_ = f;
    valid_ = true;
    return pixels_.data();
}

bool FrameShadow::takeRects(const uint16_t* src, int w, int h, int pitch, PixelFormat f, const Rect* rects, size_t n,
                            SpanFn onSpan, void* context) {
    beginTake();
    // Without a matching kept frame, pixels outside the rectangles would be unknown, so nothing is
    // taken.
    if (!valid_ || !src || w != w_ || h != h_ || f != format_ || pitch < w) return false;
    for (size_t i = 0; i < n; ++i) {
        const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
        const int x1 = std::min(rects[i].x + rects[i].w, w), y1 = std::min(rects[i].y + rects[i].h, h);
        if (x1 <= x0 || y1 <= y0) continue;
        for (int y = y0; y < y1; ++y) {
            uint16_t* kept = pixels_.data() + size_t(y) * w;
            std::memcpy(kept + x0, src + size_t(y) * pitch + x0, size_t(x1 - x0) * 2);
            changedPixels_ += size_t(x1 - x0);
            if (onSpan) onSpan(context, y, x0, x1, kept);
        }
        // Rectangles are listed as given, neither banded nor merged, and pixels in an overlap
        // count twice.
        rects_.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
    }
    return true;
}

bool FrameShadow::readRect(const Rect& r, uint16_t* out, int outPitch) const {
    if (!valid_ || !out || r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w_ || r.y + r.h > h_ ||
        outPitch < r.w)
        return false;
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out + size_t(y) * outPitch, pixels_.data() + size_t(r.y + y) * w_ + r.x, size_t(r.w) * 2);
    return true;
}

} // namespace nvplatform

#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Display.h"

namespace nvplatform {

// The frame a window shows, kept as the 16-bit pixels it came in. A new frame is compared with
// it row by row and only the runs of pixels that differ are taken over, so a backend sends the
// window system only what changed: nothing for a frame like the last, two small rectangles for
// a moved cursor.
class FrameShadow {
public:
    // Pixels [x0, x1) of row y changed; row points at the shadow's row y (already updated).
    using SpanFn = void (*)(void* context, int y, int x0, int x1, const uint16_t* row);

    // Takes over a w x h frame: rows pitch pixels apart, or, with pitch == w, a ring whose frame
    // position k is buffer pixel (ringOffset + k) mod (w x h). Calls onSpan for every changed run
    // (all of it when the size or format differ from the last frame's, or after invalidate).
    // Returns whether anything changed.
    bool takeFrame(const uint16_t* src, int w, int h, int pitch, int ringOffset, PixelFormat f, SpanFn onSpan,
                   void* context);
    // The same, comparing only inside the given rectangles (cut to the frame): the caller knows
    // that nothing outside them differs from the last frame. A frame of another size or format,
    // or the first one, is taken whole.
    bool takeChanged(const uint16_t* src, int w, int h, int pitch, int ringOffset, PixelFormat f, const Rect* rects,
                     size_t n, SpanFn onSpan, void* context);
    // Takes over only the given rectangles (cut to the frame) of a frame of the shadow's own
    // size and format; false, with nothing taken, when there is no such frame yet.
    bool takeRects(const uint16_t* src, int w, int h, int pitch, PixelFormat f, const Rect* rects, size_t n,
                   SpanFn onSpan, void* context);
    // The rectangles that the last take changed: the changed runs of each band of rows, joined.
    const std::vector<Rect>& changedRects() const { return rects_; }
    // Pixels in the changed runs of the last take.
    size_t changedPixels() const { return changedPixels_; }

    // Copies a rectangle of the kept frame (it must lie inside it); false when it does not.
    bool readRect(const Rect& r, uint16_t* out, int outPitch) const;
    // The next frame counts as changed everywhere (the window lost what it showed).
    void invalidate() { valid_ = false; }
    bool valid() const { return valid_; }
    int width() const { return w_; }
    int height() const { return h_; }
    PixelFormat format() const { return format_; }
    const uint16_t* pixels() const { return pixels_.data(); }
    // Makes the kept frame w x h in format f for the caller to fill in whole (from a copy the
    // window holds); its pixels, rows w apart.
    uint16_t* overwrite(int w, int h, PixelFormat f);

private:
    void beginTake();
    // Row y of a frame as takeFrame reads it (the ring's wrapping row put together).
    const uint16_t* frameRow(const uint16_t* src, int w, int h, int pitch, size_t ring, int y);
    // Columns [x0, x1) of row y: the run that differs from the kept row is taken (all of it
    // when whole).
    void takeRow(const uint16_t* row, int y, int x0, int x1, bool whole, SpanFn onSpan, void* context);
    // Starts a take of a w x h frame in format f: true when it is taken whole (a new frame).
    bool startFrame(int w, int h, PixelFormat f);
    void finishFrame();
    void addSpan(int y, int x0, int x1, SpanFn onSpan, void* context);
    void endTake();

    std::vector<uint16_t> pixels_, rowScratch_;
    int w_ = 0, h_ = 0;
    PixelFormat format_ = PixelFormat::RGB555;
    bool valid_ = false;
    size_t changedPixels_ = 0;
    // The band being gathered into a rectangle, and the rectangles made so far.
    int bandY_ = -1, bandX0_ = 0, bandX1_ = 0, bandY0_ = 0, bandY1_ = 0;
    std::vector<Rect> rects_;
};

} // namespace nvplatform

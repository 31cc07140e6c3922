#include "platform/null/NullAudio.h"

namespace nvplatform {

NullAudio::NullAudio(const Clock& clock) : clock_(clock), lastTick_(clock.ticks()) {
    block_.resize(size_t(2 * kMaxFramesPerUpdate));
}

void NullAudio::update() {
    const uint32_t now = clock_.ticks();
    const uint32_t elapsed = now - lastTick_; // unsigned: a wrap of the counter is harmless
    lastTick_ = now;
    // 44.1 frames per millisecond, exact over any number of updates; a long jump of the clock
    // renders only the latest second of it.
    totalMs_ += elapsed;
    const uint64_t due = totalMs_ * 441 / 10;
    if (due - position_ > uint64_t(kMaxFramesPerUpdate)) position_ = due - uint64_t(kMaxFramesPerUpdate);
    const int frames = int(due - position_);
    position_ = due;
    if (frames <= 0) return;
    mix(block_.data(), frames);
    rendered_ += uint64_t(frames);
    ring_.push(block_.data(), size_t(2 * frames));
    viewStale_ = true;
}

const std::vector<int16_t>& NullAudio::captured() const {
    if (viewStale_) {
        ring_.copyTo(view_);
        viewStale_ = false;
    }
    return view_;
}

} // namespace nvplatform

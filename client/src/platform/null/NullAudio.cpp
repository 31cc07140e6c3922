#include "platform/null/NullAudio.h"

#include <algorithm>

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
    captured_.insert(captured_.end(), block_.begin(), block_.begin() + 2 * frames);
    const size_t keep = size_t(2 * kKeptFrames);
    if (captured_.size() > keep) captured_.erase(captured_.begin(), captured_.end() - long(keep));
}

} // namespace nvplatform

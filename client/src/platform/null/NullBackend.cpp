/*
 * Keeps a window, its input queue and its timers in memory. A present call that is accepted copies
 * its pixels into one shared frame shadow, and the counters and the read-back methods then take
 * their answers from that shadow. Input travels from inject through a locked queue to poll, which
 * also updates the modifier state and the pointer of the followed window. Timer callbacks run
 * inside fire, on the thread that calls it.
 */
#include "platform/null/NullBackend.h"

#include <algorithm>
#include <cstdio>

namespace nvplatform {

bool NullDisplay::createWindow(const std::string& title, int w, int h) {
    open_ = true;
    title_ = title;
    w_ = w;
    h_ = h;
    return true;
}

bool NullDisplay::setFullScreen(bool on, int w, int h) {
    fullScreen_ = on;
    // Leaving full screen ignores w and h: the client size stays as it was last set.
    if (on) w_ = w, h_ = h;
    return true;
}

// Reads the changes found by the latest take, so it must run after the frame is in the shadow. The
// pixel count adds up over presents while the rectangles are replaced; an unchanged frame still
// counts as a present.
void NullDisplay::recordShown() {
    pixelsShown += frame_.changedPixels();
    lastRects = frame_.changedRects();
    ++presentCount;
}

void NullDisplay::present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f) {
    // Pitch is compared with w, so it counts pixels, not bytes.
    if (!pixels || w <= 0 || h <= 0 || pitch < w) return;
    frame_.takeFrame(pixels, w, h, pitch, 0, f, nullptr, nullptr);
    recordShown();
}

void NullDisplay::presentRing(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f) {
    if (!buffer || w <= 0 || h <= 0) return;
    frame_.takeFrame(buffer, w, h, w, ringOffset, f, nullptr, nullptr);
    recordShown();
}

void NullDisplay::presentRingChanged(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f,
                                     const Rect* changed, size_t count) {
    if (!buffer || w <= 0 || h <= 0) return;
    const bool same = frame_.valid() && frame_.width() == w && frame_.height() == h && frame_.format() == f;
    std::vector<uint16_t> before;
    // The old pixels must be copied before takeFrame replaces them. Without an earlier frame of
    // the same size and format there is nothing to compare, and the check below is skipped.
    if (same) before.assign(frame_.pixels(), frame_.pixels() + size_t(w) * h);
    frame_.takeFrame(buffer, w, h, w, ringOffset, f, nullptr, nullptr);
    recordShown();
    ++namedChangePresents;
    if (!same) return;
    std::vector<uint8_t> named(size_t(w) * h, 0);
    for (size_t i = 0; changed && i < count; ++i) {
        // Clipped to the frame so the marks stay inside the array: x = -5 with w = 10 marks
        // columns 0 to 4, and a rectangle wholly outside marks nothing.
        const int x0 = std::max(changed[i].x, 0), y0 = std::max(changed[i].y, 0);
        const int x1 = std::min(changed[i].x + changed[i].w, w), y1 = std::min(changed[i].y + changed[i].h, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) named[size_t(y) * w + x] = 1;
    }
    for (const Rect& r : frame_.changedRects())
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const size_t i = size_t(y) * w + x;
                // Comparing values keeps a pixel that a changed rectangle covers but that kept its
                // colour from being counted.
                if (!named[i] && before[i] != frame_.pixels()[i]) ++pixelsChangedOutsideNamed;
            }
}

bool NullDisplay::presentRects(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f, const Rect* rects,
                               size_t count) {
    if (!frame_.takeRects(pixels, w, h, pitch, f, rects, count, nullptr, nullptr)) return false;
    recordShown();
    return true;
}

bool NullDisplay::presentedFrame(int& w, int& h, PixelFormat& f) const {
    if (!frame_.valid()) return false;
    w = frame_.width(), h = frame_.height(), f = frame_.format();
    return true;
}

bool NullDisplay::readBack(std::vector<uint16_t>& px, int& w, int& h) const {
    if (!frame_.valid()) return false;
    px.assign(frame_.pixels(), frame_.pixels() + size_t(frame_.width()) * frame_.height());
    w = frame_.width();
    h = frame_.height();
    return true;
}

bool NullDisplay::readBackRect(const Rect& r, uint16_t* out, int outPitch) const {
    return frame_.readRect(r, out, outPitch);
}

void NullDisplay::messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    boxes.push_back({text, caption, kind});
    if (boxesToStderr) std::fprintf(stderr, "%s\n", boxLine(text, caption).c_str());
}

bool NullEvents::poll(Event& out) {
    // Posted events are taken before the lock is held and leave mods and the pointer alone.
    if (takePosted(out)) return true;
    std::lock_guard<std::mutex> g(lock_);
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    if (out.type == EventType::KeyDown || out.type == EventType::KeyUp) mods = out.mods;
    const bool mouse = out.type == EventType::MouseMove || out.type == EventType::ButtonDown ||
                       out.type == EventType::ButtonUp || out.type == EventType::Wheel;
    if (mouse && pointerOf) pointerOf->pointerX = out.x, pointerOf->pointerY = out.y;
    return true;
}

bool NullEvents::pending() {
    if (hasPosted()) return true;
    std::lock_guard<std::mutex> g(lock_);
    return !queue_.empty();
}

bool NullEvents::waitFor(uint32_t ms, Clock& clock) {
    ++waits;
    // A step of 1 turns a 50 ms wait into 1 ms; 0 leaves the request whole.
    if (idleStepMs != 0) ms = std::min(ms, idleStepMs);
    return Events::waitFor(ms, clock);
}

bool NullEvents::waitForAny(uint32_t ms, Clock& clock, const WaitSocket* sockets, int count) {
    ++waits;
    if (idleStepMs != 0) ms = std::min(ms, idleStepMs);
    return Events::waitForAny(ms, clock, sockets, count);
}

void NullEvents::inject(const Event& e) {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(e);
}

unsigned NullTimer::start(uint32_t periodMs, Callback cb, uintptr_t user) {
    // Ids count from 1, which leaves 0 to report a refused period or an empty callback.
    if (periodMs == 0 || !cb) return 0;
    unsigned id = next_++;
    timers_[id] = {std::move(cb), user, periodMs};
    return id;
}

void NullTimer::kill(unsigned id) { timers_.erase(id); }

void NullTimer::setPeriod(unsigned id, uint32_t periodMs) {
    auto it = timers_.find(id);
    if (it != timers_.end() && periodMs != 0) it->second.period = periodMs;
}

uint32_t NullTimer::periodOf(unsigned id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.period;
}

void NullTimer::fire() {
    // Callbacks may start or kill timers, which would disturb a loop over the live map. With the
    // copy, a timer started during the round waits for the next fire, and one killed during it
    // still gets its call.
    auto copy = timers_;
    for (auto& [id, e] : copy) e.cb(id, e.user);
}

} // namespace nvplatform

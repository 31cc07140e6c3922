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
    if (on) w_ = w, h_ = h;
    return true;
}

void NullDisplay::present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat) {
    if (!pixels || w <= 0 || h <= 0 || pitch < w) return;
    frame_.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame_[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y) * pitch + x];
    frameW_ = w;
    frameH_ = h;
    ++presentCount;
}

bool NullDisplay::readBack(std::vector<uint16_t>& px, int& w, int& h) const {
    if (frame_.empty()) return false;
    px = frame_;
    w = frameW_;
    h = frameH_;
    return true;
}

void NullDisplay::messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    boxes.push_back({text, caption, kind});
    if (boxesToStderr) std::fprintf(stderr, "%s\n", boxLine(text, caption).c_str());
}

bool NullEvents::poll(Event& out) {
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
    auto copy = timers_;
    for (auto& [id, e] : copy) e.cb(id, e.user);
}

} // namespace nvplatform

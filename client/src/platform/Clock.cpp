#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace nvplatform {

static uint64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The count is the system's monotonic clock cut to 32 bits: callers subtract counts as
// unsigned numbers, so a wrap is harmless.
SystemClock::SystemClock() : baseMs_(0) {}

uint32_t SystemClock::ticks() const { return static_cast<uint32_t>(monotonicMs() - baseMs_); }

uint32_t Clock::calendarSeconds() const { return static_cast<uint32_t>(std::time(nullptr)); }

void SystemClock::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace nvplatform

#include "platform/Clock.h"

#include <poll.h>

#include <chrono>
#include <algorithm>
#include <cerrno>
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

bool AnySocketReady(const WaitSocket* sockets, int count, uint32_t timeoutMs) {
    constexpr int kMost = 8;
    pollfd fds[kMost];
    int n = 0;
    for (int i = 0; i < count && n < kMost; ++i)
        if (sockets[i].handle >= 0)
            fds[n++] = pollfd{sockets[i].handle, short(POLLIN | POLLPRI | (sockets[i].write ? POLLOUT : 0)), 0};
    const int timeout = int(std::min<uint32_t>(timeoutMs, 1u << 30));
    if (n == 0) return false;
    // A signal ends the wait early (the loop then sees a stop request); a failed poll ends it
    // as ready, so that the caller looks at the sockets itself.
    const int r = ::poll(fds, nfds_t(n), timeout);
    return r > 0 || (r < 0 && errno != EINTR);
}

bool Clock::sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count) {
    if (AnySocketReady(sockets, count, 0)) return true;
    sleep(ms);
    return AnySocketReady(sockets, count, 0);
}

bool SystemClock::sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) any = any || sockets[i].handle >= 0;
    if (any) return AnySocketReady(sockets, count, ms);
    sleep(ms);
    return false;
}

bool ManualClock::sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count) {
    if (AnySocketReady(sockets, count, 0)) return true;
    now_ += ms;
    return false;
}

} // namespace nvplatform

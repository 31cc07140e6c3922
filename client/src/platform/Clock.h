#pragma once
#include <atomic>
#include <cstdint>

namespace nvplatform {

// A socket a wait may end on: when it has something to read (or a closed or failed state), or,
// with write set, room to send. handle is the system's descriptor (SocketApi::waitHandle).
struct WaitSocket {
    int handle = -1;
    bool write = false;
};
// Whether any of the sockets is ready, waiting at most timeoutMs (0: just looks); false at once
// without a socket to wait on.
bool AnySocketReady(const WaitSocket* sockets, int count, uint32_t timeoutMs);

// A 32-bit millisecond tick count: it wraps after about 49 days, so callers subtract two counts
// as unsigned numbers.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ticks() const = 0;
    virtual void sleep(uint32_t ms) = 0;
    // Sleeps ms or until one of the sockets is ready, whichever comes first; whether one is.
    virtual bool sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count);
    virtual uint32_t doubleClickTime() const { return 500; }
    // Whether the clock moves only when told (a test's or a fuzz target's): work that paces
    // itself against another thread then runs that thread's steps itself, without real waits.
    virtual bool movesOnlyWhenTold() const { return false; }
    // The calendar time in seconds since 1970.
    virtual uint32_t calendarSeconds() const;
};

// The system's monotonic clock.
class SystemClock : public Clock {
public:
    SystemClock();
    uint32_t ticks() const override;
    void sleep(uint32_t ms) override;
    // One wait on the sockets with the time as its limit.
    bool sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count) override;

private:
    uint64_t baseMs_;
};

// A clock that moves only when told; sleep advances it.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t ticks() const override { return now_.load(); }
    void sleep(uint32_t ms) override { now_ += ms; }
    bool movesOnlyWhenTold() const override { return true; }
    // A socket ready now ends the wait before the clock moves; else the whole time passes.
    bool sleepOrReady(uint32_t ms, const WaitSocket* sockets, int count) override;
    void set(uint32_t t) { now_ = t; }
    void advance(uint32_t ms) { now_ += ms; }
    // A calendar that moves with the manual ticks, so that waits counted in seconds do not
    // depend on how fast the machine runs.
    uint32_t calendarSeconds() const override { return kCalendarStart + now_.load() / 1000; }
    static constexpr uint32_t kCalendarStart = 1700000000;

private:
    std::atomic<uint32_t> now_;
};

} // namespace nvplatform

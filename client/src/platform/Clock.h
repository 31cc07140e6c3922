#pragma once
#include <atomic>
#include <cstdint>

namespace nvplatform {

// A 32-bit millisecond tick count: it wraps after about 49 days, so callers subtract two counts
// as unsigned numbers.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ticks() const = 0;
    virtual void sleep(uint32_t ms) = 0;
    virtual uint32_t doubleClickTime() const { return 500; }
    // The calendar time in seconds since 1970.
    virtual uint32_t calendarSeconds() const;
};

// The system's monotonic clock.
class SystemClock : public Clock {
public:
    SystemClock();
    uint32_t ticks() const override;
    void sleep(uint32_t ms) override;

private:
    uint64_t baseMs_;
};

// A clock that moves only when told; sleep advances it.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t ticks() const override { return now_.load(); }
    void sleep(uint32_t ms) override { now_ += ms; }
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

#pragma once
#include <cstdint>
#include <functional>

namespace nvplatform {

// A periodic callback on a thread of its own (the cursor timer). The callback receives the id
// the start returned and the user data given to it.
class Timer {
public:
    using Callback = std::function<void(unsigned id, uintptr_t user)>;
    virtual ~Timer() = default;
    // Returns the id (never 0) or 0 when the timer cannot be made.
    virtual unsigned start(uint32_t periodMs, Callback cb, uintptr_t user) = 0;
    // Stops the timer and waits until its callback has returned.
    virtual void kill(unsigned id) = 0;
    // A new period for a live timer, counted from now (any thread, its own callback too).
    virtual void setPeriod(unsigned id, uint32_t periodMs) = 0;
};

} // namespace nvplatform

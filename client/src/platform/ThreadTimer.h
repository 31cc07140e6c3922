#pragma once
#include <memory>
#include <mutex>
#include <map>

#include "platform/Timer.h"

namespace nvplatform {

// Periodic callbacks on threads of their own, on a fixed grid (a late callback does not shift
// the following ones).
class ThreadTimer : public Timer {
public:
    ThreadTimer();
    ~ThreadTimer() override;
    unsigned start(uint32_t periodMs, Callback cb, uintptr_t user) override;
    void kill(unsigned id) override;
    void setPeriod(unsigned id, uint32_t periodMs) override;

private:
    struct Worker;
    std::mutex lock_;
    std::map<unsigned, std::unique_ptr<Worker>> workers_;
    unsigned next_ = 1;
};

} // namespace nvplatform

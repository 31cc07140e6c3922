/*
 * Gives each timer its own thread, which sleeps on a condition variable until the next due time or
 * until it is told to stop or change its period. The map lock guards only the set of timers, while
 * each worker's mutex guards its stop flag and period. Where both are needed, the map lock is
 * taken first.
 */
#include "platform/ThreadTimer.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace nvplatform {

struct ThreadTimer::Worker {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    uint32_t period = 0;
    bool periodChanged = false;
    std::thread thread;
};

ThreadTimer::ThreadTimer() = default;

ThreadTimer::~ThreadTimer() {
    std::map<unsigned, std::unique_ptr<Worker>> all;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Empties the map first and joins without lock_: a callback still running may call
        // setPeriod, which needs that lock, and would otherwise never end.
        all.swap(workers_);
    }
    for (auto& [id, w] : all) {
        {
            std::lock_guard<std::mutex> g(w->m);
            w->stop = true;
        }
        w->cv.notify_all();
        if (w->thread.joinable()) w->thread.join();
    }
}

unsigned ThreadTimer::start(uint32_t periodMs, Callback cb, uintptr_t user) {
    if (periodMs == 0 || !cb) return 0;
    auto w = std::make_unique<Worker>();
    Worker* raw = w.get();
    unsigned id;
    {
        std::lock_guard<std::mutex> g(lock_);
        id = next_++;
        // 0 is the failure result, so ids skip it when the counter wraps.
        if (next_ == 0) next_ = 1;
        workers_[id] = std::move(w);
    }
    raw->period = periodMs;
    raw->thread = std::thread([raw, id, cb = std::move(cb), user] {
        auto due = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lk(raw->m);
        for (;;) {
            due += std::chrono::milliseconds(raw->period);
            if (raw->cv.wait_until(lk, due, [raw] { return raw->stop || raw->periodChanged; })) {
                if (raw->stop) return;
                raw->periodChanged = false;
                // A new period starts its grid at the moment of change: set to 50 at time 130, the
                // next call is due at 180.
                due = std::chrono::steady_clock::now();
                continue;
            }
            // The callback runs unlocked so that it can change its own period.
            lk.unlock();
            cb(id, user);
            lk.lock();
            if (raw->stop) return;
            auto now = std::chrono::steady_clock::now();
            // With period 100 and due time 1000, a callback ending at 1350 is followed by the
            // missed calls back to back. One ending at 1450 is past 1400, so they are dropped and
            // the next is due at 1550.
            if (now > due + std::chrono::milliseconds(raw->period * 4)) due = now; // fell far behind
        }
    });
    return id;
}

void ThreadTimer::setPeriod(unsigned id, uint32_t periodMs) {
    if (periodMs == 0) return;
    std::lock_guard<std::mutex> g(lock_);
    auto it = workers_.find(id);
    if (it == workers_.end()) return;
    Worker& w = *it->second;
    {
        std::lock_guard<std::mutex> wg(w.m);
        // Setting the same period again leaves the running grid alone.
        if (w.period == periodMs) return;
        w.period = periodMs;
        w.periodChanged = true;
    }
    w.cv.notify_all();
}

void ThreadTimer::kill(unsigned id) {
    std::unique_ptr<Worker> w;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = workers_.find(id);
        if (it == workers_.end()) return;
        w = std::move(it->second);
        workers_.erase(it);
    }
    {
        std::lock_guard<std::mutex> g(w->m);
        w->stop = true;
    }
    w->cv.notify_all();
    if (w->thread.joinable()) {
        if (w->thread.get_id() == std::this_thread::get_id())
            w->thread.detach(); // killed from its own callback: it ends after returning
        else
            w->thread.join();
    }
}

} // namespace nvplatform

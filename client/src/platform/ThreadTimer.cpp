#include "platform/ThreadTimer.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace nvplatform {

struct ThreadTimer::Worker {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};

ThreadTimer::ThreadTimer() = default;

ThreadTimer::~ThreadTimer() {
    std::map<unsigned, std::unique_ptr<Worker>> all;
    {
        std::lock_guard<std::mutex> g(lock_);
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
        if (next_ == 0) next_ = 1;
        workers_[id] = std::move(w);
    }
    raw->thread = std::thread([raw, id, periodMs, cb = std::move(cb), user] {
        auto due = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lk(raw->m);
        for (;;) {
            due += std::chrono::milliseconds(periodMs);
            if (raw->cv.wait_until(lk, due, [raw] { return raw->stop; })) return;
            lk.unlock();
            cb(id, user);
            lk.lock();
            if (raw->stop) return;
            auto now = std::chrono::steady_clock::now();
            if (now > due + std::chrono::milliseconds(periodMs * 4)) due = now; // fell far behind
        }
    });
    return id;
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

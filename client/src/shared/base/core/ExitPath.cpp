#include "core/ExitPath.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

#include "platform/Platform.h"

namespace {
struct Handler {
    std::string name;
    void (*fn)();
};
struct State {
    std::recursive_mutex lock;
    std::vector<Handler> handlers;
    bool atexitInstalled = false;
    std::function<void(const std::string&)> recorder;
    std::function<void(int, bool)> hook;
    bool running = false; // inside nvRunExitHandlers
};
State& S() {
    static State* s = new State; // never destroyed: handlers may run from atexit
    return *s;
}
void runAtExit() {
    // A helper forked from the program (a message box's) that ends through exit(): the program's
    // shutdown is not its business, and nothing of what follows may run in it either.
    if (!nvplatform::IsOwnerProcess()) _exit(kFatalExitCode);
    nvRunExitHandlers();
}
} // namespace

void nvRegisterExitHandler(const char* name, void (*fn)()) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.atexitInstalled) {
        std::atexit(runAtExit);
        s.atexitInstalled = true;
    }
    s.handlers.push_back({name ? name : "", fn});
}

void nvRunExitHandlers() {
    if (!nvplatform::IsOwnerProcess()) return;
    State& s = S();
    const bool outer = !s.running;
    s.running = true;
    for (;;) {
        Handler h;
        {
            std::lock_guard<std::recursive_mutex> g(s.lock);
            if (s.handlers.empty()) break;
            h = s.handlers.back();
            s.handlers.pop_back();
        }
        if (s.recorder) s.recorder(h.name);
        if (h.fn) h.fn();
    }
    if (outer) s.running = false;
    std::fflush(nullptr);
}

int nvReturnFromMain(int code) {
    nvRunExitHandlers();
    return code;
}

std::vector<std::string> nvExitHandlerNames() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    std::vector<std::string> out;
    for (auto& h : s.handlers) out.push_back(h.name);
    return out;
}

void nvExitProgram(int code) {
    if (!nvplatform::IsOwnerProcess()) _exit(code);
    // A fatal report made by an exit handler: the remaining handlers still run, but exit() may
    // not be called again from inside the exit sequence.
    const bool nested = S().running;
    nvRunExitHandlers();
    if (nested && !S().hook) {
        std::fflush(nullptr);
        _exit(code);
    }
    if (S().hook) {
        S().hook(code, false);
        throw std::logic_error("exit hook returned");
    }
    std::exit(code);
}

void nvExitImmediately(int code) {
    std::fflush(nullptr);
    if (S().hook) {
        S().hook(code, true);
        throw std::logic_error("exit hook returned");
    }
    _exit(code);
}

void nvSetExitRecorder(std::function<void(const std::string&)> recorder) { S().recorder = std::move(recorder); }
void nvSetExitHook(std::function<void(int, bool)> hook) { S().hook = std::move(hook); }

void nvClearExitHandlersForTests() {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().handlers.clear();
}

#include "platform/Platform.h"

#include "platform/ThreadTimer.h"
#include "platform/null/NullBackend.h"
#include "platform/sdl/SdlBackend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace nvplatform {
namespace {
std::mutex gLock;
pid_t gOwner = ::getpid();

// The platform in use. In a forked helper its backends are left alone at exit: their threads
// do not exist there (joining one would wait forever) and the window is the program's.
struct Holder {
    std::unique_ptr<Platform> p;
    ~Holder() {
        if (!IsOwnerProcess()) (void)p.release();
    }
    explicit operator bool() const { return p != nullptr; }
    Platform& operator*() const { return *p; }
};
Holder gCurrent;

bool envSet(const char* n) {
    const char* v = std::getenv(n);
    return v && *v;
}
} // namespace

bool SdlVideoAvailable() {
    if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return false;
    // Video, once started, stays up to the end of the program: shutting it down unloads the
    // display and GL libraries, whose own allocations then show up as leaks of no known module.
    static std::mutex lock;
    static bool held = false;
    std::lock_guard<std::mutex> g(lock);
    if (!held && !SdlAcquireVideo()) return false;
    held = true;
    // SDL falls back to a driver that draws nowhere when the display does not answer.
    return SdlHeadlessVideoDriver() == nullptr;
}

BackendKind ChooseBackend() {
    if (const char* f = std::getenv("NORVANE_BACKEND"); f && *f) {
        if (std::strcmp(f, "sdl") == 0) return BackendKind::Sdl;
        if (std::strcmp(f, "null") == 0) return BackendKind::Null;
    }
    return SdlVideoAvailable() ? BackendKind::Sdl : BackendKind::Null;
}

std::string EnvironmentProblem() {
    struct Choice {
        const char* var;
        const char* a;
        const char* b;
    };
    for (const Choice& c : {Choice{"NORVANE_BACKEND", "sdl", "null"}, Choice{"NORVANE_AUDIO", "sdl", "null"},
                            Choice{"NORVANE_CREDENTIALS", "memory", "none"}}) {
        const char* v = std::getenv(c.var);
        if (!v || !*v || std::strcmp(v, c.a) == 0 || std::strcmp(v, c.b) == 0) continue;
        return std::string(c.var) + "='" + v + "' is not a choice: give '" + c.a + "' or '" + c.b +
               "', or leave it unset for the default.";
    }
    return {};
}

std::unique_ptr<Platform> CreatePlatform(BackendKind kind) {
    auto p = std::make_unique<Platform>();
    p->kind = kind;
    if (kind == BackendKind::Sdl) {
        p->display = std::make_unique<SdlDisplay>();
        p->events = std::make_unique<SdlEvents>();
        p->clipboard = std::make_unique<SdlClipboard>();
        p->clock = std::make_unique<SystemClock>();
        p->timer = std::make_unique<ThreadTimer>();
    } else {
        auto display = std::make_unique<NullDisplay>();
        auto events = std::make_unique<NullEvents>();
        events->pointerOf = display.get();
        p->display = std::move(display);
        p->events = std::move(events);
        p->clipboard = std::make_unique<NullClipboard>();
        p->clock = std::make_unique<SystemClock>();
        p->timer = std::make_unique<ThreadTimer>();
    }
    return p;
}

Platform& Current() {
    std::lock_guard<std::mutex> g(gLock);
    if (!gCurrent) gCurrent.p = CreatePlatform(ChooseBackend());
    return *gCurrent;
}

bool HasCurrent() {
    std::lock_guard<std::mutex> g(gLock);
    return static_cast<bool>(gCurrent);
}

uint32_t DoubleClickTime() { return HasCurrent() ? Current().clock->doubleClickTime() : 500; }

std::unique_ptr<Platform> Install(std::unique_ptr<Platform> p) {
    std::lock_guard<std::mutex> g(gLock);
    std::swap(gCurrent.p, p);
    return p;
}

void RecordOwnerProcess() { gOwner = ::getpid(); }
bool IsOwnerProcess() { return ::getpid() == gOwner; }

} // namespace nvplatform

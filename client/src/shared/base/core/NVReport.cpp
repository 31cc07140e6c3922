#include "core/NVReport.h"

#include "core/ExitPath.h"
#include "core/MonochromeMonitor.h"
#include "platform/InstanceSlots.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
struct State {
    bool started = false;
    bool stopped = false;
    bool errataOpened = false;
    FILE* log = nullptr;
    int instanceCount = 0;
    int levelWord = 0;
    char text[NVReport::kTextMax + 1] = {};
    std::string folder;
    std::string logName;
    NVReport::Sink sink;
    NVReport::BoxHook box;
    NVReport::ExitHook exitHook;
    std::recursive_mutex lock; // reports are made on the main thread; the lock only keeps a stray thread safe
};
State& S() {
    static State s;
    return s;
}

const char* caption(NVReportLevel level) {
    switch (level) {
    case NVREPORT_FATAL: return "NVReport::fatal: ";
    case NVREPORT_ERROR: return "NVReport::error: ";
    case NVREPORT_WARNING: return "NVReport::warning: ";
    case NVREPORT_MESSAGE: return "NVReport::message: ";
    default: return "";
    }
}

void openFile(const char* pattern) {
    State& s = S();
    char name[64];
    std::snprintf(name, sizeof name, pattern, s.instanceCount);
    std::string path = s.folder.empty() ? std::string(name) : s.folder + "/" + name;
    if (s.log) std::fclose(s.log);
    s.log = std::fopen(path.c_str(), "w");
    s.logName = path;
    if (s.log)
        NVReport::message("NVReport: created file '%s' for writing.\n", path.c_str());
    else
        NVReport::warning("NVReport: cannot open file '%s' for writing.\n", path.c_str());
}
} // namespace

int NVReport::levelWord(NVReportLevel level) {
    switch (level) {
    case NVREPORT_FATAL: return 0x3F;
    case NVREPORT_ERROR: return 0x1F;
    default: return 0x15;
    }
}

void NVReport::start() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.started && !s.stopped) {
        warning("NVReport::start: already started!\n");
    } else if (s.started && s.stopped) {
        if (!s.errataOpened) {
            s.errataOpened = true;
            char name[64];
            std::snprintf(name, sizeof name, "NVErrata%d.log", s.instanceCount);
            warning("NVReport::start: already started & stopped! look in file '%s' for further information.\n", name);
            openFile("NVErrata%d.log");
        }
    } else if (!s.started && s.stopped) {
        fatal("NVReport::start: !started && stopped => freak occurance!\n");
    } else {
        s.started = true;
        // Each running client takes the lowest free slot, so a third copy never shares the
        // second one's log names.
        const int slot = nvplatform::AcquireInstanceSlot("NVReport::startup");
        if (slot >= 0) {
            s.instanceCount = slot;
        } else if (s.box) {
            s.box("Cannot CreateMutex.", "NVReport::startup:");
        } else {
            nvplatform::ShowMessageBox("Cannot CreateMutex.", "NVReport::startup:", true);
        }
        openFile("NVReport%d.log");
        message("NVReport: starting up...\n");
    }
    MonochromeMonitor::startup();
    message("NVReport: started.\n");
}

void NVReport::stop() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.started) {
        warning("NVReport::stop: not started!\n");
        return;
    }
    if (s.stopped) {
        warning("NVReport::stop: already stopped!\n");
        return;
    }
    message("NVReport: stopping...\n");
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
    s.stopped = true;
}

int NVReport::getInstanceCount() { return S().instanceCount; }

void NVReport::report(NVReportLevel level, const char* fmt, va_list ap) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    char text[kTextMax + 1];
    text[0] = 0;
    if (fmt) std::vsnprintf(text, sizeof text, fmt, ap);
    int word = levelWord(level);

    // A report that has to start the log first keeps its own text: the start-up warning is made
    // on its own and this report's buffer is untouched by it.
    if (!s.started) {
        start();
        warning("NVReport::outputText: had to call 'start'\n");
    } else if (s.stopped && !s.errataOpened) {
        start();
        warning("NVReport::outputText: had to call 'start'\n");
    }
    std::memcpy(s.text, text, sizeof text);
    s.levelWord = word;

    if (s.log) {
        std::fputs(caption(level), s.log);
        std::fputs(text, s.log);
        std::fflush(s.log);
    }
    if (s.sink) s.sink(level, text);

    if (showsBox(word)) {
        if (s.box)
            s.box(text, caption(level));
        else
            nvplatform::ShowMessageBox(text, caption(level), true);
    }
    if (endsProgram(word)) {
        if (s.exitHook)
            s.exitHook(0);
        else
            nvExitProgram(0);
    }
}

#define NV_REPORT_FN(name, lvl)                                                                    \
    void NVReport::name(const char* fmt, ...) {                                                    \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        report(lvl, fmt, ap);                                                                      \
        va_end(ap);                                                                                \
    }
NV_REPORT_FN(error, NVREPORT_ERROR)
NV_REPORT_FN(warning, NVREPORT_WARNING)
NV_REPORT_FN(message, NVREPORT_MESSAGE)
NV_REPORT_FN(outputText, NVREPORT_OUTPUT)

void NVReport::fatal(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    report(NVREPORT_FATAL, fmt, ap);
    va_end(ap);
    // The exit hook of a test may return; a fatal report still never returns to its caller.
    nvExitProgram(0);
}

void NVReport::setSink(Sink sink) { S().sink = std::move(sink); }
void NVReport::setBoxHook(BoxHook hook) { S().box = std::move(hook); }
void NVReport::setExitHook(ExitHook hook) { S().exitHook = std::move(hook); }
void NVReport::setLogFolder(const std::string& folder) { S().folder = folder; }
std::string NVReport::logFileName() { return S().logName; }

void NVReport::resetForTests() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
    s.started = s.stopped = s.errataOpened = false;
    s.instanceCount = 0;
    s.logName.clear();
    s.levelWord = 0;
    s.text[0] = 0;
}

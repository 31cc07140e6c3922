#include "core/NVReport.h"

#include "core/ExitPath.h"
#include "core/MonochromeMonitor.h"
#include "platform/InstanceSlots.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <unordered_map>

namespace {
// A report already in the log: how often it came again since its last line, and its place in
// the order of use (the least recently used is dropped first). Looked up by its text in a hash
// table, and the oldest found at the front of that order: a report costs the same however
// many different ones came before it.
struct Seen;
using SeenEntry = std::pair<const std::string, Seen>;
struct Seen {
    unsigned lastWritten = 0;
    long pending = 0;
    std::list<SeenEntry*>::iterator use;
};
constexpr size_t kSeenMax = NVReport::kRepeatMemory;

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
    NVReport::Clock clock;
    std::function<std::string()> fatalContext;
    long sizeCap = NVReport::kDefaultSizeCap;
    long written = 0;
    unsigned lastSweep = 0; // when the counts of every report were last looked at
    std::unordered_map<std::string, Seen> seen; // key: caption + text
    std::list<SeenEntry*> order;                // least recently used first
    std::string key;                            // the key of the report in hand, its room kept
    std::string sinkText;                       // the text handed to the sink, its room kept
    bool inSink = false;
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

unsigned now() {
    State& s = S();
    if (s.clock) return s.clock();
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string logFolder() {
    State& s = S();
    return s.folder.empty() ? nvplatform::LogDir() : s.folder;
}

void openFile(const char* pattern) {
    State& s = S();
    char name[64];
    std::snprintf(name, sizeof name, pattern, s.instanceCount);
    const std::string folder = logFolder();
    std::string path = folder.empty() ? std::string(name) : folder + "/" + name;
    if (s.log) std::fclose(s.log);
    s.log = std::fopen(path.c_str(), "w");
    s.logName = path;
    s.written = 0;
    s.lastSweep = now();
    if (s.log)
        NVReport::message("NVReport: created file '%s' for writing.\n", path.c_str());
    else
        NVReport::warning("NVReport: cannot open file '%s' for writing.\n", path.c_str());
}

// A full log moves aside to "<name>.1" (one older part is kept) and a fresh one takes its name.
void rotateIfFull(size_t more) {
    State& s = S();
    if (!s.log || s.written + static_cast<long>(more) <= s.sizeCap || s.written == 0) return;
    std::fclose(s.log);
    std::error_code ec;
    const std::string older = s.logName + ".1";
    std::filesystem::rename(s.logName, older, ec);
    s.log = std::fopen(s.logName.c_str(), "w");
    s.written = 0;
    if (!s.log) return;
    const int n = std::fprintf(s.log, "NVReport: the log reached %ld bytes; its earlier part is in '%s'.\n",
                               s.sizeCap, older.c_str());
    if (n > 0) s.written += n;
}

void writeLine(const char* caption, const char* prefix, const char* text) {
    State& s = S();
    if (!s.log) return;
    const size_t len = std::strlen(caption) + std::strlen(prefix) + std::strlen(text);
    rotateIfFull(len);
    if (!s.log) return;
    std::fputs(caption, s.log);
    std::fputs(prefix, s.log);
    std::fputs(text, s.log);
    std::fflush(s.log);
    s.written += static_cast<long>(len);
}

void writeRepeats(const std::string& key, Seen& e, unsigned t) {
    if (e.pending == 0) return;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "repeated %ld times: ", e.pending);
    writeLine("", prefix, key.c_str());
    if (!key.empty() && key.back() != '\n') writeLine("", "", "\n");
    e.pending = 0;
    e.lastWritten = t;
}

void flushRepeats() {
    State& s = S();
    const unsigned t = now();
    for (SeenEntry* e : s.order) writeRepeats(e->first, e->second, t);
}

// Once a second, any later report also brings out the counts of reports that stopped coming:
// a burst is summed up soon after it ends, not only when the log stops.
void sweepRepeats(unsigned t) {
    State& s = S();
    if (t - s.lastSweep < NVReport::kRepeatSummaryMs) return;
    s.lastSweep = t;
    for (SeenEntry* e : s.order)
        if (e->second.pending && t - e->second.lastWritten >= NVReport::kRepeatSummaryMs)
            writeRepeats(e->first, e->second, t);
}

// Writes a report to the log unless it is a repeat of one written less than a second ago.
void logReport(NVReportLevel level, const char* caption, const char* text) {
    State& s = S();
    if (!s.log) return;
    const unsigned t = now();
    std::string& key = s.key;
    key.assign(caption).append(text);
    if (level == NVREPORT_FATAL) {
        flushRepeats(); // what led up to it is counted in full before it
        writeLine(caption, "", text);
        return;
    }
    auto it = s.seen.find(key);
    if (it == s.seen.end()) {
        // In a flood of new reports the one unused longest gives the new one its table entry
        // and its place in the order: no allocation per report once the table is full.
        std::unordered_map<std::string, Seen>::node_type reused;
        std::list<SeenEntry*> spare;
        if (s.seen.size() >= kSeenMax) {
            SeenEntry* oldest = s.order.front();
            writeRepeats(oldest->first, oldest->second, t);
            spare.splice(spare.end(), s.order, s.order.begin());
            reused = s.seen.extract(s.seen.find(oldest->first));
        }
        sweepRepeats(t); // what came before it goes out before it
        std::unordered_map<std::string, Seen>::iterator made;
        if (reused) {
            reused.key() = key;
            reused.mapped() = Seen{};
            made = s.seen.insert(std::move(reused)).position;
            spare.front() = &*made;
            made->second.use = spare.begin();
            s.order.splice(s.order.end(), spare);
        } else {
            made = s.seen.emplace(key, Seen{}).first;
            made->second.use = s.order.insert(s.order.end(), &*made);
        }
        made->second.lastWritten = t;
        writeLine(caption, "", text);
        return;
    }
    Seen& e = it->second;
    s.order.splice(s.order.end(), s.order, e.use);
    ++e.pending;
    if (t - e.lastWritten >= NVReport::kRepeatSummaryMs) writeRepeats(it->first, e, t);
    sweepRepeats(t);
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

void NVReport::beginRun() {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (s.started && s.stopped) {
            if (s.log) std::fclose(s.log);
            s.log = nullptr;
            s.stopped = s.errataOpened = false;
            s.seen.clear();
            s.order.clear();
            openFile("NVReport%d.log");
            message("NVReport: starting up...\n");
            MonochromeMonitor::startup();
            message("NVReport: started.\n");
            return;
        }
    }
    start();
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
    flushRepeats();
    s.seen.clear();
    s.order.clear();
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

    logReport(level, caption(level), text);
    if (level == NVREPORT_FATAL && s.fatalContext) {
        const std::string context = "NVReport: looked for: " + s.fatalContext() + "\n";
        writeLine("", "", context.c_str());
        std::fputs(context.c_str(), stderr);
    }
    if (s.sink) {
        // One string kept for the sink's text; a report made from inside the sink has its own.
        if (s.inSink) {
            s.sink(level, text);
        } else {
            s.inSink = true;
            s.sinkText.assign(text);
            try {
                s.sink(level, s.sinkText);
            } catch (...) {
                s.inSink = false;
                throw;
            }
            s.inSink = false;
        }
    }

    if (showsBox(word)) {
        if (s.box)
            s.box(text, caption(level));
        else
            nvplatform::ShowMessageBox(text, caption(level), true);
    }
    if (endsProgram(word)) {
        if (s.exitHook)
            s.exitHook(kFatalExitCode);
        else
            nvExitProgram(kFatalExitCode);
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
    nvExitProgram(kFatalExitCode);
}

void NVReport::setSink(Sink sink) { S().sink = std::move(sink); }
void NVReport::setFatalContext(std::function<std::string()> context) { S().fatalContext = std::move(context); }
void NVReport::setBoxHook(BoxHook hook) { S().box = std::move(hook); }
void NVReport::setExitHook(ExitHook hook) { S().exitHook = std::move(hook); }
void NVReport::setLogFolder(const std::string& folder) { S().folder = folder; }
std::string NVReport::logFileName() { return S().logName; }
void NVReport::setClockForTests(Clock clock) { S().clock = std::move(clock); }
void NVReport::setSizeCapForTests(long bytes) { S().sizeCap = bytes > 0 ? bytes : kDefaultSizeCap; }

void NVReport::resetForTests() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
    s.started = s.stopped = s.errataOpened = false;
    s.instanceCount = 0;
    s.logName.clear();
    s.seen.clear();
    s.order.clear();
    s.written = 0;
    s.lastSweep = 0;
    s.levelWord = 0;
    s.text[0] = 0;
}

#pragma once
#include <cstdarg>
#include <functional>
#include <string>

// The level names a report; its level word (levelWord) decides the box and the exit.
enum NVReportLevel : int {
    NVREPORT_FATAL,
    NVREPORT_ERROR,
    NVREPORT_WARNING,
    NVREPORT_MESSAGE,
    NVREPORT_OUTPUT,
};

class NVReport {
public:
    static void start();
    static void stop();
    // The start of a run of the program. After an earlier run in this process stopped its log,
    // this run gets a report log of its own, in the log folder of now, instead of carrying on in
    // that run's errata file; the instance number found by the first run is kept.
    static void beginRun();

    static void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void outputText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    static int getInstanceCount();

    // What a report shows and whether it ends the program follows from its level word alone.
    static int levelWord(NVReportLevel level);
    static bool showsBox(int word) { return (word & 0x28) == 0x28; }
    static bool endsProgram(int word) { return (word & 0x20) != 0 || (word & 0x01) == 0; }

    // Test and embedding hooks. The sink sees every formatted report (after the cut to 2047
    // characters); the box hook replaces the message box; the exit hook replaces the exit path
    // (a test may throw from it). All default to the real behaviour.
    using Sink = std::function<void(NVReportLevel, const std::string&)>;
    using BoxHook = std::function<void(const std::string& text, const std::string& caption)>;
    using ExitHook = std::function<void(int code)>;
    static void setSink(Sink sink);
    // Text that a fatal report adds to the log and to standard error (not to its box), such as
    // where the install was looked for; set by the subsystem that knows it.
    static void setFatalContext(std::function<std::string()> context);
    static void setBoxHook(BoxHook hook);
    static void setExitHook(ExitHook hook);
    // Folder the log files are created in (default: nvplatform::LogDir(), the user's data
    // folder).
    static void setLogFolder(const std::string& folder);
    static std::string logFileName();
    // The log keeps its size: a report seen before is counted, not written again, and its count
    // goes out as one "repeated N times" line at most once a second: when it comes again, with
    // any other report a second or more after its last line, and when the log stops;
    // a log that reaches the cap is moved aside to "<name>.1" and started afresh. Fatal and
    // first-seen reports are always written. Tests set the clock and the cap.
    using Clock = std::function<unsigned()>;
    static void setClockForTests(Clock clock);
    static void setSizeCapForTests(long bytes);
    static constexpr long kDefaultSizeCap = 8L << 20;
    static constexpr unsigned kRepeatSummaryMs = 1000;
    // How many distinct reports are remembered for counting repeats (the least recent goes).
    static constexpr size_t kRepeatMemory = 512;
    // Forget all state, for tests that walk the life cycle more than once.
    static void resetForTests();

    static constexpr int kTextMax = 2047;

private:
    static void report(NVReportLevel level, const char* fmt, va_list ap);
};

// The shared answer behind tests for privileged or debugging modes this client never enters.
inline int AlwaysFalse() { return 0; }

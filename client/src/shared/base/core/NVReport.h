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
    static void setBoxHook(BoxHook hook);
    static void setExitHook(ExitHook hook);
    // Folder the log files are created in (default: the working folder).
    static void setLogFolder(const std::string& folder);
    static std::string logFileName();
    // Forget all state, for tests that walk the life cycle more than once.
    static void resetForTests();

    static constexpr int kTextMax = 2047;

private:
    static void report(NVReportLevel level, const char* fmt, va_list ap);
};

// The shared answer behind tests for privileged or debugging modes this client never enters.
inline int AlwaysFalse() { return 0; }

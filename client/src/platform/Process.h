#pragma once
#include <optional>
#include <string>
#include <vector>

namespace nvplatform {

// Starts outside programs from an argument vector, never through a shell. Every child started
// here is remembered by its pid so it can be reaped or ended later; nothing here waits on a
// pid it did not start.
class Process {
public:
    enum class StartError {
        None,
        NoProgram,         // empty argument vector or empty program name
        BadWorkingFolder,  // the working folder is not an existing, enterable folder
        SpawnFailed,       // the program could not be found or run
    };

    // argv[0] is the program: a path when it holds a '/', else looked up in PATH. An empty
    // working folder keeps the current one. Returns the child's pid, or -1 (with *error set).
    static int start(const std::vector<std::string>& argv, const std::string& workingFolder,
                     StartError* error = nullptr);

    // True while the child runs; a finished child is reaped here (its status kept for wait).
    static bool isRunning(int pid);
    // Waits up to timeoutMs (negative: no limit) for the child to end. Gives its exit code
    // (128 + signal number when a signal ended it), or nothing while it still runs or when the
    // pid is not one of ours. A status that was given is forgotten.
    static std::optional<int> wait(int pid, int timeoutMs);
    // Sends SIGTERM (or SIGKILL when force) to a child of ours that still runs.
    static bool terminate(int pid, bool force = false);
    // Reaps every child of ours that has ended, without blocking (statuses are kept for wait).
    static void reapFinished();
    // Nobody will wait for this child: it is reaped and dropped once it ends.
    static void forget(int pid);

    // Splits a command line into arguments the way the original platform's programs do:
    // blanks and tabs separate, double quotes group (a doubled quote inside quotes is one
    // quote), nothing else is special. No variables, globs, pipes or redirections.
    static std::vector<std::string> splitCommandLine(const std::string& commandLine);

    // Full path of a program found in PATH (or the name itself when it holds a '/' and is
    // executable); nothing when it cannot be run.
    static std::optional<std::string> findProgram(const std::string& name);
};

} // namespace nvplatform

/*
 * Starts child programs without a shell and tracks them until their exit status is taken or they
 * are given up. start() finds the program, spawns it and records its pid in one process-wide map
 * guarded by gLock; the other process calls look the pid up there and treat a missing one as
 * unknown. They then poll the child without blocking, which turns a finished child into a stored
 * exit code. wait() hands that code out once and drops the record, while forget() leaves the
 * reaping to a separate thread.
 */
#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <spawn.h>
#include <system_error>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace nvplatform {
namespace {

struct Child {
    bool ended = false;
    int exitCode = 0;
    bool forgetWhenEnded = false; // nobody will ask for the status
};

std::mutex gLock;
std::map<int, Child> gChildren; // only pids started by Process::start

// Follows the shell's convention for signals: a child killed by SIGKILL (9) reports 137.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Reaps one child of ours without blocking; call with gLock held.
void pollLocked(int pid, Child& c) {
    // A reaped pid may be given to another process, so it must not be waited for again.
    if (c.ended) return;
    int status = 0;
    // A result of 0 means the child is still running, and the record stays as it is.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        c.ended = true;
        c.exitCode = decodeStatus(status);
    } else if (r < 0 && errno == ECHILD) {
        // Somebody else reaped it; it is gone all the same.
        c.ended = true;
        c.exitCode = -1;
    }
}

bool isExecutableFile(const std::string& p) {
    struct stat st {};
    // A folder can pass the execute check too, so the regular-file test is needed.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::string> Process::findProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A name with a slash is taken as a path and PATH is not searched.
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    const char* pathEnv = std::getenv("PATH");
    std::string path = pathEnv && *pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        // The last entry has no colon after it; start then becomes size + 1, which ends the loop.
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        // Empty and relative entries name the current folder; programs are never taken from
        // there.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + name;
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

int Process::start(const std::vector<std::string>& argv, const std::string& workingFolder,
                   StartError* error) {
    auto fail = [&](StartError e) {
        if (error) *error = e;
        return -1;
    };
    if (error) *error = StartError::None;
    if (argv.empty() || argv[0].empty()) return fail(StartError::NoProgram);
    if (!workingFolder.empty()) {
        struct stat st {};
        if (::stat(workingFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            ::access(workingFolder.c_str(), X_OK) != 0)
            return fail(StartError::BadWorkingFolder);
    }
    // Look the program up before changing folder, so a relative PATH entry or program name
    // cannot come to mean something else in the child's folder.
    auto program = findProgram(argv[0]);
    if (!program) return fail(StartError::SpawnFailed);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer. The others point into argv, which outlives
    // the spawn call.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // No inherited handles: only stdin, stdout and stderr reach the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Applied in the child, so this process keeps its own working folder.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // The child starts with default signal handling and an empty mask, whatever ours are
    // (e.g. an ignored SIGPIPE).
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    int rc;
    {
        // Held across the spawn and the insertion, so no other call can miss a child that is
        // already running.
        std::lock_guard<std::mutex> g(gLock);
        // Reaps children that ended since the last call so they do not linger as zombies; their
        // records stay for wait().
        for (auto& [p, c] : gChildren) pollLocked(p, c);
        rc = ::posix_spawn(&pid, program->c_str(), &actions, &attr, args.data(), environ);
        if (rc == 0) gChildren[pid] = Child{};
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return fail(StartError::SpawnFailed);
    return pid;
}

// A finished child keeps its record here, so its exit code can still be fetched with wait().
bool Process::isRunning(int pid) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gChildren.find(pid);
    if (it == gChildren.end()) return false;
    pollLocked(pid, it->second);
    return !it->second.ended;
}

// A negative timeout waits without limit, and 0 polls once. An empty result means a timeout or an
// unknown pid, and a second wait for the same child finds no record.
std::optional<int> Process::wait(int pid, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(gLock);
            auto it = gChildren.find(pid);
            if (it == gChildren.end()) return std::nullopt;
            pollLocked(pid, it->second);
            if (it->second.ended) {
                int code = it->second.exitCode;
                gChildren.erase(it);
                return code;
            }
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        // Sleeps with the lock released, so other threads can start or end children meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Process::terminate(int pid, bool force) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gChildren.find(pid);
    if (it == gChildren.end()) return false;
    pollLocked(pid, it->second);
    // Until it is reaped, a child keeps its pid, and tracked children are reaped under this lock.
    // The signal below therefore cannot reach a later process with the same number.
    if (it->second.ended) return false;
    return ::kill(pid, force ? SIGKILL : SIGTERM) == 0;
}

void Process::reapFinished() {
    std::lock_guard<std::mutex> g(gLock);
    for (auto it = gChildren.begin(); it != gChildren.end();) {
        pollLocked(it->first, it->second);
        // Other finished children keep their records, because somebody may still ask for the exit
        // code.
        if (it->second.ended && it->second.forgetWhenEnded) it = gChildren.erase(it);
        else ++it;
    }
}

void Process::forget(int pid) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gChildren.find(pid);
    if (it == gChildren.end()) return;
    pollLocked(pid, it->second);
    if (it->second.ended) {
        gChildren.erase(it);
        return;
    }
    // A small waiter reaps it the moment it ends, so no zombie is left behind; it touches no
    // shared state, so it may outlive everything else at exit.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        // Removed only once the waiter exists, so exactly one side does the reaping. From here on
        // the pid counts as unknown: isRunning() and terminate() return false for it.
        gChildren.erase(it);
    } catch (const std::system_error&) {
        it->second.forgetWhenEnded = true; // reaped by a later reapFinished
    }
}

// Splits at spaces and tabs outside double quotes; a backslash is an ordinary character. The line
// x "a ""b"" c" gives two arguments, x and a "b" c. A quote left open runs to the end of the line.
std::vector<std::string> Process::splitCommandLine(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, a doubled quote stands for one literal quote and does not close
                // the argument.
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArg) {
                out.push_back(cur);
                cur.clear();
                inArg = false;
            }
        } else if (c == '"') {
            quoted = true;
            // Set by the quote itself, so an empty pair of quotes still yields an empty argument.
            inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg) out.push_back(cur);
    return out;
}

} // namespace nvplatform

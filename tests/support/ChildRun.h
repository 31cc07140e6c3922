#pragma once
// Runs one of the built programs (or a script) as a child process, the way a person starts it:
// its own working folder, environment changes, standard output and error kept in files. Waits
// are bounded and poll for the end, so nothing depends on how fast the machine is.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nvtest {

struct ChildRun {
    std::vector<std::string> argv;
    std::string workingFolder;
    std::map<std::string, std::optional<std::string>> env; // nullopt: removed
    std::string outFile, errFile;
    pid_t pid = -1;

    bool start() {
        pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::setpgid(0, 0); // its own group: helpers it forks (a message box) end with it
            if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) _exit(126);
            for (auto& [k, v] : env) {
                if (v)
                    ::setenv(k.c_str(), v->c_str(), 1);
                else
                    ::unsetenv(k.c_str());
            }
            auto redirect = [](const std::string& file, int fd) {
                if (file.empty()) return;
                int f = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (f >= 0) ::dup2(f, fd), ::close(f);
            };
            redirect(outFile, 1);
            redirect(errFile, 2);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            _exit(127);
        }
        return true;
    }
    // The exit code (128 + signal when a signal ended it), or nothing while it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                ::kill(-pid, SIGKILL); // nothing of its group outlives it
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (r < 0 || std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void kill() {
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    ~ChildRun() { kill(); }

    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// Runs a program to its end (bounded) and gives its exit code, or -1 when it did not end.
inline int RunToEnd(ChildRun& c, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    if (!c.start()) return -1;
    auto code = c.waitFor(limit);
    if (!code) c.kill();
    return code ? *code : -1;
}

} // namespace nvtest

#pragma once
// What the benchmarks that read data as the program does share: the install exactly as
// norvane-mkdata writes it, and a lock folder of the run's own.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Process.h"

#ifndef NV_BINARY_DIR
#define NV_BINARY_DIR "."
#endif

namespace nvbench {

// Folders removed when the benchmark ends.
inline void RemoveAtExit(const std::string& dir) {
    static struct Folders {
        std::vector<std::string> all;
        ~Folders() {
            std::error_code ec;
            for (const std::string& d : all) std::filesystem::remove_all(d, ec);
        }
    } folders;
    folders.all.push_back(dir);
}

// The program's lock (and settings) files in dir, set before anything reports: copies of the
// program or tests running beside the benchmark take no slot from it. The folder goes at exit.
inline void IsolateRuntimeDir(const std::string& dir) {
    std::filesystem::create_directories(dir);
    RemoveAtExit(dir);
    ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
    ::setenv("NORVANE_SETTINGS", (dir + "/settings.ini").c_str(), 1);
}

// Runs norvane-mkdata into dir (its settings file goes where NORVANE_SETTINGS says); false
// when it failed.
inline bool WriteProgramInstall(const std::string& dir) {
    const int pid = nvplatform::Process::start({std::string(NV_BINARY_DIR) + "/norvane-mkdata", dir}, "");
    const auto made = pid > 0 ? nvplatform::Process::wait(pid, 300000) : std::nullopt;
    return made && *made == 0;
}

} // namespace nvbench

#pragma once
// What the benchmarks that read data as the program does share: the install exactly as
// norvane-mkdata writes it, and a lock folder of the run's own.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Process.h"
#include "platform/Settings.h"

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

// A fresh folder under the temporary one for data files written in place ("nv-bench-<name>-<pid>"),
// and the program's lock folder in it: copies of the program running beside it take no slot from it.
inline std::string FreshDataFolder(const std::string& name) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("nv-bench-" + name + "-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
    return dir;
}

// The data files in dir read as the program reads them from its install: reports silenced, the
// settings naming dir the install, the file manager and the data cache (from the hard disk) started.
inline void StartReadingData(const std::string& dir) {
    NVReport::setLogFolder("/tmp");
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    nvplatform::Settings::setPathForTests(dir + "/settings.ini");
    nvplatform::Settings::set("ExePath", dir + "/");
    CApp::hdConfig = 1;
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
}

// The cache and the file manager shut down, the settings back, the folder removed.
inline void StopReadingData(const std::string& dir) {
    CDHDCache::shutdown();
    FileManager::shutdown();
    nvplatform::Settings::setPathForTests("");
    std::filesystem::remove_all(dir);
}

} // namespace nvbench

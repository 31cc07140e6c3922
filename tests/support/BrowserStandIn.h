#pragma once
// A browser for tests, registered the way the desktop registers one (the .html document class
// and its open command in the Settings store): a small script that writes the argument vector it
// was started with, its own name first, one a line, into "opened.txt" beside itself.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Settings.h"

namespace nvtest {

// Writes the script into dir and registers it; returns the script's path.
inline std::string InstallBrowserStandIn(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "browser";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/opened.txt.part\"\n"
                             "mv \"$(dirname \"$0\")/opened.txt.part\" \"$(dirname \"$0\")/opened.txt\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    nvplatform::Settings::set("Classes/.html", "htmlfile");
    nvplatform::Settings::set("Classes/htmlfile/shell/open/command", script.string() + " \"%1\"");
    return script.string();
}

// What the stand-in in dir was given, once it has run: it is a process of its own, waited for
// (in real time) for at most about 20 seconds. Empty when it never ran.
inline std::string BrowserOpened(const std::filesystem::path& dir) {
    for (int i = 0; i < 4000; ++i) {
        std::ifstream in(dir / "opened.txt");
        if (in) {
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

} // namespace nvtest

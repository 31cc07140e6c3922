#pragma once
// Looks at the X display the way a person would see it: which top windows are there (xwininfo),
// which process made one (xprop), and keys pressed on one (xdotool). Used by the tests that run
// the built program under Xvfb; each waits on a condition, never on a time.
#include "support/ChildRun.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace nvtest {

struct XWindow {
    std::string id;
    int centreX = 0, centreY = 0;
};

class XWindows {
public:
    // Scratch files for the tools' output go into `folder`.
    explicit XWindows(std::string folder) : folder_(std::move(folder)) {}

    static bool available() {
        const char* d = std::getenv("DISPLAY");
        return d && *d && std::filesystem::exists("/usr/bin/xwininfo") && std::filesystem::exists("/usr/bin/xdotool") &&
               std::filesystem::exists("/usr/bin/xprop");
    }

    // The top windows whose title is exactly `title`.
    std::vector<XWindow> named(const std::string& title) {
        std::vector<XWindow> out;
        const std::regex line("(0x[0-9a-f]+) \"" + quote(title) +
                              "\".*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)");
        std::istringstream lines(run({"/usr/bin/xwininfo", "-root", "-tree"}));
        std::smatch m;
        for (std::string l; std::getline(lines, l);)
            if (std::regex_search(l, m, line))
                out.push_back({m[1], std::stoi(m[4]) + std::stoi(m[2]) / 2, std::stoi(m[5]) + std::stoi(m[3]) / 2});
        return out;
    }

    // The process group of the program that made the window (from its _NET_WM_PID), or -1.
    int processGroupOf(const XWindow& w) {
        const std::string prop = run({"/usr/bin/xprop", "-id", w.id, "_NET_WM_PID"});
        const auto eq = prop.find("= ");
        if (eq == std::string::npos) return -1;
        const std::string pid = prop.substr(eq + 2, prop.find_first_not_of("0123456789", eq + 2) - eq - 2);
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string s;
        std::getline(stat, s);
        // pid (comm) state ppid pgrp: the name may hold blanks, so count from its closing bracket.
        std::istringstream rest(s.substr(s.rfind(')') + 1));
        std::string state;
        int ppid = 0, pgrp = -1;
        rest >> state >> ppid >> pgrp;
        return pgrp;
    }

    // No window manager gives focus here: the window is raised above any other, given the focus
    // and the pointer, then gets the keys (xdotool names, "Return", "alt+F4").
    void press(const XWindow& w, const std::string& keys) {
        run({"/usr/bin/xdotool", "windowraise", w.id, "windowfocus", w.id, "mousemove", std::to_string(w.centreX),
             std::to_string(w.centreY), "key", keys});
    }

private:
    static std::string quote(const std::string& s) {
        static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        return std::regex_replace(s, special, R"(\$&)");
    }
    std::string run(const std::vector<std::string>& argv) {
        ChildRun t;
        t.argv = argv;
        t.outFile = folder_ + "/xtool-out.txt";
        t.errFile = folder_ + "/xtool-err.txt";
        RunToEnd(t, std::chrono::seconds(30));
        return ChildRun::read(t.outFile);
    }
    std::string folder_;
};

} // namespace nvtest

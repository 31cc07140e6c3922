#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace nvplatform {

// Opens a web address in the desktop's browser. The open command is looked up the way the
// original platform's document classes work, in the Settings store:
//   "Classes/.html"                      the document class of web pages (e.g. "htmlfile")
//   "Classes/<class>/shell/open/command" its open command, e.g. "/usr/bin/firefox \"%1\""
// Without a "Classes/.html" value the desktop opener (xdg-open, found in PATH) is used.
// The address always travels as one argument of an argument vector, never through a shell,
// and only http and https addresses are accepted.
class Browser {
public:
    // True for an http:// or https:// address with a host and no control characters or
    // blanks; else false with the reason.
    static bool isSafeAddress(const std::string& address, std::string* reason = nullptr);

    // The browser's command (at most 260 bytes), or nothing when none is registered.
    static std::optional<std::string> findOpenCommand();

    // Cuts the command at its first " \"%1\"", splits the rest into arguments and appends the
    // address as one argument of its own.
    static std::vector<std::string> buildArgv(const std::string& command,
                                              const std::string& address);

    // Finds the command and starts it. Returns the pid, or -1 (*error says why: NoProgram
    // when no browser is registered or the address was refused).
    static int open(const std::string& address, const std::string& workingFolder,
                    Process::StartError* error = nullptr);

    // Replace the desktop opener's name (tests: never start a real browser). An empty name
    // means there is none; std::nullopt returns to "xdg-open".
    static void setDesktopOpenerForTests(std::optional<std::string> program);

    static constexpr size_t kClassMax = 1024;
    static constexpr size_t kCommandMax = 260;
};

} // namespace nvplatform

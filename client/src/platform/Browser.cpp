/*
 * Decides which program shows a web page and starts it with the address as its last argument.
 * Browser::open runs the steps in order: the address check, the search for a command, the split
 * into arguments, then Process::start; a failure before that last step gives -1 with NoProgram.
 * The command comes from the Settings store or, when no document class is set there, from the
 * desktop opener, whose name tests can replace under a lock.
 */
#include "platform/Browser.h"

#include <cctype>
#include <mutex>

#include "core/NVReport.h"
#include "platform/Settings.h"

namespace nvplatform {
namespace {

std::mutex gLock;
// Three states: nullopt stands for xdg-open, an empty string for no opener at all, anything else
// names the program to look for.
std::optional<std::string> gOpenerOverride;

std::string desktopOpener() {
    std::lock_guard<std::mutex> g(gLock);
    return gOpenerOverride ? *gOpenerOverride : std::string("xdg-open");
}

// The prefix must be given in lower case, since only the characters of s are folded.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// A document class names a Settings group of its own, so it may not climb out of it.
bool validClassName(const std::string& c) {
    if (c.empty() || c.size() > Browser::kClassMax) return false;
    for (unsigned char ch : c)
        if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '=') return false;
    return c != "." && c != "..";
}

} // namespace

bool Browser::isSafeAddress(const std::string& address, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    size_t rest;
    if (startsWithNoCase(address, "https://")) rest = 8;
    else if (startsWithNoCase(address, "http://")) rest = 7;
    else return refuse("not an http or https address");
    for (unsigned char ch : address)
        if (ch < 0x20 || ch == 0x7F) return refuse("control character in the address");
        else if (ch == ' ') return refuse("blank in the address");
    // A host must follow the scheme ("http:///etc/passwd" has none).
    if (rest >= address.size() || address[rest] == '/' || address[rest] == '?' ||
        address[rest] == '#' || address[rest] == '\\')
        return refuse("no host in the address");
    return true;
}

std::optional<std::string> Browser::findOpenCommand() {
    auto docClass = Settings::get("Classes/.html");
    if (!docClass) {
        std::string opener = desktopOpener();
        if (opener.empty()) return std::nullopt;
        auto found = Process::findProgram(opener);
        if (!found) return std::nullopt;
        // Quoted so that a blank in its path keeps it one argument.
        return "\"" + *found + "\"";
    }
    if (!validClassName(*docClass)) {
        NVReport::warning("Browser::findOpenCommand: the .html document class is not usable.\n");
        return std::nullopt;
    }
    auto command = Settings::get("Classes/" + *docClass + "/shell/open/command");
    // A class that is set but has no command ends the search here; the desktop opener is used only
    // when no class is set.
    if (!command || command->empty()) return std::nullopt;
    if (command->size() > kCommandMax) {
        NVReport::warning("Browser::findOpenCommand: the open command is longer than %zu bytes.\n",
                          kCommandMax);
        return std::nullopt;
    }
    return command;
}

std::vector<std::string> Browser::buildArgv(const std::string& command,
                                            const std::string& address) {
    std::string cmd = command;
    auto cut = cmd.find(" \"%1\"");
    // Everything from the marker on is dropped: /usr/bin/firefox "%1" leaves /usr/bin/firefox, and
    // options behind the marker go too. A command without the marker is kept whole.
    if (cut != std::string::npos) cmd.resize(cut);
    std::vector<std::string> argv = Process::splitCommandLine(cmd);
    argv.push_back(address);
    return argv;
}

int Browser::open(const std::string& address, const std::string& workingFolder,
                  Process::StartError* error) {
    if (error) *error = Process::StartError::None;
    std::string why;
    if (!isSafeAddress(address, &why)) {
        NVReport::warning("Browser::open: address refused (%s).\n", why.c_str());
        if (error) *error = Process::StartError::NoProgram;
        return -1;
    }
    auto command = findOpenCommand();
    if (!command) {
        if (error) *error = Process::StartError::NoProgram;
        return -1;
    }
    auto argv = buildArgv(*command, address);
    // The address is in argv by now, so a size of one means the command gave no program; starting
    // that would run the address itself as the program.
    if (argv.size() < 2) {
        if (error) *error = Process::StartError::NoProgram;
        return -1;
    }
    return Process::start(argv, workingFolder, error);
}

void Browser::setDesktopOpenerForTests(std::optional<std::string> program) {
    std::lock_guard<std::mutex> g(gLock);
    gOpenerOverride = std::move(program);
}

} // namespace nvplatform

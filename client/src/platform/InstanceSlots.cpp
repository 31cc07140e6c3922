#include "platform/InstanceSlots.h"

#include "platform/Platform.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvplatform {

namespace {
// Makes a folder of this user's own (and its parents); false when it cannot be had safely.
bool ownFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    ::chmod(path.c_str(), 0700);
    return true;
}
} // namespace

std::string RuntimeDir() {
    if (const char* d = std::getenv("NORVANE_RUNTIME_DIR"); d && *d) return d;
    std::string dir;
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d)
        dir = std::string(d) + "/norvane";
    else
        dir = "/tmp/norvane-" + std::to_string(::getuid());
    // In a folder that is not ours no lock can be made (start-up then says so) rather than
    // sharing locks with another user.
    if (!ownFolder(dir)) return dir + "/not-owned-by-this-user";
    return dir;
}

std::string LogDir() {
    std::string dir;
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d)
        dir = std::string(d) + "/norvane/logs";
    else if (const char* h = std::getenv("HOME"); h && *h)
        dir = std::string(h) + "/.local/share/norvane/logs";
    if (dir.empty()) return "";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec) ? dir : "";
}

static std::string sanitize(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

int AcquireInstanceSlot(const std::string& name) {
    const std::string base = RuntimeDir() + "/norvane-" + sanitize(name) + "-" + std::to_string(getuid());
    for (int slot = 0; slot < 64; ++slot) {
        std::string path = base + "." + std::to_string(slot) + ".lock";
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return slot; // fd stays open: the lock lives with us
        ::close(fd);
    }
    return -1;
}

void ShowMessageBox(const std::string& text, const std::string& caption, bool error) {
    // Through the display in use (which also writes it to standard error); before any platform
    // exists, standard error alone: a report must never be the thing that opens a window.
    if (HasCurrent()) {
        Current().display->messageBox(text, caption, error ? MessageBoxKind::Error : MessageBoxKind::Information);
        return;
    }
    std::fprintf(stderr, "%s\n", Display::boxLine(text, caption).c_str());
}

} // namespace nvplatform

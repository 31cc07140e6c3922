#include "platform/InstanceSlots.h"

#include "platform/Platform.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nvplatform {

std::string RuntimeDir() {
    if (const char* d = std::getenv("NORVANE_RUNTIME_DIR"); d && *d) return d;
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
    return "/tmp";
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
    std::fprintf(stderr, "%s%s\n", caption.c_str(), text.c_str());
}

} // namespace nvplatform

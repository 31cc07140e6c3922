/*
 * Holds a named lock as an flock on an open descriptor: create takes it exclusively, the object
 * owns the descriptor, and the destructor closes it, which releases the lock. The file itself
 * stays on disk for the next holder.
 */
#include "platform/InstanceLock.h"

#include "platform/InstanceSlots.h"

#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nvplatform {

std::string InstanceLock::pathFor(const std::string& name) {
    std::string safe;
    // Replacing "/" and other marks keeps the name a single path component; "a.b" and "a b"
    // therefore share one lock.
    for (char c : name) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return RuntimeDir() + "/norvane-" + safe + "-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<InstanceLock> InstanceLock::create(const std::string& name, bool& alreadyExisted) {
    alreadyExisted = false;
    int fd = ::open(pathFor(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        alreadyExisted = true;
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

bool InstanceLock::exists(const std::string& name) {
    int fd = ::open(pathFor(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false; // never made: nobody holds it
    // A shared request is refused while create's exclusive lock is held, but two probes do not
    // refuse each other.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace nvplatform

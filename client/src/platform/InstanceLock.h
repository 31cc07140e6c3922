#pragma once
#include <memory>
#include <string>

namespace nvplatform {

// A process-wide named lock (in place of the named file mappings and mutexes): held while the
// object lives, seen by every other process of the same user. Backed by flock on a file in
// RuntimeDir(), so a copy that dies leaves nothing behind.
class InstanceLock {
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock. When another holder has it, alreadyExisted is set and null is returned.
    // Null with alreadyExisted false means the lock could not be made at all.
    static std::unique_ptr<InstanceLock> create(const std::string& name, bool& alreadyExisted);
    // Whether some holder (any process, any other lock object) has the lock now.
    static bool exists(const std::string& name);
    static std::string pathFor(const std::string& name);

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace nvplatform

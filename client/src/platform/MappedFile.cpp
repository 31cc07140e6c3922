/*
 * Opens a file and maps it into memory, either read-only or read-write under an exclusive lock.
 * The order is open, map once, use, close; both open calls begin with close(), so one object can
 * serve several files in turn. A failed open or map step returns false and leaves its errno value
 * in error_, and a failed map step keeps the file open.
 */
#include "platform/MappedFile.h"

#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvplatform {

MappedFile::~MappedFile() { close(); }

bool MappedFile::openRead(const std::string& name) {
    close();
    fd_ = ::open(ToHostPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat st;
    // Opening a folder read-only succeeds, so the file type has to be checked separately.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = errno ? errno : EISDIR;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    error_ = 0;
    return true;
}

bool MappedFile::mapRead() {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        return false;
    }
    if (st.st_size <= 0) {
        // An empty file has nothing to map (the host refuses too).
        error_ = EINVAL;
        return false;
    }
    void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (p == MAP_FAILED) {
        error_ = errno;
        return false;
    }
    data_ = static_cast<uint8_t*>(p);
    size_ = size_t(st.st_size);
    return true;
}

bool MappedFile::openReadWrite(const std::string& name) {
    close();
    fd_ = ::open(ToHostPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // LOCK_NB makes a second opener fail at once instead of waiting. The lock ends when close()
    // closes the descriptor.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    error_ = 0;
    return true;
}

bool MappedFile::mapReadWrite(size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (size == 0) {
        error_ = EINVAL;
        return false;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        return false;
    }
    // A shorter file grows; a longer one keeps its tail untouched.
    if (uint64_t(st.st_size) < size && ::ftruncate(fd_, off_t(size)) != 0) {
        error_ = errno;
        return false;
    }
    // MAP_SHARED carries writes through data() to the file; a private mapping would keep them in
    // memory.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
        error_ = errno;
        return false;
    }
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
    return true;
}

bool MappedFile::flush() {
    if (!data_) return false;
    return ::msync(data_, size_, MS_SYNC) == 0;
}

// Leaves error_ alone, so lastError() still explains an earlier failure.
void MappedFile::close() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace nvplatform

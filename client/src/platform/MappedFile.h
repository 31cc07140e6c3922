#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace nvplatform {

// A whole-file memory mapping (POSIX mmap). Errors are errno values; ENOMEM means the host ran
// out of memory or address space.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Step by step, so that callers can tell which step failed.
    // Read-only: open for reading (shared), then map the whole file.
    bool openRead(const std::string& name);
    bool mapRead();
    // Read-write of exactly `size` bytes: create or open (exclusive lock, so a second process
    // cannot use the same file), grow a shorter file to `size`, map `size` bytes shared.
    bool openReadWrite(const std::string& name);
    bool mapReadWrite(size_t size);

    // Writes the mapped bytes back to the file.
    bool flush();
    void close();

    bool isOpen() const { return fd_ >= 0; }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    int lastError() const { return error_; }

private:
    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int error_ = 0;
};

} // namespace nvplatform

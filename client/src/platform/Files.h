#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace nvplatform {

// The client writes file names with "\" between folders. On this host a name becomes a host
// path by turning every "\" into "/"; nothing else changes.
std::string ToHostPath(const std::string& name);

// Finds the existing file or folder whose host path equals `name` when letters are compared
// without regard to case, one path component at a time (an exact match of a component wins
// over a case-blind one). Returns the host path as it exists on disk, or nothing.
std::optional<std::string> FindPathIgnoringCase(const std::string& name);

// fopen on the host form of `name` (exact case).
std::FILE* OpenFile(const std::string& name, const char* mode);

// Size of the named file (host form, exact case), or -1 when it cannot be measured.
int64_t FileSize(const std::string& name);
// Size of an open stream without moving its position, or -1.
int64_t StreamSize(std::FILE* f);

bool FileExists(const std::string& name);
bool IsDirectory(const std::string& name);
bool RemoveFile(const std::string& name);

} // namespace nvplatform

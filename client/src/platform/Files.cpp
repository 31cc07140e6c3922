/*
 * Turns client file names into host paths with ToHostPath, and every operation that takes a name
 * goes through it before touching the disk. FindPathIgnoringCase is the one lookup that tolerates
 * a wrong letter case; the other calls use the spelling they are given, so a caller unsure of the
 * case resolves the name there first. No state is kept between calls, and each answer holds only
 * for the moment it was asked.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace nvplatform {

std::string ToHostPath(const std::string& name) {
    std::string p = name;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

namespace {
bool exists(const std::string& p) {
    struct stat st;
    // lstat comes first so that a symbolic link counts as existing even when its target is gone.
    return ::lstat(p.c_str(), &st) == 0 || ::stat(p.c_str(), &st) == 0;
}
} // namespace

std::optional<std::string> FindPathIgnoringCase(const std::string& name) {
    std::string host = ToHostPath(name);
    if (host.empty()) return std::nullopt;
    if (exists(host)) return host;

    // Walk the components; "" and "." stay as they are, ".." is kept literally.
    std::vector<std::string> parts;
    size_t i = 0;
    bool absolute = host[0] == '/';
    // Running i up to and including the size lets the last part end without a slash; "/a//B" gives
    // "a" and "B", as empty parts are dropped.
    while (i <= host.size()) {
        size_t j = host.find('/', i);
        if (j == std::string::npos) j = host.size();
        if (j > i) parts.push_back(host.substr(i, j - i));
        i = j + 1;
    }
    bool trailingSlash = host.back() == '/';
    std::string cur = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::string& part = parts[k];
        std::string dir = cur.empty() ? "." : cur;
        std::string joined = cur + part;
        if (part == "." || part == ".." || exists(joined)) {
            cur = joined;
        } else {
            DIR* d = ::opendir(dir.c_str());
            if (!d) return std::nullopt;
            std::string found;
            while (dirent* e = ::readdir(d)) {
                // With several case-blind matches, the first in readdir's order wins, and that
                // order is unspecified.
                if (::strcasecmp(e->d_name, part.c_str()) == 0) {
                    found = e->d_name;
                    break;
                }
            }
            ::closedir(d);
            if (found.empty()) return std::nullopt;
            cur += found;
        }
        if (k + 1 < parts.size() || trailingSlash) cur += "/";
    }
    // "." and ".." were appended unchecked, so the finished path is tested once more.
    if (!exists(cur)) return std::nullopt;
    return cur;
}

std::FILE* OpenFile(const std::string& name, const char* mode) {
    std::string host = ToHostPath(name);
    // A folder opens as a stream on this host; it is never a file the client can use.
    if (IsDirectory(host)) return nullptr;
    return std::fopen(host.c_str(), mode);
}

int64_t FileSize(const std::string& name) {
    struct stat st;
    if (::stat(ToHostPath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

int64_t StreamSize(std::FILE* f) {
    if (!f) return -1;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return -1;
    // Data still in the stream's own write buffer is not counted until it is flushed.
    return int64_t(st.st_size);
}

bool FileExists(const std::string& name) {
    struct stat st;
    return ::stat(ToHostPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& name) {
    struct stat st;
    return ::stat(ToHostPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& name) { return ::unlink(ToHostPath(name).c_str()) == 0; }

} // namespace nvplatform

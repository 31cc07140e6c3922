/*
 * Moves a tree of files from a staging folder into an install folder, passing over the user's own
 * files and those whose bytes already match. Each staged file is counted as kept, unchanged or
 * replaced, and a failed move clears the ok flag.
 */
#include "InstallUpdate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace datagen {
namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // A size that cannot be read counts as a difference, and unequal sizes settle the matter
    // without reading the contents.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
    }
    // The last, short read sets end-of-file on both streams. A file that did not open or failed
    // while reading never gets there, so it counts as different.
    return fa.eof() && fb.eof();
}
} // namespace

bool IsUserFile(const std::string& relativePath) {
    std::string p = lower(relativePath);
    std::replace(p.begin(), p.end(), '\\', '/');
    // The rfind from position 0 is a starts-with test. The names compared whole match only at the
    // top of the install, while "macro" matches anywhere in the path, folders included.
    return p == "nv.cfg" || p.rfind("desktop/", 0) == 0 || p.find("macro") != std::string::npos ||
           endsWith(p, ".lst") || p == "chardata.mul";
}

InstallUpdate UpdateInstall(const std::string& staging, const std::string& dir) {
    InstallUpdate r;
    std::error_code ec;
    // The paths are collected first because moving files away during the walk would disturb the
    // iterator.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) r.ok = false;
    for (const fs::path& from : files) {
        const fs::path rel = fs::relative(from, staging, ec);
        const fs::path to = fs::path(dir) / rel;
        const bool exists = fs::exists(to, ec);
        // A user file is held back only when the install already has one, so a new install still
        // receives the staged copy.
        if (exists && IsUserFile(rel.generic_string())) {
            ++r.kept;
            continue;
        }
        if (exists && sameBytes(from, to)) {
            ++r.unchanged;
            continue;
        }
        fs::create_directories(to.parent_path(), ec);
        std::error_code moved;
        // Renaming replaces an existing target but does not copy between file systems, so both
        // folders need to be on the same one.
        fs::rename(from, to, moved);
        if (moved)
            r.ok = false;
        else
            ++r.replaced;
    }
    fs::remove_all(staging, ec);
    return r;
}

} // namespace datagen

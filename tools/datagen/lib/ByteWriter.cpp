/*
 * Writes a buffer to disk in one call: missing parent folders are created first, and failing to
 * make them shows only when the file cannot be opened.
 */
#include "ByteWriter.h"

#include <cstdio>
#include <filesystem>

namespace datagen {

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace datagen

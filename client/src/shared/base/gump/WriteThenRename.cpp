#include "gump/WriteThenRename.h"

#include <cstdio>
#include <filesystem>

#include "core/FileManager.h"
#include "platform/Files.h"

std::string ClientDataFolder() {
    std::string folder = FileManager::isStarted() && FileManager::getHDPath() ? FileManager::getHDPath() : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
    return folder;
}

bool WriteThenRename(const std::string& path, const void* data, size_t size) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const std::string tmp = path + ".tmp";
    std::FILE* f = nvplatform::OpenFile(tmp, "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        nvplatform::RemoveFile(tmp);
        return false;
    }
    return true;
}

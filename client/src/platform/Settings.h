#pragma once
#include <optional>
#include <string>
#include <vector>

namespace nvplatform {

// Stands in for the registry values of the install: a small text file of "key=value" lines
// under $XDG_CONFIG_HOME/norvane/ (else ~/.config/norvane/), or wherever NORVANE_SETTINGS
// points. Keys may hold "/" to group values (e.g. "HWProfile/CPUType").
class Settings {
public:
    static std::string path();
    static std::optional<std::string> get(const std::string& key);
    static std::string getOr(const std::string& key, const std::string& fallback);
    static bool set(const std::string& key, const std::string& value);
    static bool remove(const std::string& key);
    static std::vector<std::string> keysWithPrefix(const std::string& prefix);
    // Use another file (tests); an empty path returns to the default.
    static void setPathForTests(const std::string& path);
};

} // namespace nvplatform

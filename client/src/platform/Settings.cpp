/*
 * Keeps string settings in one text file and reads it afresh on each lookup, so no values are
 * cached between calls. A change loads the whole map, edits it and writes the whole file back
 * under one lock, so two threads cannot lose each other's change.
 */
#include "platform/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace nvplatform {
namespace {
std::mutex gLock;
std::string gOverride;

// Values are kept on one line: backslash, newline and carriage return are escaped so a value
// can never add a key of its own.
std::string escape(const std::string& v) {
    std::string o;
    for (char c : v) {
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\r') o += "\\r";
        else o += c;
    }
    return o;
}
// Undoes escape, left to right: a backslash takes the next character with it, so an escaped
// backslash followed by n comes back as those two characters and not as a newline. An unknown
// escape gives its second character, and a lone backslash at the end stays.
std::string unescape(const std::string& v) {
    std::string o;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            o += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            o += v[i];
        }
    }
    return o;
}
// load reads by line and splits at the first '=', so a key holding one of these characters would
// not come back as itself.
bool validKey(const std::string& k) {
    if (k.empty()) return false;
    for (char c : k)
        if (c == '=' || c == '\n' || c == '\r') return false;
    return true;
}

// A file that cannot be opened gives an empty map. Of duplicate keys the last line wins.
std::map<std::string, std::string> load(const std::string& p) {
    std::map<std::string, std::string> m;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        m[line.substr(0, eq)] = unescape(line.substr(eq + 1));
    }
    return m;
}
// Writes a neighbouring file and renames it over the old one, so a failure on the way leaves the
// old settings in place. Lines that load skipped are gone after a save.
bool save(const std::string& p, const std::map<std::string, std::string>& m) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    std::string tmp = p + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        for (auto& [k, v] : m) out << k << '=' << escape(v) << '\n';
        if (!out) return false;
    }
    ::chmod(tmp.c_str(), 0600);
    std::filesystem::rename(tmp, p, ec);
    return !ec;
}
} // namespace

// The first non-empty source wins. It takes no lock, because the methods below call it while they
// hold gLock, which is not recursive.
std::string Settings::path() {
    if (!gOverride.empty()) return gOverride;
    if (const char* e = std::getenv("NORVANE_SETTINGS"); e && *e) return e;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/norvane/settings.ini";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/norvane/settings.ini";
    return std::string("./norvane/settings.ini");
}

std::optional<std::string> Settings::get(const std::string& key) {
    std::lock_guard<std::mutex> g(gLock);
    auto m = load(path());
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

std::string Settings::getOr(const std::string& key, const std::string& fallback) {
    auto v = get(key);
    return v ? *v : fallback;
}

bool Settings::set(const std::string& key, const std::string& value) {
    if (!validKey(key)) return false;
    std::lock_guard<std::mutex> g(gLock);
    auto p = path();
    auto m = load(p);
    m[key] = value;
    return save(p, m);
}

bool Settings::remove(const std::string& key) {
    std::lock_guard<std::mutex> g(gLock);
    auto p = path();
    auto m = load(p);
    // An absent key gives false and the file is not rewritten.
    if (!m.erase(key)) return false;
    return save(p, m);
}

std::vector<std::string> Settings::keysWithPrefix(const std::string& prefix) {
    std::lock_guard<std::mutex> g(gLock);
    std::vector<std::string> out;
    for (auto& [k, v] : load(path()))
        if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(k);
    return out;
}

void Settings::setPathForTests(const std::string& p) {
    std::lock_guard<std::mutex> g(gLock);
    gOverride = p;
}

} // namespace nvplatform

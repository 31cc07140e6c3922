// The settings file is a user file: any bytes must load as key=value lines, and storing a
// value (with any characters, newlines and backslashes included) must keep every other value
// as it was and read back as stored. The first line of the input is the value to store; the
// rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/Settings.h"

#include "FuzzSupport.h"

namespace {
std::string gFolder;

std::map<std::string, std::string> ReadAll() {
    std::map<std::string, std::string> all;
    for (const std::string& k : nvplatform::Settings::keysWithPrefix("")) {
        auto v = nvplatform::Settings::get(k);
        if (!v) std::abort();  // a listed key must be found
        all[k] = *v;
    }
    return all;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        nvfuzz::QuietReportsFatalThrows();
        gFolder = nvfuzz::MakePrivateFolder("settings");
        return true;
    }();
    (void)ready;
    if (size > 8192) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    const std::string value = nl == std::string::npos ? input : input.substr(0, nl);
    const std::string file = nl == std::string::npos ? std::string() : input.substr(nl + 1);
    nvfuzz::WriteInputFile(gFolder, "settings.ini", reinterpret_cast<const uint8_t*>(file.data()), file.size());

    std::map<std::string, std::string> before = ReadAll();
    (void)nvplatform::Settings::getOr("ExePath", "");
    (void)nvplatform::Settings::keysWithPrefix("HWProfile/");
    const std::string key = "Fuzz/Stored";
    if (!nvplatform::Settings::set(key, value)) std::abort();
    before[key] = value;
    if (ReadAll() != before) std::abort();
    // A key that could split a line is refused and changes nothing.
    if (nvplatform::Settings::set("Bad=Key", value) || nvplatform::Settings::set("Bad\nKey", value)) std::abort();
    if (nvplatform::Settings::remove(key) != true) std::abort();
    before.erase(key);
    if (ReadAll() != before) std::abort();
    return 0;
}

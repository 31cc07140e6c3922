// Every test program runs in its own runtime folder, settings file and data folder, so instance locks and
// settings never meet those of another test program running beside it, or the user's own.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
struct IsolatedEnvironment {
    std::string dir;
    IsolatedEnvironment() {
        char tmpl[] = "/tmp/nvtest-XXXXXX";
        if (char* d = ::mkdtemp(tmpl)) {
            dir = d;
            ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
            ::setenv("NORVANE_SETTINGS", (dir + "/settings.ini").c_str(), 1);
            // Report logs go to the user's data folder: here, the test's own.
            ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        }
    }
    ~IsolatedEnvironment() {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
} gIsolated;
} // namespace

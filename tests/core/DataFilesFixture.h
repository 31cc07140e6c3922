/*
 * Gives a test a fresh folder and points the process-wide hooks of the report, the message boxes,
 * the settings and the runtime folder at the test object. SetUp installs the hooks, starts the
 * report and then empties the captured lines, so a test sees just what its own calls write.
 * TearDown stops the managers while the hooks still work, then takes the hooks out. In between,
 * the write helpers build an install on disk and the query helpers search the captured lines.
 */
#pragma once
// Shared fixture of the data-file tests: a temporary folder, the report log captured, fatal
// reports turned into exceptions, message boxes recorded, a settings file of its own.
#include "core/CDHDCache.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// A type of its own, so EXPECT_THROW can tell a fatal report from any other exception.
struct FatalReport {
    int code;
};

class DataFilesTest : public ::testing::Test {
protected:
    struct Seen {
        NVReportLevel level;
        std::string text;
    };

    void SetUp() override {
        static std::atomic<int> counter{0};
        // Process id plus counter, such as "nvdf-4711-0" and then "nvdf-4711-1", keep apart test
        // programs running at once and the tests within one.
        dir = std::filesystem::temp_directory_path() /
              ("nvdf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A runtime folder of its own, so this test's report log is instance 0.
        std::filesystem::create_directories(dir / "run");
        const char* runtime = std::getenv("NORVANE_RUNTIME_DIR");
        // Copied into a string, because the setenv below may invalidate the pointer getenv gave.
        savedRuntimeDir = runtime ? std::optional<std::string>(runtime) : std::nullopt;
        ::setenv("NORVANE_RUNTIME_DIR", (dir / "run").c_str(), 1);
        NVReport::resetForTests();
        NVReport::setLogFolder(dir.string());
        NVReport::setSink([this](NVReportLevel l, const std::string& t) { seen.push_back({l, t}); });
        NVReport::setBoxHook([this](const std::string& t, const std::string& c) { boxes.push_back(c + "|" + t); });
        // Throwing leaves the reporting call at once, so nothing after a fatal report runs and the
        // test goes on in its EXPECT_THROW.
        NVReport::setExitHook([](int code) { throw FatalReport{code}; });
        CMMF::setBoxHookForTests([this](const std::string& t, const std::string& c) { boxes.push_back(c + "|" + t); });
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        NVReport::start();
        seen.clear();
    }

    void TearDown() override {
        // The exit hook still throws here; catching it lets the rest of the cleanup run.
        try {
            if (CDHDCache::isInitialised()) CDHDCache::shutdown();
            FileManager::shutdown();
        } catch (...) {
        }
        // The hooks hold this test object's address, so they must go before it is destroyed.
        CMMF::setBoxHookForTests(nullptr);
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::resetForTests();
        nvplatform::Settings::setPathForTests("");
        // Back to the test program's own runtime folder, not to the user's.
        if (savedRuntimeDir)
            ::setenv("NORVANE_RUNTIME_DIR", savedRuntimeDir->c_str(), 1);
        else
            ::unsetenv("NORVANE_RUNTIME_DIR");
        std::error_code ec;
        // The error_code form does not throw when the folder cannot be removed.
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string& rel) const { return (dir / rel).string(); }
    void writeFile(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // The install: ExePath names the folder "hd/" (a trailing separator), InstCDPath "cd/".
    void writeSettings(bool withCD = true) {
        std::filesystem::create_directories(dir / "hd");
        nvplatform::Settings::set("ExePath", path("hd") + "/");
        if (withCD) {
            std::filesystem::create_directories(dir / "cd");
            nvplatform::Settings::set("InstCDPath", path("cd") + "/");
        }
    }

    // Counts whole lines, so text must include the closing newline; saw takes a fragment.
    int count(NVReportLevel level, const std::string& text) const {
        int n = 0;
        for (auto& s : seen)
            if (s.level == level && s.text == text) ++n;
        return n;
    }
    bool saw(const std::string& fragment) const {
        for (auto& s : seen)
            if (s.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts(NVReportLevel level) const {
        std::vector<std::string> v;
        for (auto& s : seen)
            if (s.level == level) v.push_back(s.text);
        return v;
    }

    std::filesystem::path dir;
    std::optional<std::string> savedRuntimeDir;
    std::vector<Seen> seen;
    std::vector<std::string> boxes;
};

// The program started as a person starts it (the built executable, a settings file, no hooks):
// what reaches the screen and standard error when the start goes wrong, and the exit code a
// script sees.
#include "core/ExitPath.h"
#include "support/ChildRun.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {
namespace fs = std::filesystem;
using nvtest::ChildRun;

class UserStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nv-userstart-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        settings = (dir / "settings.ini").string();
        missingInstall = (dir / "missing-install").string() + "/";
        std::ofstream(settings) << "ExePath=" << missingInstall << "\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    ChildRun client(const std::string& backend) {
        ChildRun c;
        c.argv = {std::string(NV_BINARY_DIR) + "/norvane"};
        c.workingFolder = dir.string();
        c.errFile = (dir / "stderr.txt").string();
        c.outFile = (dir / "stdout.txt").string();
        c.env = {{"NORVANE_SETTINGS", settings},
                 {"NORVANE_RUNTIME_DIR", dir.string()},
                 {"XDG_DATA_HOME", dir.string()},
                 {"NORVANE_BACKEND", backend},
                 {"NORVANE_MAX_TICKS", std::nullopt},
                 {"SDL_VIDEODRIVER", std::nullopt}};
        return c;
    }
    std::string errText() const { return ChildRun::read((dir / "stderr.txt").string()); }
    std::string logText() const { return ChildRun::read((dir / "norvane" / "logs" / "NVReport0.log").string()); }

    fs::path dir;
    std::string settings, missingInstall;
};

TEST_F(UserStartTest, BadTickLimitIsRefusedWithAClearMessage) {
    for (const char* bad : {"abc", "-5", "12x", "0"}) {
        SCOPED_TRACE(bad);
        ChildRun c = client("null");
        c.env["NORVANE_MAX_TICKS"] = bad;
        EXPECT_EQ(nvtest::RunToEnd(c), kFatalExitCode);
        EXPECT_NE(errText().find(std::string("NORVANE_MAX_TICKS='") + bad + "' is not a number of ticks"),
                  std::string::npos)
            << errText();
    }
}

// A choice of the platform layer that names nothing it knows is refused, not taken as the
// default. Without a display, so that the refusal's box goes to standard error.
TEST_F(UserStartTest, UnknownPlatformChoiceIsRefusedWithAClearMessage) {
    struct Row {
        const char* var;
        const char* value;
        const char* choices;
    } rows[] = {{"NORVANE_BACKEND", "x11", "'sdl' or 'null'"},
                {"NORVANE_AUDIO", "pulse", "'sdl' or 'null'"},
                {"NORVANE_CREDENTIALS", "file", "'memory' or 'none'"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.var);
        ChildRun c = client("null");
        c.env["DISPLAY"] = std::nullopt;
        c.env["WAYLAND_DISPLAY"] = std::nullopt;
        c.env[r.var] = r.value;
        EXPECT_EQ(nvtest::RunToEnd(c), kFatalExitCode);
        const std::string want = std::string(r.var) + "='" + r.value + "' is not a choice: give " + r.choices;
        EXPECT_NE(errText().find(want), std::string::npos) << errText();
        EXPECT_NE(logText().find(want), std::string::npos);
    }
}

TEST_F(UserStartTest, ForcedWindowWithoutADisplaySaysSoAndFails) {
    ChildRun c = client("sdl");
    c.env["DISPLAY"] = std::nullopt;
    c.env["WAYLAND_DISPLAY"] = std::nullopt;
    EXPECT_EQ(nvtest::RunToEnd(c), kFatalExitCode);
    EXPECT_NE(errText().find("no window can be opened here"), std::string::npos) << errText();
    EXPECT_NE(logText().find("no window can be opened here"), std::string::npos);
}

// Headless, the box goes to standard error; the report log and standard error both say which
// settings file was read, its ExePath and the file that was missing.
TEST_F(UserStartTest, MissingInstallNamesWhatWasLookedForAndFails) {
    ChildRun c = client("null");
    EXPECT_EQ(nvtest::RunToEnd(c), kFatalExitCode);
    for (const std::string& text : {errText(), logText()}) {
        EXPECT_NE(text.find("settings file '" + settings + "'"), std::string::npos) << text;
        EXPECT_NE(text.find("ExePath '" + missingInstall + "'"), std::string::npos) << text;
        EXPECT_NE(text.find("(no such folder)"), std::string::npos) << text;
        EXPECT_NE(text.find("the last file found on none of them: 'fonts.mul'"), std::string::npos) << text;
    }
    // The box's own text, after its caption.
    EXPECT_NE(errText().find("NVReport::fatal: FontManager::LoadFonts: cannot open 'fonts.mul'."), std::string::npos)
        << errText();
}

// Under an X display the fatal box is a real window: it appears, a key press dismisses it, and
// the program then ends with its failure code.
TEST_F(UserStartTest, FatalBoxIsAWindowOnTheDisplay) {
    if (!nvtest::XWindows::available())
        GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run) and the X tools of install-deps.sh";
    nvtest::XWindows x(dir.string());
    // The box window is named after the report's caption; one another program left does not count.
    std::set<std::string> before;
    for (const auto& w : x.named("NVReport::fatal: ")) before.insert(w.id);
    ChildRun c = client("sdl");
    // The session bus library SDL loads keeps one buffer for the life of the process.
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    c.env["LSAN_OPTIONS"] = "suppressions=" + (dir / "lsan.supp").string();
    ASSERT_TRUE(c.start());
    std::optional<nvtest::XWindow> box;
    std::optional<int> code;
    for (int attempt = 0; attempt < 600 && !box; ++attempt) {
        for (const auto& w : x.named("NVReport::fatal: ")) {
            const int group = x.processGroupOf(w);
            if (group == c.pid || (group < 0 && !before.count(w.id))) box = w;
        }
        if (!box && (code = c.waitFor(std::chrono::milliseconds(100)))) break; // ended without a box
    }
    ASSERT_TRUE(box) << "no box window appeared; the program "
                     << (code ? "ended with " + std::to_string(*code) : std::string("still runs")) << "\n"
                     << errText();
    for (int attempt = 0; attempt < 20 && !code; ++attempt) {
        x.press(*box, "Return");
        code = c.waitFor(std::chrono::seconds(3));
    }
    ASSERT_TRUE(code) << "the box did not go away";
    EXPECT_EQ(*code, kFatalExitCode);
    EXPECT_EQ(errText().find("could not be shown"), std::string::npos) << errText();
    EXPECT_NE(errText().find("ExePath '" + missingInstall + "'"), std::string::npos) << errText();
}

} // namespace

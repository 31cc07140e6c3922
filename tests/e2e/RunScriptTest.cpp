// ./run.sh as a person uses it, on the programs this build made (NORVANE_BUILD): it refuses a
// second run on the same install, stops with the shard's error when the shard cannot start, and
// otherwise runs the client against the shard without touching the player's options.
#include "support/ChildRun.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>

namespace {
namespace fs = std::filesystem;
using nvtest::ChildRun;

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nv-runsh-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        data = dir / "install";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(dir); }

    ChildRun script() {
        ChildRun c;
        c.argv = {"/bin/bash", std::string(NV_SOURCE_DIR) + "/run.sh"};
        c.outFile = (dir / "out.txt").string();
        c.errFile = (dir / "err.txt").string();
        c.env = {{"NORVANE_BUILD", NV_BINARY_DIR},
                 {"NORVANE_DATA", data.string()},
                 {"NORVANE_SETTINGS", (dir / "settings.ini").string()},
                 {"NORVANE_RUNTIME_DIR", dir.string()},
                 {"XDG_DATA_HOME", dir.string()},
                 {"NORVANE_BACKEND", "null"},
                 {"NORVANE_MAX_TICKS", "20"}};
        return c;
    }
    int runScript() {
        ChildRun c = script();
        return nvtest::RunToEnd(c, std::chrono::seconds(100));
    }
    std::string err() const { return ChildRun::read((dir / "err.txt").string()); }
    fs::path clientLog() const { return dir / "norvane" / "logs" / "NVReport0.log"; }

    fs::path dir, data;
};

TEST_F(RunScriptTest, SecondRunOnTheSameInstallRefusesClearly) {
    // The first run holds the install's run lock for as long as it (or its client) lives.
    const int fd = ::open((data / ".run.lock").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(runScript(), 1);
    EXPECT_NE(err().find("another ./run.sh is already running on the install in '" + data.string() + "'"),
              std::string::npos)
        << err();
    EXPECT_FALSE(fs::exists(data / "nv.cfg")); // nothing of the first run's install was rewritten
    EXPECT_FALSE(fs::exists(clientLog()));     // and no client was started
    ::close(fd);
}

TEST_F(RunScriptTest, ShardThatCannotStartStopsTheRunWithItsError) {
    fs::create_directories(data / "login.cfg"); // the shard cannot write its login.cfg
    EXPECT_EQ(runScript(), 1);
    EXPECT_NE(err().find("run.sh: the test shard could not start"), std::string::npos) << err();
    EXPECT_NE(err().find("norvane-testshard: cannot write"), std::string::npos) << err();
    EXPECT_FALSE(fs::exists(clientLog())) << "the client was started anyway";
}

TEST_F(RunScriptTest, RunsTheClientAgainstTheShardAndKeepsThePlayersOptions) {
    std::ofstream(data / "nv.cfg") << "SoundVol=17\r\nShowIntroAnim=off\r\nClientFirstLaunch=no\r\n";
    EXPECT_EQ(runScript(), 0) << err();
    EXPECT_EQ(ChildRun::read((data / "nv.cfg").string()), "SoundVol=17\r\nShowIntroAnim=off\r\nClientFirstLaunch=no\r\n");
    EXPECT_NE(ChildRun::read(clientLog().string()).find("NVReport: stopping"), std::string::npos);
    EXPECT_NE(err().find("run.sh: test shard running"), std::string::npos) << err();
    // The lock went with the run: the install is free for the next one.
    const int fd = ::open((data / ".run.lock").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

// On a display, ./run.sh ends with the client's window on the screen, made by the client this
// run started (not another test's).
TEST_F(RunScriptTest, ShowsTheClientsWindowOnTheDisplay) {
    if (!nvtest::XWindows::available())
        GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run) and the X tools of install-deps.sh";
    nvtest::XWindows x(dir.string());
    ChildRun c = script();
    c.env["NORVANE_BACKEND"] = std::nullopt; // chosen as a person gets it: SDL on a display
    c.env["NORVANE_MAX_TICKS"] = std::nullopt;
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n"; // kept by SDL's session bus library
    c.env["LSAN_OPTIONS"] = "suppressions=" + (dir / "lsan.supp").string();
    ASSERT_TRUE(c.start());
    std::optional<nvtest::XWindow> window;
    std::optional<int> code;
    for (int attempt = 0; attempt < 250 && !window; ++attempt) {
        for (const auto& w : x.named("Norvane Online"))
            if (x.processGroupOf(w) == c.pid) window = w;
        if (!window && (code = c.waitFor(std::chrono::milliseconds(100)))) break;
    }
    // A display too busy to take one more client is refused the way a person would see it.
    if (!window && err().find("no window can be opened here") != std::string::npos)
        GTEST_SKIP() << "the X server did not take the client's connection:\n" << err();
    ASSERT_TRUE(window) << "no window; run.sh " << (code ? "ended with " + std::to_string(*code) : "still runs")
                        << "\n" << err();
    c.kill(); // the script, the shard and the client: the group ends together
}

} // namespace

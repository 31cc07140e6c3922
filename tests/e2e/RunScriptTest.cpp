// ./run.sh as a person uses it, on the programs this build made (NORVANE_BUILD): it refuses a
// second run on the same install, stops with the shard's error when the shard cannot start, and
// otherwise runs the client against the shard without touching the player's options.
#include "support/ChildRun.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nvtest::ChildRun;

ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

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

// Without NORVANE_BUILD the script configures the release preset and builds its three programs
// and nothing else (not the tests and benchmarks). A stand-in cmake on the PATH records what it
// is asked and gives the script's build folder this build's programs, which then run.
TEST_F(RunScriptTest, BuildsOnlyTheClientTheDataWriterTheShardAndTheMessenger) {
    const fs::path tree = dir / "tree", tools = dir / "bin", calls = dir / "cmake-calls.txt";
    fs::create_directories(tree / "tools" / "scripts");
    fs::create_directories(tools);
    fs::copy_file(fs::path(NV_SOURCE_DIR) / "run.sh", tree / "run.sh");
    std::ofstream(tree / "tools" / "scripts" / "install-deps.sh") << "exit 0\n";
    std::ofstream(tools / "cmake") << "#!/bin/bash\necho \"$*\" >>'" << calls.string() << "'\n"
                                   << "if [ \"$1\" = --build ]; then mkdir -p build && ln -sfn '" << NV_BINARY_DIR
                                   << "' build/release; fi\n";
    fs::permissions(tools / "cmake", fs::perms::owner_all);
    ChildRun c = script();
    c.argv = {"/bin/bash", (tree / "run.sh").string()};
    c.env["NORVANE_BUILD"] = std::nullopt;
    const char* path = std::getenv("PATH");
    c.env["PATH"] = tools.string() + ":" + (path ? path : "/usr/bin:/bin");
    EXPECT_EQ(nvtest::RunToEnd(c, std::chrono::seconds(100)), 0) << err();
    std::istringstream lines(ChildRun::read(calls.string()));
    std::vector<std::string> asked;
    for (std::string l; std::getline(lines, l);) asked.push_back(l);
    ASSERT_EQ(asked.size(), 2u) << ChildRun::read(calls.string());
    EXPECT_EQ(asked[0], "--preset release");
    EXPECT_TRUE(std::regex_match(asked[1], std::regex("--build --preset release -j[0-9]+ --target norvane "
                                                      "norvane-mkdata norvane-testshard norvane-messenger")))
        << asked[1];
    // The scripted messenger stands in the install as its messenger program, ready to run.
    EXPECT_EQ(fs::file_size(data / "ktx.exe"), fs::file_size(fs::path(NV_BINARY_DIR) / "norvane-messenger"));
    EXPECT_EQ(::access((data / "ktx.exe").c_str(), X_OK), 0);
    EXPECT_NE(ChildRun::read(clientLog().string()).find("NVReport: stopping"), std::string::npos);
}

// A second ./run.sh while the first one's client runs: refused with its message, and the first
// run goes on with its files untouched (the data files its client has mapped, the login.cfg
// that points at its shard, the player's options).
TEST_F(RunScriptTest, SecondRunWhileTheFirstPlaysRefusesAndLeavesItAlone) {
    ChildRun first = script();
    first.env["NORVANE_MAX_TICKS"] = std::nullopt; // plays until it is ended
    first.errFile = (dir / "first-err.txt").string();
    first.outFile = (dir / "first-out.txt").string();
    ASSERT_TRUE(first.start());
    auto firstErr = [&] { return ChildRun::read(first.errFile); };
    bool playing = false;
    for (int i = 0; i < 1000 && !playing; ++i) {
        // Past the first launch too: its introduction stores ClientFirstLaunch=no when it ends.
        playing = firstErr().find("run.sh: test shard running") != std::string::npos &&
                  ChildRun::read(clientLog().string()).find("reached winmain!") != std::string::npos &&
                  ChildRun::read((data / "nv.cfg").string()).find("ClientFirstLaunch=no") != std::string::npos;
        if (!playing) {
            ASSERT_FALSE(first.waitFor(std::chrono::milliseconds(100))) << "the first run ended\n" << firstErr();
        }
    }
    ASSERT_TRUE(playing) << firstErr();
    const std::string loginCfg = ChildRun::read((data / "login.cfg").string()), options =
                                                                                 ChildRun::read((data / "nv.cfg").string());
    const ino_t loginInode = inodeOf(data / "login.cfg"), mapInode = inodeOf(data / "map0.mul");
    ASSERT_NE(loginCfg.find("127.0.0.1"), std::string::npos) << loginCfg;

    EXPECT_EQ(runScript(), 1);
    EXPECT_NE(err().find("another ./run.sh is already running on the install in '" + data.string() + "'"),
              std::string::npos)
        << err();
    EXPECT_EQ(ChildRun::read((data / "login.cfg").string()), loginCfg);
    EXPECT_EQ(inodeOf(data / "login.cfg"), loginInode);
    EXPECT_EQ(inodeOf(data / "map0.mul"), mapInode);
    EXPECT_EQ(ChildRun::read((data / "nv.cfg").string()), options);
    EXPECT_FALSE(first.waitFor(std::chrono::milliseconds(0))) << "the first run ended\n" << firstErr();
    EXPECT_EQ(ChildRun::read(clientLog().string()).find("NVReport: stopping"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "norvane" / "logs" / "NVReport1.log")) << "a second client was started";
    first.kill();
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

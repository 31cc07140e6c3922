/*
 * Runs real programs through Process and checks what comes back: arguments, working folder, start
 * errors, exit codes and inherited handles. Most tests write a small shell script into a folder of
 * their own, start it, and wait on the returned pid. A pid belongs to Process from start() until
 * wait() hands out its status or forget() gives it up; after a status is given, waiting, asking
 * and ending find nothing. Splitting a command line into arguments is tested apart, without
 * starting anything.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nvplatform::Process;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nvprocess-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same pid may have left, so that checks for absent
        // files start from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a runnable shell script into the test's folder and returns its full path, which
    // start() can use without a PATH search.
    std::string script(const std::string& name, const std::string& body) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of this statement. A file still open for writing
        // can't be executed on Linux.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        ::chmod(p.c_str(), 0755);
        return p.string();
    }
    // A file that can't be opened reads as an empty string, so a script that wrote nothing shows
    // up as a failed comparison.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

// Writes its working folder and then each argument in brackets to out.txt in that folder.
const char* kEchoArgs = "pwd > out.txt\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> out.txt; done\n";

TEST_F(ProcessTest, ArgumentsReachTheProgramLiterallyInItsWorkingFolder) {
    std::string prog = script("echoargs", kEchoArgs);
    // Were any of this passed through a shell, "a b" would split, "*" would expand and the touch
    // commands would leave files in the work folder. The empty last argument must survive as well
    // and prints as [].
    std::vector<std::string> argv = {prog, "a b", "$(touch pwned)", "; touch pwned2", "*", ""};
    Process::StartError err;
    int pid = Process::start(argv, (dir / "work").string(), &err);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(err, Process::StartError::None);
    // The output is read only after the script has ended, when out.txt is complete.
    ASSERT_EQ(Process::wait(pid, 5000), 0);

    // pwd prints the resolved folder, so symbolic links in the temporary path are resolved here
    // too.
    std::string expected = fs::canonical(dir / "work").string() +
                           "\n[a b]\n[$(touch pwned)]\n[; touch pwned2]\n[*]\n[]\n";
    EXPECT_EQ(slurp(dir / "work" / "out.txt"), expected);
    EXPECT_FALSE(fs::exists(dir / "work" / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "work" / "pwned2"));
}

TEST_F(ProcessTest, StartFailuresSayWhy) {
    std::string prog = script("ok", "exit 0\n");
    // Serves twice below: as a working folder that is a plain file, and as a program without
    // execute permission.
    fs::path notAFolder = dir / "file";
    std::ofstream(notAFolder) << "x";
    struct Row {
        std::vector<std::string> argv;
        std::string folder;
        Process::StartError want;
    } rows[] = {
        {{}, "", Process::StartError::NoProgram},
        {{""}, "", Process::StartError::NoProgram},
        {{prog}, (dir / "missing").string(), Process::StartError::BadWorkingFolder},
        {{prog}, notAFolder.string(), Process::StartError::BadWorkingFolder},
        {{(dir / "no-such-program").string()}, "", Process::StartError::SpawnFailed},
        {{"no-such-program-anywhere-nv"}, "", Process::StartError::SpawnFailed},
        {{notAFolder.string()}, "", Process::StartError::SpawnFailed}, // not executable
    };
    for (auto& r : rows) {
        // Starts as None, so each row passes only if start() writes the reason itself.
        Process::StartError err = Process::StartError::None;
        EXPECT_EQ(Process::start(r.argv, r.folder, &err), -1);
        EXPECT_EQ(err, r.want) << (r.argv.empty() ? "(empty)" : r.argv[0]) << " in " << r.folder;
    }
}

TEST_F(ProcessTest, ProgramsAreFoundInPathButNotInTheCurrentFolder) {
    auto sh = Process::findProgram("sh");
    ASSERT_TRUE(sh);
    EXPECT_EQ(sh->front(), '/');
    // A program lying in the current folder is not run by bare name.
    script("nv-local-only", "exit 0\n");
    auto old = fs::current_path();
    // The current folder is shared by the whole process. The check that follows is an EXPECT,
    // which doesn't leave the test, so the old folder is put back even when it fails.
    fs::current_path(dir);
    EXPECT_FALSE(Process::findProgram("nv-local-only"));
    fs::current_path(old);
}

TEST_F(ProcessTest, ExitCodesWaitingAndEnding) {
    int seven = Process::start({script("seven", "exit 7\n")}, "");
    ASSERT_GT(seven, 0);
    EXPECT_EQ(Process::wait(seven, 5000), 7);
    EXPECT_EQ(Process::wait(seven, 0), std::nullopt) << "a status is given once";
    EXPECT_FALSE(Process::isRunning(seven));

    int sleeper = Process::start({"sleep", "30"}, "");
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(Process::isRunning(sleeper));
    // A wait that runs out of time leaves the child in place, so it can still be ended and waited
    // on below.
    EXPECT_EQ(Process::wait(sleeper, 20), std::nullopt) << "still running";
    EXPECT_TRUE(Process::terminate(sleeper));
    // An end by signal is reported the way shells do it, as 128 plus the signal's number: 128 + 15
    // = 143 for SIGTERM.
    EXPECT_EQ(Process::wait(sleeper, 5000), 128 + SIGTERM);
    EXPECT_FALSE(Process::terminate(sleeper)) << "no longer ours";

    // Pids we did not start are never waited on or signalled.
    EXPECT_FALSE(Process::terminate(::getpid()));
    EXPECT_FALSE(Process::isRunning(::getppid()));
    EXPECT_EQ(Process::wait(::getppid(), 0), std::nullopt);
}

TEST_F(ProcessTest, ForgottenChildrenLeaveNoZombie) {
    int pid = Process::start({"true"}, "");
    ASSERT_GT(pid, 0);
    Process::forget(pid);
    // The zombie disappears once reaped: kill(pid, 0) fails with ESRCH.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        // A zombie still counts as existing for kill with signal 0, so ESRCH means the child was
        // really reaped. errno is read right after the failed call, before anything can change it.
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        // 500 rounds of 2 ms bound the wait at about a second.
        if (!gone) ::usleep(2000);
    }
    EXPECT_TRUE(gone);
}

TEST_F(ProcessTest, NoHandlesBeyondTheStandardThreeAreInherited) {
    int fd = ::open(dir.c_str(), O_RDONLY); // without O_CLOEXEC
    // Descriptors 0 to 2 are meant to reach the child, so a lower number would prove nothing.
    ASSERT_GE(fd, 3);
    // Exits with 1 if the descriptor number given as its argument is open in the script's own
    // process, else 0.
    std::string prog = script("fdcheck", "if [ -e /proc/self/fd/$1 ]; then exit 1; fi\nexit 0\n");
    int pid = Process::start({prog, std::to_string(fd)}, "");
    ::close(fd);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Process::wait(pid, 5000), 0);
}

// Blanks and tabs separate arguments outside quotes. Quotes may open mid-word, so a"b c"d is one
// argument, and a doubled quote inside them stands for one quote. Backslashes and shell signs are
// plain text. An empty line gives no arguments while "" gives one empty argument, and an unclosed
// quote runs to the end of the line.
TEST(ProcessSplit, CommandLinesSplitWithoutAShell) {
    struct Row {
        const char* line;
        std::vector<std::string> want;
    } rows[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  prog  -a\t-b  ", {"prog", "-a", "-b"}},
        {"\"/opt/my browser/run\" -new \"%1\"", {"/opt/my browser/run", "-new", "%1"}},
        {"a\"b c\"d", {"ab cd"}},
        {"say \"he said \"\"hi\"\"\"", {"say", "he said \"hi\""}},
        {"\"\"", {""}},
        {"x $(rm -rf ~) ; | > `y`", {"x", "$(rm", "-rf", "~)", ";", "|", ">", "`y`"}},
        {"C:\\Path\\ktx.exe -U:name", {"C:\\Path\\ktx.exe", "-U:name"}},
        {"\"unterminated arg", {"unterminated arg"}},
    };
    for (auto& r : rows) EXPECT_EQ(Process::splitCommandLine(r.line), r.want) << r.line;
}

} // namespace

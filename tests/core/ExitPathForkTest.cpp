// A process forked from the program (the helper that draws a message box) that ends through
// exit(), as when its display connection dies under it: none of the program's exit handlers
// and none of its backends' shutdown may run there. The program itself still runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ExitPath.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"

namespace {
int gTell = -1; // where the handler and the display write what ran, and in which process

void Tell(char what) {
    const std::string line = std::string(1, what) + std::to_string(::getpid()) + "\n";
    if (gTell >= 0 && ::write(gTell, line.data(), line.size()) < 0) std::abort();
}
void TellingHandler() { Tell('H'); }

struct TellingDisplay : nvplatform::NullDisplay {
    ~TellingDisplay() override { Tell('D'); }
};

std::string ReadAll(int fd) {
    std::string out;
    char buf[256];
    for (;;) {
        const long n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return out;
        out.append(buf, size_t(n));
    }
}

TEST(ExitPathInAForkedHelper, EndsItWithoutTheProgramsHandlersOrBackends) {
    struct Case {
        const char* how;
        void (*end)();
        int code;
    };
    const Case cases[] = {
        {"exit() from a library", [] { std::exit(1); }, 1},
        {"the program's own exit path", [] { nvExitProgram(3); }, 3},
    };
    nvplatform::RecordOwnerProcess();
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        gTell = fds[1];
        auto platform = std::make_unique<nvplatform::Platform>();
        platform->display = std::make_unique<TellingDisplay>();
        auto old = nvplatform::Install(std::move(platform));
        nvClearExitHandlersForTests();
        nvRegisterExitHandler("TellingHandler", TellingHandler);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            c.end();
            _exit(99); // not reached
        }
        ::close(fds[1]);
        const std::string told = ReadAll(fds[0]); // to its end: the helper has gone
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << c.how;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.how;
        EXPECT_EQ(told, "") << c.how << ": the helper ran the program's shutdown";

        // The program itself still runs its handlers and shuts its backends down.
        int own[2];
        ASSERT_EQ(::pipe(own), 0);
        gTell = own[1];
        nvRunExitHandlers();
        nvplatform::Install(std::move(old)); // the telling display goes here
        gTell = -1;
        ::close(own[1]);
        const std::string me = std::to_string(::getpid());
        EXPECT_EQ(ReadAll(own[0]), "H" + me + "\nD" + me + "\n") << c.how;
        ::close(own[0]);
    }
}
} // namespace

// The end of the program in a child process: the shutdown steps run while everything they use
// still lives, in the normal end through main and with a trade window still open at exit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "core/ExitPath.h"
#include "platform/Platform.h"
#include "gump/CGumpManager.h"
#include "support/WorldFixture.h"
#include "windows/CTradeGump.h"
#include "world/ObjectPools.h"

namespace {

using namespace nvtest;

// Runs body in a forked child that ends through exit; its exit code (128 + signal when a signal
// ended it). Under the address sanitizer a use of freed memory ends the child with code 1.
int EndInChild(void (*body)()) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        nvplatform::RecordOwnerProcess(); // the child is the program here, as WinMain notes it
        body();
        _exit(99); // the body must end the process itself
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A static first used after the shutdown steps were registered, as many of the client's are.
bool lateStaticDestroyed = false;
struct LateStatic {
    ~LateStatic() { lateStaticDestroyed = true; }
};
LateStatic& Late() {
    static LateStatic late;
    return late;
}
void ShutdownUsingTheLateStatic() {
    if (lateStaticDestroyed) _exit(3);
}

TEST(ExitOrder, ShutdownStepsRunBeforeTheStaticsAsMainReturns) {
    const int code = EndInChild([] {
        nvClearExitHandlersForTests();
        nvSetExitHook(nullptr);
        nvRegisterExitHandler("uses a late static", ShutdownUsingTheLateStatic);
        Late();
        std::exit(nvReturnFromMain(0)); // what returning from main does with its value
    });
    EXPECT_EQ(code, 0);
}

class TradeAtExit : public WorldFixture {};

// A trade window open when the program ends: the gump manager's shutdown closes it, and its
// containers give their items back to the object pools, which were first used long after the
// shutdown steps were registered.
TEST_F(TradeAtExit, TheShutdownClosesItWithThePoolsStillThere) {
    const int code = EndInChild([] {
        nvClearExitHandlersForTests();
        nvSetExitHook(nullptr);
        nvRegisterExitHandler("CGumpManager::shutdown", CGumpManager::shutdown);
        constexpr uint32_t kMine = 0x40000A01, kTheirs = 0x40000A02;
        for (uint32_t box : {kMine, kTheirs})
            WorldFixture::Route(
                Bytes().u8(0x1A).u16(0).u32(box).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
        for (uint32_t coin = 0x40000A10; coin < 0x40000A14; ++coin)
            WorldFixture::Route(
                Bytes().u8(0x25).u32(coin).u16(kStackGraphic).u8(0).u16(1).u16(5).u16(5).u32(kMine).u16(0).b);
        if (DynamicPoolCounts().taken < 4) _exit(4);
        CGumpManager::AddGump(new CTradeGump(nullptr, kMine, kTheirs, "Other"), nullptr, 1);
        std::exit(0); // an end that does not come through main
    });
    EXPECT_EQ(code, 0);
}

} // namespace

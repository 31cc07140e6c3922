// The main loop's idle wait on the manual clock: it sleeps the time it is given unless a window
// event waits, and with the game socket open it ends as soon as the socket has data, in one wait
// for both.
#include "core/MainWindowFixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include "net/CClientSock.h"

namespace {

class MainLoopWaitTest : public nvtest::ShellTest {};

TEST_F(MainLoopWaitTest, SleepsUntilDueUnlessAnEventOrTheSocketComesFirst) {
    const uint32_t t0 = clock->ticks();
    MainLoopIdleWait(37);
    EXPECT_EQ(clock->ticks() - t0, 37u);

    nvplatform::Event e;
    e.type = nvplatform::EventType::MouseMove;
    events->inject(e);
    MainLoopIdleWait(50);
    EXPECT_EQ(clock->ticks() - t0, 37u) << "an event was waiting";
    nvplatform::Event taken;
    ASSERT_TRUE(events->poll(taken));

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CClientSock* saved = pClientSock;
    pClientSock = new CClientSock();
    pClientSock->handle = pair[0];
    // Open but quiet: the whole time, in one wait that the socket could have ended.
    const long waits = events->waits;
    MainLoopIdleWait(50);
    EXPECT_EQ(clock->ticks() - t0, 87u);
    EXPECT_EQ(events->waits - waits, 1);
    ASSERT_EQ(::write(pair[1], "x", 1), 1);
    MainLoopIdleWait(50);
    EXPECT_EQ(clock->ticks() - t0, 87u) << "the socket had data";
    delete pClientSock;
    pClientSock = saved;
    ::close(pair[1]);
}

} // namespace

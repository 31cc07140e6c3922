// The small TCP client socket against a listener on 127.0.0.1.
#include "net/CTcpSock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/Sockets.h"
#include "support/ScriptedSockets.h"

namespace {

class Listener {
public:
    Listener() {
        listener = api.listenTcp(nvplatform::kLoopbackAddress, 0, 4);
        port = api.localPort(listener);
    }
    ~Listener() {
        if (peer >= 0) api.close(peer);
        if (listener >= 0) api.close(listener);
    }
    bool Accept() {
        for (int i = 0; i < 200 && peer < 0; ++i) {
            peer = api.accept(listener, nullptr, nullptr);
            if (peer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return peer >= 0;
    }
    nvplatform::SocketApi& api = nvplatform::posixSockets();
    int listener = -1, peer = -1;
    uint16_t port = 0;
};

// Calls Connect until it answers true (a non-blocking connect takes a moment).
bool ConnectSoon(CTcpSock& s) {
    for (int i = 0; i < 200; ++i) {
        if (s.Connect()) return true;
        if (s.handle == -1) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(CTcpSock, ConnectsSendsAndReceivesAndACompletedConnectStaysTrue) {
    Listener l;
    ASSERT_GE(l.listener, 0);
    CTcpSock s(nvplatform::kLoopbackAddress, l.port);
    ASSERT_NE(s.handle, -1);
    ASSERT_TRUE(ConnectSoon(s));
    // Once the connect has completed, another call says "already connected".
    EXPECT_TRUE(s.Connect());
    EXPECT_EQ(s.lastError, kWsaEIsConn);
    ASSERT_TRUE(l.Accept());

    // Nothing there yet.
    EXPECT_EQ(s.Receive(), 0);
    EXPECT_EQ(s.lastError, kWsaEWouldBlock);

    const char hello[] = "hello";
    EXPECT_TRUE(s.Send(hello, 5));
    uint8_t got[16] = {};
    long n = 0;
    for (int i = 0; i < 200 && n <= 0; ++i) {
        n = l.api.recv(l.peer, got, sizeof got);
        if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::memcmp(got, "hello", 5), 0);

    // A reply longer than the buffer comes in runs of at most 1024 bytes.
    std::vector<uint8_t> reply(1500, 0x5A);
    ASSERT_EQ(l.api.send(l.peer, reply.data(), reply.size()), 1500);
    int total = 0, first = 0;
    for (int i = 0; i < 200 && total < 1500; ++i) {
        int r = s.Receive();
        if (r > 0 && !first) first = r;
        total += r;
        if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(total, 1500);
    EXPECT_LE(first, CTcpSock::kReceiveSize);
    EXPECT_EQ(s.receiveBuffer[0], 0x5A);

    // The peer closes: nothing more, no error.
    l.api.close(l.peer);
    l.peer = -1;
    int r = -1;
    for (int i = 0; i < 50 && r != 0; ++i) r = s.Receive();
    EXPECT_EQ(r, 0);
}

TEST(CTcpSock, ARefusedConnectClosesTheSocketAndKeepsTheError) {
    uint16_t port;
    {
        // A port that was just free: nothing listens there now.
        Listener l;
        port = l.port;
    }
    CTcpSock s(nvplatform::kLoopbackAddress, port);
    ASSERT_NE(s.handle, -1);
    EXPECT_FALSE(ConnectSoon(s));
    EXPECT_EQ(s.handle, -1);
    EXPECT_EQ(s.lastError, WsaErrorFromErrno(ECONNREFUSED));
    // A closed socket fails every call without touching a handle.
    EXPECT_FALSE(s.Connect());
    EXPECT_FALSE(s.Send("x", 1));
    EXPECT_EQ(s.Receive(), 0);
}

TEST(CTcpSock, AnInvalidConnectIsAFailureNotAConnection) {
    CTcpSock s(nvplatform::kLoopbackAddress, 1);
    ASSERT_NE(s.handle, -1);
    // A local stream socket refuses an IPv4 peer address with EINVAL.
    ::close(s.handle);
    s.handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s.handle, 0);
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(s.lastError, kWsaEInvalid);
    EXPECT_EQ(s.handle, -1);
}

TEST(CTcpSock, APartialSendIsCompleted) {
    nvtest::ScriptedSockets fake;
    fake.sendLimit = 3;
    nvplatform::setSocketsForTests(&fake);
    {
        CTcpSock s(nvplatform::kLoopbackAddress, 1);
        EXPECT_TRUE(s.Send("0123456789", 10));
        EXPECT_EQ(std::string(fake.sent.begin(), fake.sent.end()), "0123456789");
        fake.sendFails = true;
        EXPECT_FALSE(s.Send("x", 1));
    }
    nvplatform::setSocketsForTests(nullptr);
}

} // namespace

#pragma once
#include <cstddef>
#include <cstdint>

namespace nvplatform {

// What a zero- or short-timeout select on one socket reports.
struct SocketReady {
    bool readable = false;
    bool writable = false;
    bool exception = false;
};

// Results of a receive beside a byte count (> 0).
constexpr long kSocketClosed = 0;      // the peer closed its side
constexpr long kSocketError = -1;      // the connection failed
constexpr long kSocketWouldBlock = -2; // nothing to read (or no room to send) right now

// TCP and UDP over IPv4 for the game connection, the messenger link, the shard probe and the
// test shard. Addresses and ports are in host order. Every socket is close-on-exec; sends never
// raise SIGPIPE. The real backend is POSIX; tests may install their own to script failures.
class SocketApi {
public:
    virtual ~SocketApi() = default;

    // Start and end of the socket library; POSIX needs neither and answers true.
    virtual bool startup() { return true; }
    virtual void cleanup() {}

    virtual int openTcp() = 0; // -1 on failure
    virtual int openUdp() = 0; // -1 on failure
    virtual void close(int s) = 0;
    // Ends a connection after everything sent on it: the sending side is shut, bytes that arrive
    // meanwhile are read and dropped, and the handle is closed once the peer has taken all that
    // was sent, the peer closed, or timeoutMs ran out. A plain close while received bytes lie
    // unread resets the connection, and the reset throws away what the system had not sent yet.
    virtual void closeAfterSending(int s, int timeoutMs) {
        (void)timeoutMs;
        close(s);
    }
    virtual bool setNonBlocking(int s, bool on) = 0;
    virtual bool setNoDelay(int s, bool on) = 0;
    // Connects within timeoutMs (a dead address cannot hold the caller longer); the socket's
    // blocking mode is the same afterwards as before.
    virtual bool connect(int s, uint32_t address, uint16_t port, int timeoutMs) = 0;
    // Bytes taken (>= 0; 0 when a non-blocking socket has no room) or kSocketError.
    virtual long send(int s, const void* data, size_t count) = 0;
    // Bytes read (> 0), kSocketClosed, kSocketError or kSocketWouldBlock.
    virtual long recv(int s, void* data, size_t count) = 0;
    // Waits at most timeoutMs (0: just looks). False when the select itself failed.
    virtual bool select(int s, bool wantRead, bool wantWrite, int timeoutMs, SocketReady& out) = 0;
    // The system descriptor that a wait of the main loop can sleep on beside the window's
    // events (Events::waitForAny), or -1 when the socket is not one (the caller then looks at
    // it with select between shorter waits).
    virtual int waitHandle(int s) { return -1; }

    // UDP datagrams.
    virtual long sendTo(int s, const void* data, size_t count, uint32_t address, uint16_t port) = 0;
    virtual long recvFrom(int s, void* data, size_t count, uint32_t* address, uint16_t* port) = 0;

    // Listening side (the test shard, the messenger's local port): bind to address:port (port 0
    // picks a free one) and listen; -1 on failure.
    virtual int listenTcp(uint32_t address, uint16_t port, int backlog) = 0;
    virtual int bindUdp(uint32_t address, uint16_t port) = 0;
    // A new connection (non-blocking, close-on-exec) or -1 when none waits.
    virtual int accept(int listener, uint32_t* peerAddress, uint16_t* peerPort) = 0;
    virtual uint16_t localPort(int s) = 0;

    // The machine's own IPv4 address: the first address its host name resolves to, preferring
    // one that is not a loopback address; 0 when none can be found.
    virtual uint32_t ownAddress() = 0;
};

// The socket backend in use (POSIX unless a test installed another).
SocketApi& sockets();
// Install a backend for tests; nullptr returns to POSIX. The caller keeps ownership.
void setSocketsForTests(SocketApi* api);
// The POSIX backend itself, for test backends that change only part of its behaviour.
SocketApi& posixSockets();

constexpr uint32_t kLoopbackAddress = 0x7F000001u; // 127.0.0.1

} // namespace nvplatform

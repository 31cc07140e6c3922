/*
 * Implements the socket interface on POSIX calls and hands out the backend in use. Addresses and
 * ports are turned to network order on the way in and back to host order on the way out. Calls
 * that a signal interrupts are repeated, and "would block" is told apart from real failures, so
 * callers can poll without reading errno. The POSIX backend holds no state of its own: what a
 * socket is doing lives in its descriptor.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace nvplatform {
namespace {

// Takes host order: 0x7F000001 with port 80 becomes the bytes 127, 0, 0, 1 and 0, 80 in memory.
sockaddr_in makeAddr(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

bool isLoopback(uint32_t a) { return (a >> 24) == 127; }

bool nonBlocking(int s) {
    int fl = ::fcntl(s, F_GETFL, 0);
    return fl >= 0 && (fl & O_NONBLOCK) != 0;
}

// Gives the events that came (> 0), 0 on timeout or a negative value on failure. poll reports
// POLLERR, POLLHUP and POLLNVAL unasked, so a positive result need not hold the requested event.
int waitFor(int s, short events, int timeoutMs) {
    pollfd p{};
    p.fd = s;
    p.events = events;
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r;
        return p.revents;
    }
}

class PosixSockets final : public SocketApi {
public:
    // Close-on-exec is set as the socket is made; with a separate call, a program started by
    // another thread in between would inherit the handle.
    int openTcp() override { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
    int openUdp() override { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }
    void close(int s) override {
        if (s >= 0) ::close(s);
    }
    int waitHandle(int s) override { return s; }
    // Each round notes how much is unacknowledged, drains the input, then decides whether to sleep
    // a little longer. With a timeout of 0 or less it looks once and closes without waiting.
    void closeAfterSending(int s, int timeoutMs) override {
        if (s < 0) return;
        ::shutdown(s, SHUT_WR);
        char drop[4096];
        for (int waited = 0;;) {
            // Looked at before the drain, so that what came before the last acknowledgement
            // is read away too.
            int unacknowledged = 0;
            // When the system cannot tell the queue length there is nothing to wait for, and the
            // loop ends after one drain.
            const bool known = ::ioctl(s, SIOCOUTQ, &unacknowledged) == 0;
            bool peerDone = false;
            for (;;) {
                // MSG_DONTWAIT keeps the drain from hanging on a socket that is in blocking mode.
                const ssize_t n = ::recv(s, drop, sizeof drop, MSG_DONTWAIT);
                if (n > 0) continue;
                if (n < 0 && errno == EINTR) continue;
                // 0: the peer closed; an error other than "nothing now": the connection is over.
                peerDone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                break;
            }
            if (peerDone || !known || unacknowledged <= 0 || waited >= timeoutMs) break;
            waitFor(s, POLLIN, 5);
            // A wait counts as a full 5 ms even when arriving data ends it early, so the number of
            // rounds is bounded: a timeout of 20 allows four waits.
            waited += 5;
        }
        ::close(s);
    }
    bool setNonBlocking(int s, bool on) override {
        int fl = ::fcntl(s, F_GETFL, 0);
        if (fl < 0) return false;
        // Changes only this one bit, so other status flags on the descriptor survive.
        fl = on ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
        return ::fcntl(s, F_SETFL, fl) == 0;
    }
    bool setNoDelay(int s, bool on) override {
        int v = on ? 1 : 0;
        return ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
    }
    // A blocking connect could hold the caller for as long as the system keeps trying, so the
    // socket is made non-blocking for the attempt and the wait is done with poll. A negative
    // timeout counts as 0 here, not as endless.
    bool connect(int s, uint32_t address, uint16_t port, int timeoutMs) override {
        bool wasNonBlocking = nonBlocking(s);
        if (!wasNonBlocking && !setNonBlocking(s, true)) return false;
        sockaddr_in sa = makeAddr(address, port);
        bool ok = false;
        int r;
        do {
            r = ::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        } while (r < 0 && errno == EINTR);
        if (r == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            int ev = waitFor(s, POLLOUT, timeoutMs < 0 ? 0 : timeoutMs);
            if (ev > 0 && (ev & (POLLOUT | POLLERR | POLLHUP))) {
                int err = 0;
                socklen_t len = sizeof err;
                // Becoming writable only says that the attempt has ended. SO_ERROR tells how: 0
                // for connected, or for instance ECONNREFUSED, which gives false.
                ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        if (!wasNonBlocking) setNonBlocking(s, false);
        return ok;
    }
    // May take fewer bytes than offered; the caller keeps the rest and sends it later. A full send
    // buffer gives 0, not an error.
    long send(int s, const void* data, size_t count) override {
        for (;;) {
            ssize_t n = ::send(s, data, count, MSG_NOSIGNAL);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return kSocketError;
        }
    }
    long recv(int s, void* data, size_t count) override {
        for (;;) {
            ssize_t n = ::recv(s, data, count, 0);
            if (n > 0) return static_cast<long>(n);
            // A read of zero bytes also returns 0 on an open connection, so it must not be
            // reported as a close.
            if (n == 0) return count == 0 ? kSocketWouldBlock : kSocketClosed;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return kSocketWouldBlock;
            return kSocketError;
        }
    }
    // True means only that the look worked; after a timeout all three flags are false. Urgent data
    // is asked for whatever the caller wants, since it feeds the exception flag.
    bool select(int s, bool wantRead, bool wantWrite, int timeoutMs, SocketReady& out) override {
        out = {};
        if (s < 0) return false;
        pollfd p{};
        p.fd = s;
        p.events = static_cast<short>((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0) | POLLPRI);
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        } while (r < 0 && errno == EINTR);
        if (r < 0) return false;
        // poll itself succeeds on a descriptor that is not open and reports it only through this
        // bit.
        if (p.revents & POLLNVAL) return false;
        // A hang-up reads as readable: the receive then reports the close.
        out.readable = wantRead && (p.revents & (POLLIN | POLLHUP)) != 0;
        out.writable = wantWrite && (p.revents & POLLOUT) != 0;
        out.exception = (p.revents & POLLERR) != 0 || (p.revents & POLLPRI) != 0;
        return true;
    }
    long sendTo(int s, const void* data, size_t count, uint32_t address, uint16_t port) override {
        sockaddr_in sa = makeAddr(address, port);
        for (;;) {
            ssize_t n = ::sendto(s, data, count, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return kSocketError;
        }
    }
    long recvFrom(int s, void* data, size_t count, uint32_t* address, uint16_t* port) override {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        for (;;) {
            ssize_t n = ::recvfrom(s, data, count, 0, reinterpret_cast<sockaddr*>(&sa), &len);
            // Unlike in recv, 0 is a valid result: an empty datagram, not a close.
            if (n >= 0) {
                if (address) *address = ntohl(sa.sin_addr.s_addr);
                if (port) *port = ntohs(sa.sin_port);
                return static_cast<long>(n);
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return kSocketWouldBlock;
            return kSocketError;
        }
    }
    // The listener is made non-blocking so that accept returns -1 at once when no connection
    // waits. With port 0 the system picks the port, and localPort tells which.
    int listenTcp(uint32_t address, uint16_t port, int backlog) override {
        int s = openTcp();
        if (s < 0) return -1;
        // Lets a restarted listener bind its port again while old connections on it still linger
        // in TIME_WAIT.
        int one = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa = makeAddr(address, port);
        if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s, backlog) != 0 ||
            !setNonBlocking(s, true)) {
            ::close(s);
            return -1;
        }
        return s;
    }
    int bindUdp(uint32_t address, uint16_t port) override {
        int s = openUdp();
        if (s < 0) return -1;
        sockaddr_in sa = makeAddr(address, port);
        if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || !setNonBlocking(s, true)) {
            ::close(s);
            return -1;
        }
        return s;
    }
    int accept(int listener, uint32_t* peerAddress, uint16_t* peerPort) override {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        int s;
        do {
            // On Linux the new socket does not inherit the listener's non-blocking mode, so both
            // flags are asked for here.
            s = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        } while (s < 0 && errno == EINTR);
        if (s < 0) return -1;
        if (peerAddress) *peerAddress = ntohl(sa.sin_addr.s_addr);
        if (peerPort) *peerPort = ntohs(sa.sin_port);
        return s;
    }
    uint16_t localPort(int s) override {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        if (::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
        return ntohs(sa.sin_port);
    }
    uint32_t ownAddress() override {
        uint32_t loopback = 0;
        char host[256] = {};
        // The last byte is held back and stays zero, because a truncated name may come without a
        // terminator.
        if (::gethostname(host, sizeof host - 1) == 0) {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* res = nullptr;
            if (::getaddrinfo(host, nullptr, &hints, &res) == 0) {
                for (addrinfo* a = res; a; a = a->ai_next) {
                    uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
                    if (!isLoopback(v)) {
                        ::freeaddrinfo(res);
                        return v;
                    }
                    // Keeps the first loopback address; 0 stands for none seen yet.
                    if (!loopback) loopback = v;
                }
                ::freeaddrinfo(res);
            }
        }
        // The host name names only a loopback address (or nothing): take the first interface
        // that is up and not a loopback.
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i; i = i->ifa_next) {
                // An interface can be listed without an address, so the pointer is tested before
                // its family is read.
                if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
                if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
                uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
                ::freeifaddrs(list);
                return v;
            }
            ::freeifaddrs(list);
        }
        return loopback;
    }
};

PosixSockets gPosix;
// Null stands for the POSIX backend.
std::atomic<SocketApi*> gApi{nullptr};
} // namespace

SocketApi& posixSockets() { return gPosix; }

SocketApi& sockets() {
    // Pairs with the release store in setSocketsForTests: a thread that sees the new pointer also
    // sees the backend as it was set up before the store.
    SocketApi* a = gApi.load(std::memory_order_acquire);
    return a ? *a : gPosix;
}

void setSocketsForTests(SocketApi* api) { gApi.store(api, std::memory_order_release); }

} // namespace nvplatform

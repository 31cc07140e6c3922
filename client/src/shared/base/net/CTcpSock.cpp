/*
 * Wraps a non-blocking TCP client socket whose failures are kept in lastError as WinSock numbers.
 * The constructor only creates and configures the socket; the owner calls Connect repeatedly until
 * it returns true or the handle becomes -1, and uses Send and Receive after that. Success does not
 * clear lastError, so it has meaning only right after a call that failed.
 */
#include "net/CTcpSock.h"

#include <cerrno>

#include "platform/SocketSteps.h"
#include "platform/Sockets.h"

CSockBase::~CSockBase() { CloseHandle(); }

void CSockBase::CloseHandle() {
    if (handle != -1) nvplatform::sockets().close(handle);
    handle = -1;
}

int WsaErrorFromErrno(int err) {
    switch (err) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return kWsaEInvalid;
    case EMFILE: return 10024;
    case EWOULDBLOCK: return kWsaEWouldBlock;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN: return kWsaEWouldBlock;
#endif
    case EINPROGRESS: return kWsaEInProgress;
    case EALREADY: return kWsaEAlready;
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return 10040;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return kWsaEIsConn;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    // An unlisted errno of 200 becomes 10200.
    default: return 10000 + err;
    }
}

CTcpSock::CTcpSock(uint32_t address_, uint16_t port_) : address(address_), port(port_) {
    nvplatform::SocketApi& api = nvplatform::sockets();
    handle = api.openTcp();
    if (handle < 0) {
        handle = -1;
        lastError = WsaErrorFromErrno(nvplatform::lastErrno());
        return;
    }
    // A failed option is recorded but leaves the socket open, and a failure in the second call
    // replaces the first one's number.
    if (!nvplatform::setReuseAddress(handle, true)) lastError = WsaErrorFromErrno(nvplatform::lastErrno());
    if (!api.setNonBlocking(handle, true)) lastError = WsaErrorFromErrno(nvplatform::lastErrno());
}

bool CTcpSock::Connect() {
    if (handle == -1) {
        lastError = 10038; // not a socket
        return false;
    }
    int err = nvplatform::connectOnce(handle, address, port);
    if (err == 0) return true;
    lastError = WsaErrorFromErrno(err);
    switch (lastError) {
    // An earlier call began the connect and it has completed since, so this error number means
    // success.
    case kWsaEIsConn:
        return true;
    // EINVAL here is a real failure (a bad address or socket), never "under way": it closes.
    case kWsaEWouldBlock:
    case kWsaEInProgress:
    case kWsaEAlready: // a second call while the first is still under way: try again too
        return false;
    default:
        CloseHandle();
        return false;
    }
}

bool CTcpSock::Send(const void* bytes, int count) {
    if (handle == -1) {
        lastError = 10038;
        return false;
    }
    // An empty run counts as sent, even with a null pointer. A negative count, or a null pointer
    // with bytes to send, gives false and leaves lastError alone.
    if (!bytes || count <= 0) return count == 0;
    nvplatform::SocketApi& api = nvplatform::sockets();
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t left = static_cast<size_t>(count);
    // The rest of a partial send goes out too (a message cut short would corrupt the stream),
    // but the caller is never held for more than about a second.
    for (int waits = 0;;) {
        long n = api.send(handle, p, left);
        if (n < 0) {
            lastError = WsaErrorFromErrno(nvplatform::lastErrno());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
        if (left == 0) return true;
        nvplatform::SocketReady ready;
        // Up to 100 waits of 10 ms each make the limit of about a second. The count covers the
        // whole call and does not restart when some bytes go out, so false can follow a run that
        // was partly sent.
        if (++waits > 100 || !api.select(handle, false, true, 10, ready)) {
            lastError = kWsaEWouldBlock;
            return false;
        }
    }
}

int CTcpSock::Receive() {
    if (handle == -1) {
        lastError = 10038;
        return 0;
    }
    long n = nvplatform::sockets().recv(handle, receiveBuffer, sizeof receiveBuffer);
    if (n > 0) return static_cast<int>(n);
    // A peer that has closed also gives 0 but leaves lastError as it was.
    if (n == nvplatform::kSocketWouldBlock) lastError = kWsaEWouldBlock;
    else if (n == nvplatform::kSocketError) lastError = WsaErrorFromErrno(nvplatform::lastErrno());
    return 0;
}

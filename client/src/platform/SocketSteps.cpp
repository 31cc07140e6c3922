/*
 * Thin wrappers over single POSIX socket calls; a non-blocking connect is driven by calling
 * connectOnce again until it gives 0, EISCONN or an error that ends it.
 */
#include "platform/SocketSteps.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace nvplatform {

int connectOnce(int s, uint32_t address, uint16_t port) {
    if (s < 0) return EBADF;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    int r;
    do {
        r = ::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (r < 0 && errno == EINTR);
    // errno is read at once, before another call can overwrite it.
    return r == 0 ? 0 : errno;
}

bool setReuseAddress(int s, bool on) {
    int v = on ? 1 : 0;
    return ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v) == 0;
}

int lastErrno() { return errno; }

} // namespace nvplatform

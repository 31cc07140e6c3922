#pragma once
#include <cstdint>

namespace nvplatform {

// Single socket steps that the SocketApi does not offer, for the small TCP client socket of the
// translation link. They act on real POSIX socket handles (not through a test backend).

// One connect call to an IPv4 address and port (host order) that never waits: 0 when the
// socket is connected by it, else the errno the call failed with (EINPROGRESS and EALREADY
// while a non-blocking connect is under way, EISCONN once it has completed).
int connectOnce(int s, uint32_t address, uint16_t port);
// SO_REUSEADDR on or off.
bool setReuseAddress(int s, bool on);
// The errno of the calling thread's last failed call.
int lastErrno();

} // namespace nvplatform

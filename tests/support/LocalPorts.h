#pragma once
// Loopback ports for tests that start a peer program of their own: a port free right now, and a
// bounded wait (in real time: the program is a process of its own) until a program listens on it.
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/Sockets.h"

namespace nvtest {

// A port nothing listens on right now.
inline uint16_t FreePort() {
    nvplatform::SocketApi& api = nvplatform::posixSockets();
    const int s = api.listenTcp(nvplatform::kLoopbackAddress, 0, 1);
    const uint16_t port = api.localPort(s);
    api.close(s);
    return port;
}

// Whether something accepts connections on the port within about ten seconds. The probe's own
// connection is closed at once.
inline bool WaitUntilListening(uint16_t port) {
    nvplatform::SocketApi& api = nvplatform::posixSockets();
    for (int i = 0; i < 500; ++i) {
        const int s = api.openTcp();
        const bool listening = api.connect(s, nvplatform::kLoopbackAddress, port, 1000);
        api.close(s);
        if (listening) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace nvtest

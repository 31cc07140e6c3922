/*
 * Connects a TCP socket and moves bytes between it and two fixed buffers, leaving their meaning to
 * the derived class. OpenConnection must succeed before ReceiveAvailable or SendFront is called.
 * Both counts mark the used front part of their buffer, and the derived class lowers receiveCount
 * as it consumes bytes.
 */
#include "net/CStreamSock.h"

#include <cstring>
#include <string>

#include "core/NVReport.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"

int ConnectTimeoutMs() {
    int ms = 5000;
    if (auto v = nvplatform::Settings::get("Net/ConnectTimeoutMs")) {
        try {
            // Text without a leading number, or one too large for an int, throws and gives 5000.
            // The limits then apply: 50 becomes 100 and 90000 becomes 60000.
            ms = std::stoi(*v);
        } catch (...) {
            ms = 5000;
        }
    }
    if (ms < 100) ms = 100;
    if (ms > 60000) ms = 60000;
    return ms;
}

CStreamSock::CStreamSock() { ownAddress = nvplatform::sockets().ownAddress(); }

bool CStreamSock::OpenConnection(uint32_t address, uint16_t port) {
    nvplatform::SocketApi& api = nvplatform::sockets();
    int s = api.openTcp();
    if (s < 0) {
        NVReport::outputText("socket creation failed\n");
        return false;
    }
    api.setNoDelay(s, true);
    if (!api.connect(s, address, port, ConnectTimeoutMs())) {
        api.close(s);
        return false;
    }
    handle = s;
    return true;
}

CStreamSock::ReceiveResult CStreamSock::ReceiveAvailable() {
    ReceiveResult result;
    nvplatform::SocketApi& api = nvplatform::sockets();
    nvplatform::SocketReady ready;
    // Writability is asked for only with bytes queued, since an idle socket is nearly always
    // writable.
    if (!api.select(handle, true, sendCount > 0, 0, ready)) return result;
    if (ready.exception) {
        result.state = ReceiveState::Exception;
        return result;
    }
    result.state = ReceiveState::Ready;
    result.writable = ready.writable;
    if (!ready.readable) return result;
    for (;;) {
        int space = kBufferSize - receiveCount;
        if (space <= 0) break; // full: the owner cuts first, the rest is read next pass
        long n = api.recv(handle, receiveBuffer + receiveCount, static_cast<size_t>(space));
        if (n == nvplatform::kSocketWouldBlock) break;
        if (n == nvplatform::kSocketClosed) {
            result.peerClosed = true;
            break;
        }
        if (n < 0) {
            result.state = ReceiveState::Failed;
            return result;
        }
        receiveCount += static_cast<int>(n);
        // A short read means the socket is drained for now, which saves a call that would only
        // report would-block.
        if (n < space) break;
    }
    return result;
}

long CStreamSock::SendFront() {
    long n = nvplatform::sockets().send(handle, sendBuffer, static_cast<size_t>(sendCount));
    if (n < 0) return -1;
    if (n > sendCount) n = sendCount;
    // With 100 bytes queued and 30 sent, the other 70 move to the front and keep their order.
    int left = sendCount - static_cast<int>(n);
    if (n > 0 && left > 0) std::memmove(sendBuffer, sendBuffer + n, static_cast<size_t>(left));
    sendCount = left;
    return n;
}

#pragma once
#include <cstdint>

#include "net/CSocket.h"

// The socket side that the game connection and the messenger link share: a TCP connection to an
// IPv4 peer, a receive buffer filled without waiting, and a send queue drained from its front.
// What the bytes mean, and what a broken connection leads to, is the derived class's own.
class CStreamSock : public CSocket {
public:
    static constexpr int kBufferSize = 65536;

    uint8_t receiveBuffer[kBufferSize];
    uint8_t sendBuffer[kBufferSize];
    int receiveCount = 0;
    int sendCount = 0;
    uint32_t ownAddress = 0;

protected:
    CStreamSock();

    // Opens a TCP socket without send delay and connects it within the connection time limit
    // (IPv4 address and port in host order). The handle is set only when connected; the socket
    // still blocks then.
    bool OpenConnection(uint32_t address, uint16_t port);

    // What one look at the socket found.
    enum class ReceiveState {
        NotReady,  // select reported nothing (or failed): nothing more to do this pass
        Ready,     // readable bytes (if any) are in receiveBuffer
        Exception, // the socket is in an exception state
        Failed,    // a receive failed
    };
    struct ReceiveResult {
        ReceiveState state = ReceiveState::NotReady;
        bool writable = false;   // room to send (asked only while bytes are queued)
        bool peerClosed = false; // the peer closed after the bytes received
    };
    // A zero-timeout select, then every byte there is read into receiveBuffer up to its end (a
    // full buffer leaves the rest for the next pass). Never waits.
    ReceiveResult ReceiveAvailable();

    // One send from the front of the queue; what went out leaves the queue. The bytes sent, or
    // -1 on a socket error (the queue unchanged).
    long SendFront();
};

// Time limit of one connect attempt in milliseconds (setting "Net/ConnectTimeoutMs").
int ConnectTimeoutMs();

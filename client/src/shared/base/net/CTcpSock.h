#pragma once
#include <cstddef>
#include <cstdint>

// Base of the small socket classes: owns one socket handle, closed by the destructor.
class CSockBase {
public:
    CSockBase() = default;
    virtual ~CSockBase();
    CSockBase(const CSockBase&) = delete;
    CSockBase& operator=(const CSockBase&) = delete;
    int handle = -1;

protected:
    void CloseHandle();
};

// WinSock error numbers that the socket's owner reads from lastError.
constexpr int kWsaEInvalid = 10022;
constexpr int kWsaEWouldBlock = 10035;
constexpr int kWsaEInProgress = 10036;
constexpr int kWsaEAlready = 10037;
constexpr int kWsaEIsConn = 10056;

// A plain non-blocking TCP client socket with a 1024-byte receive buffer (the link to the local
// translation server). It reports nothing itself; its owner reads lastError.
class CTcpSock : public CSockBase {
public:
    static constexpr int kReceiveSize = 1024;

    // Creates the socket (on failure the error is kept and the handle stays -1), stores the
    // peer (IPv4 address and port in host order), turns on address reuse and non-blocking mode.
    // It does not connect.
    CTcpSock(uint32_t address, uint16_t port);
    // One connect call. True when connected (also once a connect has completed); false while a
    // connect is under way (call again) and after any other error, which closes the socket.
    bool Connect();
    // Sends the whole run; false (error kept) when it cannot.
    bool Send(const void* bytes, int count);
    // One receive of up to 1024 bytes into receiveBuffer; 0 when nothing is there, on an error
    // (kept) or when the peer has closed.
    int Receive();

    uint32_t address = 0;
    uint16_t port = 0;
    uint8_t receiveBuffer[kReceiveSize] = {};
    int lastError = 0;
};

// The WinSock number for a POSIX errno (10000 + errno for the ones without a counterpart).
int WsaErrorFromErrno(int err);

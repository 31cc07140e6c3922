#pragma once

// Base of the game connection and of the messenger link: one TCP socket handle, -1 when closed.
class CSocket {
public:
    CSocket();
    virtual ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // Closes an open handle and sets it to -1.
    void Close();
    // Closes once the peer has everything sent (bounded wait); see SocketApi::closeAfterSending.
    void CloseAfterSending();
    bool SetNonBlocking();
    bool SetBlocking();
    bool IsOpen() const { return handle != -1; }

    int handle = -1;
};

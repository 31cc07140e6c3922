#pragma once

// Starts the socket library for the program's lifetime; WinMain makes one before any socket and
// deletes it at exit.
class CNetInfo {
public:
    CNetInfo();
    ~CNetInfo();
    CNetInfo(const CNetInfo&) = delete;
    CNetInfo& operator=(const CNetInfo&) = delete;

    bool started = false;
};

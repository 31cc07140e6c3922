/*
 * Lets a test stand between the connection code and the network. ScriptedSockets opens no real
 * socket: the test queues receives and sets failure flags beforehand, then reads back the sent
 * bytes, the counters and the last address. Its calls share that one state whatever socket number
 * they are given, and nothing is locked, so the test and the code it drives must not use it at the
 * same time. LoopbackSockets forwards to the real POSIX backend but answers ownAddress with a
 * value the test chose.
 */
#pragma once
// A socket backend for tests of the game connection: one scripted connection whose receives,
// sends and select answers the test decides. Installed with nvplatform::setSocketsForTests.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/Sockets.h"

namespace nvtest {

class ScriptedSockets : public nvplatform::SocketApi {
public:
    // What recv hands out, in order: byte runs, or a result code (kSocketClosed, kSocketError).
    struct Recv {
        // Bytes win over code: an entry that has any never delivers its code.
        std::vector<uint8_t> bytes;
        long code = 0; // used when bytes is empty
    };
    std::deque<Recv> recvs;
    std::vector<uint8_t> sent;          // everything send took
    long sendLimit = -1;                // bytes one send takes at most (-1: all)
    bool sendFails = false;
    bool connectOk = true;
    bool exception = false;
    bool selectFails = false;
    bool openFails = false;
    bool startupOk = true;
    uint32_t own = 0x0A000001u;
    // opened counts TCP and UDP sockets together; connects counts attempts, refused ones included.
    int opened = 0, closed = 0, connects = 0;
    uint32_t lastAddress = 0;
    uint16_t lastPort = 0;

    void Queue(std::vector<uint8_t> b) { recvs.push_back({std::move(b), 0}); }
    void QueueCode(long code) { recvs.push_back({{}, code}); }

    bool startup() override { return startupOk; }
    // Socket numbers follow the shared count: the first open gives 101, the next 102, TCP or UDP.
    // A failed open is not counted, and openFails affects TCP only.
    int openTcp() override {
        if (openFails) return -1;
        ++opened;
        return 100 + opened;
    }
    int openUdp() override { ++opened; return 100 + opened; }
    void close(int) override { ++closed; }
    bool setNonBlocking(int, bool) override { return true; }
    bool setNoDelay(int, bool) override { return true; }
    // The target is stored before the result is given, so a test can also check where a refused
    // attempt went.
    bool connect(int, uint32_t a, uint16_t p, int) override {
        ++connects;
        lastAddress = a;
        lastPort = p;
        return connectOk;
    }
    // With sendLimit 4, a send of 10 bytes stores 4 and returns 4, leaving the caller to send the
    // other 6. A limit of 0 takes nothing and returns 0.
    long send(int, const void* d, size_t n) override {
        if (sendFails) return nvplatform::kSocketError;
        size_t take = sendLimit < 0 ? n : std::min(n, static_cast<size_t>(sendLimit));
        auto* b = static_cast<const uint8_t*>(d);
        sent.insert(sent.end(), b, b + take);
        return static_cast<long>(take);
    }
    // One call takes from one entry only, so separately queued runs are never joined. A run of 5
    // bytes read with room for 3 gives 3, then 2, and then leaves the queue. An empty queue
    // answers would-block.
    long recv(int, void* d, size_t n) override {
        if (recvs.empty()) return nvplatform::kSocketWouldBlock;
        Recv& r = recvs.front();
        if (r.bytes.empty()) {
            // Copied first, because pop_front destroys the entry r refers to. A code is handed out
            // once.
            long c = r.code;
            recvs.pop_front();
            return c;
        }
        size_t take = std::min(n, r.bytes.size());
        std::memcpy(d, r.bytes.data(), take);
        r.bytes.erase(r.bytes.begin(), r.bytes.begin() + static_cast<long>(take));
        if (r.bytes.empty()) recvs.pop_front();
        return static_cast<long>(take);
    }
    bool select(int, bool wantRead, bool wantWrite, int, nvplatform::SocketReady& out) override {
        out = {};
        if (selectFails) return false;
        // A queued result code also counts as readable, so the caller goes on to recv and meets
        // the close or error there. No time is spent waiting, whatever the timeout.
        out.readable = wantRead && !recvs.empty();
        out.writable = wantWrite;
        out.exception = exception;
        return true;
    }
    // Datagrams are reported as sent in full but kept nowhere, and none ever arrives; the
    // listening calls below fail.
    long sendTo(int, const void*, size_t n, uint32_t, uint16_t) override { return static_cast<long>(n); }
    long recvFrom(int, void*, size_t, uint32_t*, uint16_t*) override { return nvplatform::kSocketWouldBlock; }
    int listenTcp(uint32_t, uint16_t, int) override { return -1; }
    int bindUdp(uint32_t, uint16_t) override { return -1; }
    int accept(int, uint32_t*, uint16_t*) override { return -1; }
    uint16_t localPort(int) override { return 0; }
    uint32_t ownAddress() override { return own; }
};

// Real POSIX sockets with a chosen own address (so the relay to 127.0.0.1 is a new connection).
class LoopbackSockets : public nvplatform::SocketApi {
public:
    explicit LoopbackSockets(uint32_t ownAddr) : own(ownAddr) {}
    uint32_t own;
    // Bound when the object is made; the backend is shared, not owned.
    nvplatform::SocketApi& p = nvplatform::posixSockets();
    int openTcp() override { return p.openTcp(); }
    int openUdp() override { return p.openUdp(); }
    void close(int s) override { p.close(s); }
    void closeAfterSending(int s, int timeoutMs) override { p.closeAfterSending(s, timeoutMs); }
    bool setNonBlocking(int s, bool on) override { return p.setNonBlocking(s, on); }
    bool setNoDelay(int s, bool on) override { return p.setNoDelay(s, on); }
    bool connect(int s, uint32_t a, uint16_t port, int t) override { return p.connect(s, a, port, t); }
    long send(int s, const void* d, size_t n) override { return p.send(s, d, n); }
    long recv(int s, void* d, size_t n) override { return p.recv(s, d, n); }
    bool select(int s, bool r, bool w, int t, nvplatform::SocketReady& o) override { return p.select(s, r, w, t, o); }
    long sendTo(int s, const void* d, size_t n, uint32_t a, uint16_t port) override { return p.sendTo(s, d, n, a, port); }
    long recvFrom(int s, void* d, size_t n, uint32_t* a, uint16_t* port) override { return p.recvFrom(s, d, n, a, port); }
    int listenTcp(uint32_t a, uint16_t port, int b) override { return p.listenTcp(a, port, b); }
    int bindUdp(uint32_t a, uint16_t port) override { return p.bindUdp(a, port); }
    int accept(int l, uint32_t* a, uint16_t* port) override { return p.accept(l, a, port); }
    uint16_t localPort(int s) override { return p.localPort(s); }
    uint32_t ownAddress() override { return own; }
};

} // namespace nvtest

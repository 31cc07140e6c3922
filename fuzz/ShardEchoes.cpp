// The shard latency probe's replies come from the network: datagrams of any length, from any
// address, naming any shard and pass, early, late, repeated or never. Whatever arrives, the
// echo table is written only for a datagram that went out, every score stays within its
// bounds, and the probe ends within its time limits. Input: the shard count, then replies of
// {delay in 10 ms steps, sender (a shard's address or another), length, bytes}.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "net/PingServerList.h"
#include "platform/Sockets.h"

#include "FuzzSupport.h"

namespace {
uint32_t gNow = 0;
uint32_t ManualClock() { return gNow; }

uint32_t ShardAddress(int i) { return 0x0A000001u + uint32_t(i); }

// Datagrams out go nowhere; the replies are the input's, handed out once the manual clock
// reaches them. Every wait moves the clock by its timeout.
class FuzzUdp : public nvplatform::SocketApi {
public:
    struct Reply {
        uint32_t at;
        uint32_t from;
        std::vector<uint8_t> bytes;
    };
    std::vector<Reply> replies;
    int open = 0;

    int openTcp() override { return -1; }
    int openUdp() override { return ++open, 300; }
    int bindUdp(uint32_t, uint16_t) override { return ++open, 301; }
    void close(int) override { --open; }
    bool setNonBlocking(int, bool) override { return true; }
    bool setNoDelay(int, bool) override { return true; }
    bool connect(int, uint32_t, uint16_t, int) override { return false; }
    long send(int, const void*, size_t) override { return nvplatform::kSocketError; }
    long recv(int, void*, size_t) override { return nvplatform::kSocketError; }
    long sendTo(int, const void*, size_t n, uint32_t, uint16_t) override { return long(n); }
    long recvFrom(int, void* d, size_t n, uint32_t* address, uint16_t* port) override {
        auto it = std::min_element(replies.begin(), replies.end(), [](const Reply& a, const Reply& b) { return a.at < b.at; });
        if (it == replies.end() || it->at > gNow) return nvplatform::kSocketWouldBlock;
        const size_t take = std::min(n, it->bytes.size());
        if (take) std::memcpy(d, it->bytes.data(), take);
        if (address) *address = it->from;
        if (port) *port = 12000;
        replies.erase(it);
        return long(take);
    }
    bool select(int, bool, bool, int timeoutMs, nvplatform::SocketReady& out) override {
        out = {};
        gNow += uint32_t(timeoutMs > 0 ? timeoutMs : 1);
        return true;
    }
    int listenTcp(uint32_t, uint16_t, int) override { return -1; }
    int accept(int, uint32_t*, uint16_t*) override { return -1; }
    uint16_t localPort(int) override { return 12000; }
    uint32_t ownAddress() override { return 0x7F000001u; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        nvfuzz::QuietReportsFatalThrows();
        CApp::tickSource = ManualClock;
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 8192) return 0;
    FuzzUdp udp;
    nvplatform::setSocketsForTests(&udp);
    gNow = 50000;
    const int shards = data[0] % (kPingMaxShards + 4);
    CApp::AllocShardList(shards);
    for (int i = 0; i < shards; ++i) CApp::shardAddrs[i] = ShardAddress(i);
    // The replies are all scheduled from the start; their delays spread them over the probe.
    for (size_t at = 1; at + 3 <= size;) {
        FuzzUdp::Reply r;
        r.at = gNow + uint32_t(data[at]) * 40;
        r.from = data[at + 1] < 0xF0 ? ShardAddress(data[at + 1] % (kPingMaxShards + 2)) : 0x0B000000u + data[at + 1];
        size_t n = std::min<size_t>(data[at + 2], size - at - 3);
        r.bytes.assign(data + at + 3, data + at + 3 + n);
        udp.replies.push_back(std::move(r));
        at += 3 + n;
    }
    const uint32_t start = gNow;
    PingServerList();
    // Sends take no time here, so the probe ends by the receive limit (and a last wait).
    if (gNow - start > kPingReceiveLimitMs + 100) std::abort();
    if (udp.open != 0) std::abort();
    for (int i = 0; i < kPingMaxShards; ++i)
        for (int r = 0; r < kPingPasses; ++r)
            if (pingEchoTimes[i][r] < 0 || (i >= shards && pingEchoTimes[i][r] != 0)) std::abort();
    for (int i = 0; i < shards; ++i)
        if (CApp::shardInfo.pingScores && CApp::shardInfo.pingScores[i] < kPingPasses) std::abort();
    nvplatform::setSocketsForTests(nullptr);
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CGumpManager::modalGump = nullptr;
    CApp::FreeShardList();
    return 0;
}

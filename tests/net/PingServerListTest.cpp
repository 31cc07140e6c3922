// The shard latency probe: scores from echo times, lost and bogus replies, its time limits and
// failures, against a scripted datagram backend with a manual clock and a real echo server on
// 127.0.0.1.
#include "net/PingServerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "gump/MouseManager.h"
#include "platform/Sockets.h"
#include "support/ScriptedSockets.h"

namespace {

uint32_t gNow = 0;
uint32_t ManualClock() { return gNow; }

// Datagrams go nowhere; replies are scheduled by the test and handed out once the manual clock
// reaches them. A wait on the socket moves the clock by its timeout (the probe waits 10 ms at a
// time, so delays are multiples of 10).
class ScriptedUdp : public nvtest::ScriptedSockets {
public:
    struct Reply {
        uint32_t at;
        std::vector<uint8_t> bytes;
        uint32_t from;
    };
    struct Sent {
        std::vector<uint8_t> bytes;
        uint32_t address;
        uint16_t port;
        uint32_t at;
    };
    std::vector<Reply> replies;
    std::vector<Sent> datagrams;
    // Called for every datagram taken: schedules the shard's answers.
    std::function<void(ScriptedUdp&, int shard, int pass, uint32_t address)> answer;
    bool openFails = false, bindFails = false, sendToFails = false;
    int udpOpen = 0;

    void Echo(int shard, int pass, uint32_t delay, uint32_t from) {
        std::vector<uint8_t> b(kPingDatagramSize, 0);
        b[0] = 0x2E, b[1] = 0xE0, b[2] = static_cast<uint8_t>(shard), b[3] = static_cast<uint8_t>(pass);
        replies.push_back({gNow + delay, b, from});
    }

    int openUdp() override {
        if (openFails) return -1;
        ++udpOpen;
        return 300 + udpOpen;
    }
    int bindUdp(uint32_t, uint16_t) override {
        if (bindFails) return -1;
        ++udpOpen;
        return 300 + udpOpen;
    }
    void close(int) override { --udpOpen; }
    long sendTo(int, const void* d, size_t n, uint32_t address, uint16_t port) override {
        if (sendToFails) return 0;
        auto* p = static_cast<const uint8_t*>(d);
        datagrams.push_back({std::vector<uint8_t>(p, p + n), address, port, gNow});
        if (answer && n >= 4) answer(*this, p[2], p[3], address);
        return static_cast<long>(n);
    }
    long recvFrom(int, void* d, size_t n, uint32_t* address, uint16_t* port) override {
        auto it = std::min_element(replies.begin(), replies.end(),
                                   [](const Reply& a, const Reply& b) { return a.at < b.at; });
        if (it == replies.end() || it->at > gNow) return nvplatform::kSocketWouldBlock;
        size_t take = std::min(n, it->bytes.size());
        std::memcpy(d, it->bytes.data(), take);
        if (address) *address = it->from;
        if (port) *port = 12000;
        replies.erase(it);
        return static_cast<long>(take);
    }
    bool select(int, bool, bool, int timeoutMs, nvplatform::SocketReady& out) override {
        out = {};
        gNow += static_cast<uint32_t>(timeoutMs > 0 ? timeoutMs : 1);
        return true;
    }
};

uint32_t Addr(int i) { return 0x0A000001u + static_cast<uint32_t>(i); }

class Probe : public ::testing::Test {
protected:
    void SetUp() override {
        nvplatform::setSocketsForTests(&udp);
        CApp::tickSource = ManualClock;
        gNow = 50000;
        pingPorts = PingPorts{};
        CApp::inGame = 0;
        busyBefore = MouseManager::busyCount;
    }
    void TearDown() override {
        nvplatform::setSocketsForTests(nullptr);
        CApp::tickSource = nullptr;
        CApp::FreeShardList();
        pingPorts = PingPorts{};
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        CGumpManager::modalGump = nullptr;
    }
    void Shards(int n) {
        CApp::AllocShardList(n);
        for (int i = 0; i < n; ++i) CApp::shardAddrs[i] = Addr(i);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* w = dynamic_cast<CWaitingGump*>(g)) texts.push_back(w->text);
        return texts;
    }
    std::vector<int> Scores() const {
        return std::vector<int>(CApp::shardInfo.pingScores, CApp::shardInfo.pingScores + CApp::numShards);
    }
    ScriptedUdp udp;
    int busyBefore = 0;
};

TEST_F(Probe, ScoresAreTheSumOfTheEchoTimesWithLossesAt200) {
    Shards(4);
    // Shard 0 answers in 30 ms, 1 never, 2 at once, 3 in 5 s.
    udp.answer = [](ScriptedUdp& u, int shard, int pass, uint32_t address) {
        const int delays[] = {30, -1, 0, 5000};
        if (delays[shard] >= 0) u.Echo(shard, pass, static_cast<uint32_t>(delays[shard]), address);
    };
    const uint32_t start = gNow;
    CApp::inGame = 0;
    PingServerList();
    // 20 x 30; 20 x 200; 20 x 1 (an echo under 1 ms counts 1 ms); 20 x 5000 = 100000, which does
    // not fit in the score and is held at the largest one rather than wrapping to 34464.
    EXPECT_EQ(Scores(), (std::vector<int>{600, 4000, 20, 65535}));
    // Shard 1 never answers, so the receiving ends 8 s after it began.
    EXPECT_GE(gNow - start, 8000u);
    EXPECT_LT(gNow - start, 8000u + 20u);

    // 20 passes, each to every shard in list order, at port 12000.
    ASSERT_EQ(udp.datagrams.size(), 80u);
    for (size_t k = 0; k < udp.datagrams.size(); ++k) {
        const auto& d = udp.datagrams[k];
        std::vector<uint8_t> want(40, 0);
        want[0] = 0x2E, want[1] = 0xE0, want[2] = static_cast<uint8_t>(k % 4), want[3] = static_cast<uint8_t>(k / 4);
        EXPECT_EQ(d.bytes, want) << k;
        EXPECT_EQ(d.address, Addr(static_cast<int>(k % 4)));
        EXPECT_EQ(d.port, 12000);
    }
    EXPECT_EQ(pingEchoTimes[0][7], 30);
    EXPECT_EQ(pingEchoTimes[1][7], 0);
    EXPECT_EQ(udp.udpOpen, 0); // closed again
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(MouseManager::busyCount, busyBefore);
    EXPECT_EQ(CApp::inGame, 0);
}

TEST_F(Probe, ADuplicateOverwritesTheEchoAndUsesUpAnExpectedReply) {
    Shards(1);
    udp.answer = [](ScriptedUdp& u, int shard, int pass, uint32_t address) {
        u.Echo(shard, pass, pass == 19 ? 100 : 10, address);
        if (pass == 0) u.Echo(shard, pass, 50, address);
    };
    PingServerList();
    // Passes 0-18 come back at 10 ms, then pass 0 again at 50 ms: that is the 20th reply, so
    // pass 19 (at 100 ms) is never read. 18 x 10 + 50 + 200.
    EXPECT_EQ(pingEchoTimes[0][0], 50);
    EXPECT_EQ(Scores(), (std::vector<int>{430}));
}

TEST_F(Probe, BogusRepliesAreReportedOnceAndCount) {
    Shards(2);
    udp.answer = [](ScriptedUdp& u, int shard, int pass, uint32_t address) {
        if (shard != 0) return;
        u.Echo(shard, pass, 10, address);
        if (pass == 0) {
            u.Echo(5, 0, 5, address);        // no such shard
            u.Echo(0, 20, 5, address);       // no such pass
            u.Echo(1, 3, 5, Addr(0));        // shard 1's echo from shard 0's address
            u.replies.push_back({gNow + 5, {0x2E}, address}); // too short to say anything
        }
    };
    PingServerList();
    // The 4 bogus replies use up 4 of the 40 expected; the 20 real ones of shard 0 still come.
    EXPECT_EQ(Scores(), (std::vector<int>{200, 4000}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Bogus return ping"}));
}

TEST_F(Probe, ANetworkThatTakesNothingStopsTheSendsAfterFourSeconds) {
    Shards(2);
    udp.sendToFails = true;
    const uint32_t start = gNow;
    PingServerList();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Couldn't send for 4 seconds."}));
    EXPECT_EQ(Scores(), (std::vector<int>{4000, 4000}));
    // One 4-second wait in all, and nothing to wait for afterwards.
    EXPECT_GE(gNow - start, 4000u);
    EXPECT_LT(gNow - start, 4000u + 20u);
}

TEST_F(Probe, SocketFailuresAreShownAndEveryShardStillGetsAScore) {
    Shards(2);
    udp.answer = [](ScriptedUdp& u, int shard, int pass, uint32_t address) { u.Echo(shard, pass, 0, address); };
    PingServerList();
    EXPECT_EQ(Scores(), (std::vector<int>{20, 20}));

    // A failed bind after a good probe: the earlier echoes do not score this run.
    udp.bindFails = true;
    PingServerList();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Bind Failed"}));
    EXPECT_EQ(Scores(), (std::vector<int>{4000, 4000}));

    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    udp.openFails = true;
    PingServerList();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Socket Creation Failed"}));
    EXPECT_EQ(Scores(), (std::vector<int>{4000, 4000}));
    EXPECT_EQ(MouseManager::busyCount, busyBefore);
}

TEST_F(Probe, ShardsPastTheTablesAreScoredAsLost) {
    Shards(34);
    udp.answer = [](ScriptedUdp& u, int shard, int pass, uint32_t address) { u.Echo(shard, pass, 20, address); };
    PingServerList();
    std::vector<int> want(34, 400);
    want[32] = want[33] = 4000;
    EXPECT_EQ(Scores(), want);
    for (const auto& d : udp.datagrams) EXPECT_LT(d.bytes[2], 32);
}

// Real datagrams on 127.0.0.1 under the manual clock. The echo server answers in step with the
// probe: each datagram the probe sends is taken by the server and echoed (shard 1's are left
// unanswered) before sendTo returns, and a wait moves the clock by its timeout. So the result
// does not depend on how fast the machine is: every echo is there at once (1 ms each) and a lost
// one scores 200.
class StepEchoLoopback : public nvplatform::SocketApi {
public:
    explicit StepEchoLoopback(int server) : server(server) {}
    nvplatform::SocketApi& real = nvplatform::posixSockets();
    int server;
    int echoed = 0, received = 0;

    int openTcp() override { return real.openTcp(); }
    int openUdp() override { return real.openUdp(); }
    void close(int s) override { real.close(s); }
    bool setNonBlocking(int s, bool on) override { return real.setNonBlocking(s, on); }
    bool setNoDelay(int s, bool on) override { return real.setNoDelay(s, on); }
    bool connect(int s, uint32_t a, uint16_t p, int t) override { return real.connect(s, a, p, t); }
    long send(int s, const void* d, size_t n) override { return real.send(s, d, n); }
    long recv(int s, void* d, size_t n) override { return real.recv(s, d, n); }
    int listenTcp(uint32_t a, uint16_t p, int b) override { return real.listenTcp(a, p, b); }
    int bindUdp(uint32_t a, uint16_t p) override { return real.bindUdp(a, p); }
    int accept(int l, uint32_t* a, uint16_t* p) override { return real.accept(l, a, p); }
    uint16_t localPort(int s) override { return real.localPort(s); }
    uint32_t ownAddress() override { return real.ownAddress(); }

    bool select(int s, bool wantRead, bool wantWrite, int timeoutMs, nvplatform::SocketReady& out) override {
        gNow += static_cast<uint32_t>(timeoutMs > 0 ? timeoutMs : 1);
        return real.select(s, wantRead, wantWrite, 0, out);
    }
    long sendTo(int s, const void* d, size_t n, uint32_t address, uint16_t port) override {
        long sent = real.sendTo(s, d, n, address, port);
        if (sent <= 0) return sent;
        uint8_t buf[64];
        uint32_t from = 0;
        uint16_t fromPort = 0;
        long got = WaitFor(server, [&] { return real.recvFrom(server, buf, sizeof buf, &from, &fromPort); });
        if (got >= 4 && buf[2] != 1 && real.sendTo(server, buf, static_cast<size_t>(got), from, fromPort) > 0)
            ++echoed;
        return sent;
    }
    long recvFrom(int s, void* d, size_t n, uint32_t* address, uint16_t* port) override {
        // An echo already sent is waited for (bounded), so delivery never races the clock.
        long got = received < echoed ? WaitFor(s, [&] { return real.recvFrom(s, d, n, address, port); })
                                     : real.recvFrom(s, d, n, address, port);
        if (got >= 0) ++received;
        return got;
    }

private:
    template <typename Read> long WaitFor(int s, Read read) {
        for (int i = 0; i < 100; ++i) {
            long got = read();
            if (got >= 0) return got;
            nvplatform::SocketReady r;
            real.select(s, true, false, 50, r);
        }
        return nvplatform::kSocketWouldBlock;
    }
};

TEST(ProbeLoopback, EchoesFromAUdpServerOnLoopback) {
    nvplatform::SocketApi& api = nvplatform::posixSockets();
    int server = api.bindUdp(nvplatform::kLoopbackAddress, 0);
    ASSERT_GE(server, 0);
    api.setNonBlocking(server, true);
    StepEchoLoopback loopback(server);
    nvplatform::setSocketsForTests(&loopback);
    gNow = 1000;
    CApp::tickSource = ManualClock;
    pingPorts.shardPort = api.localPort(server);
    pingPorts.localPort = 0;
    CApp::AllocShardList(3);
    for (int i = 0; i < 3; ++i) CApp::shardAddrs[i] = nvplatform::kLoopbackAddress;
    PingServerList();
    nvplatform::setSocketsForTests(nullptr);
    api.close(server);
    EXPECT_EQ(loopback.echoed, 2 * kPingPasses);
    EXPECT_EQ(loopback.received, 2 * kPingPasses);
    const uint16_t* s = CApp::shardInfo.pingScores;
    EXPECT_EQ(s[0], kPingPasses * 1);
    EXPECT_EQ(s[1], kPingPasses * kPingLostMs);
    EXPECT_EQ(s[2], kPingPasses * 1);
    CApp::tickSource = nullptr;
    CApp::FreeShardList();
    pingPorts = PingPorts{};
}

} // namespace

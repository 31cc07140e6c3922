#include "net/PingServerList.h"

#include <cstring>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/MouseManager.h"
#include "gump/ShowWaitingGump.h"
#include "platform/Sockets.h"

uint32_t pingSendTimes[kPingMaxShards][kPingPasses];
int32_t pingEchoTimes[kPingMaxShards][kPingPasses];
PingPorts pingPorts;

namespace {
// Which datagrams went out: a reply to one that never did is not an echo.
bool pingSent[kPingMaxShards][kPingPasses];

void NormalCursor() {
    const int saved = CApp::inGame;
    CApp::inGame = 1;
    MouseManager::SetCursor(17);
    CApp::inGame = saved;
}

uint32_t Now() { return CApp::TickCount(); }

// Sends every pass; stops when the network would not take a datagram for 4 seconds.
void SendPasses(nvplatform::SocketApi& api, int s, int shards, int& sentCount) {
    const uint16_t port = pingPorts.shardPort;
    for (int r = 0; r < kPingPasses; ++r) {
        for (int i = 0; i < shards; ++i) {
            pingEchoTimes[i][r] = 0;
            uint8_t datagram[kPingDatagramSize] = {};
            datagram[0] = static_cast<uint8_t>(port >> 8);
            datagram[1] = static_cast<uint8_t>(port);
            datagram[2] = static_cast<uint8_t>(i);
            datagram[3] = static_cast<uint8_t>(r);
            const uint32_t first = Now();
            for (;;) {
                long n = api.sendTo(s, datagram, sizeof datagram, CApp::shardAddrs[i], port);
                if (n > 0) {
                    pingSendTimes[i][r] = Now();
                    pingSent[i][r] = true;
                    ++sentCount;
                    break;
                }
                if (Now() - first >= kPingSendLimitMs) {
                    // The rest of this pass is skipped, and the later passes as well: a network
                    // that took nothing for 4 seconds would hold the player 4 seconds a pass.
                    ShowWaitingGump("Couldn't send for 4 seconds.", nullptr, 0, 0, 0);
                    return;
                }
                nvplatform::SocketReady ready;
                api.select(s, false, true, 10, ready);
            }
        }
    }
}

void ReceiveEchoes(nvplatform::SocketApi& api, int s, int shards, int expected) {
    const uint32_t start = Now();
    bool bogusShown = false;
    for (int got = 0; got < expected;) {
        const uint32_t elapsed = Now() - start;
        if (elapsed >= kPingReceiveLimitMs) break;
        uint8_t reply[kPingDatagramSize];
        reply[2] = reply[3] = 0xFF;
        uint32_t from = 0;
        uint16_t fromPort = 0;
        long n = api.recvFrom(s, reply, sizeof reply, &from, &fromPort);
        if (n < 0) {
            uint32_t left = kPingReceiveLimitMs - elapsed;
            nvplatform::SocketReady ready;
            api.select(s, true, false, left < 10 ? static_cast<int>(left) : 10, ready);
            continue;
        }
        ++got;
        const int i = reply[2], r = reply[3];
        if (n < 4 || i >= shards || r >= kPingPasses || !pingSent[i][r] || from != CApp::shardAddrs[i]) {
            // Once per probe: a flood of bad replies must not open a box for each.
            if (!bogusShown) ShowWaitingGump("Bogus return ping", nullptr, 0, 0, 0);
            bogusShown = true;
            continue;
        }
        int32_t t = static_cast<int32_t>(Now() - pingSendTimes[i][r]);
        pingEchoTimes[i][r] = t < 1 ? 1 : t;
    }
}

void StoreScores(int count, int probed) {
    if (!CApp::shardInfo.pingScores) return;
    for (int i = 0; i < count; ++i) {
        int64_t sum = 0;
        for (int r = 0; r < kPingPasses; ++r) {
            int32_t t = i < probed ? pingEchoTimes[i][r] : 0;
            sum += t > 0 ? t : kPingLostMs;
        }
        // A slow shard must not wrap round to a small, fast-looking score.
        CApp::shardInfo.pingScores[i] = static_cast<uint16_t>(sum > 0xFFFF ? 0xFFFF : sum);
    }
}
} // namespace

void PingServerList() {
    MouseManager::BeginBusy();
    NormalCursor();

    int count = CApp::numShards;
    if (count < 0 || !CApp::shardAddrs) count = 0;
    const int probed = count < kPingMaxShards ? count : kPingMaxShards;
    if (count > kPingMaxShards)
        NVReport::warning("PingServerList: %d shards; only the first %d are probed.\n", count, kPingMaxShards);
    // A table left from an earlier list must not score this one.
    std::memset(pingEchoTimes, 0, sizeof pingEchoTimes);
    std::memset(pingSendTimes, 0, sizeof pingSendTimes);
    std::memset(pingSent, 0, sizeof pingSent);

    nvplatform::SocketApi& api = nvplatform::sockets();
    int s = api.openUdp();
    if (s < 0) {
        ShowWaitingGump("Socket Creation Failed", nullptr, 0, 0, 0);
    } else {
        // The probe socket is made and bound in one step; the first one only tells whether a
        // socket can be made at all.
        api.close(s);
        s = api.bindUdp(0, pingPorts.localPort);
        if (s < 0) {
            ShowWaitingGump("Bind Failed", nullptr, 0, 0, 0);
        } else {
            api.setNonBlocking(s, true);
            int sent = 0;
            SendPasses(api, s, probed, sent);
            ReceiveEchoes(api, s, probed, sent);
        }
    }
    StoreScores(count, probed);
    if (s >= 0) api.close(s);

    MouseManager::EndBusy();
    NormalCursor();
}

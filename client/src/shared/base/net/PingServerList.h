#pragma once
#include <cstdint>

// The latency probe of the shard list: 20 passes of 40-byte UDP datagrams to every shard's
// echo port, then the echoes are collected for up to 8 seconds. Each shard's score (the sum of
// its 20 echo times in ms, 200 for every pass without a reply, at most 65535) goes to
// CApp::shardInfo.pingScores; lower is faster. Blocks the main thread while it runs.
void PingServerList();

constexpr int kPingMaxShards = 32;
constexpr int kPingPasses = 20;
constexpr int kPingDatagramSize = 40;
constexpr uint32_t kPingSendLimitMs = 4000;
constexpr uint32_t kPingReceiveLimitMs = 8000;
constexpr int kPingLostMs = 200;

// The probe's tables: send time and echo time (0 = no reply) per shard and pass, in ms.
extern uint32_t pingSendTimes[kPingMaxShards][kPingPasses];
extern int32_t pingEchoTimes[kPingMaxShards][kPingPasses];

// The shards' echo port and the local port the probe binds (both 12000); tests move them.
struct PingPorts {
    uint16_t shardPort = 12000;
    uint16_t localPort = 12000;
};
extern PingPorts pingPorts;

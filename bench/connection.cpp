// The game connection's hot paths: Huffman decoding, cutting and dispatching, and enciphering
// through CClientSock against raw BF_cfb64_encrypt on the same bytes.
#include <benchmark/benchmark.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "net/CClientSock.h"
#include "net/GameCipher.h"
#include "net/Huffman.h"
#include "net/PacketDispatch.h"
#include "net/ProtocolConstants.h"
#include "platform/Sockets.h"

namespace {
// A socket that takes every byte at once.
class SinkSockets : public nvplatform::SocketApi {
public:
    int openTcp() override { return 3; }
    int openUdp() override { return 4; }
    void close(int) override {}
    bool setNonBlocking(int, bool) override { return true; }
    bool setNoDelay(int, bool) override { return true; }
    bool connect(int, uint32_t, uint16_t, int) override { return true; }
    // Reports the whole length as taken, so a caller never sees a partial send.
    long send(int, const void*, size_t n) override { return static_cast<long>(n); }
    // Nothing arrives this way: the dispatch benchmark hands its bytes straight to
    // ReceiveForTests.
    long recv(int, void*, size_t) override { return nvplatform::kSocketWouldBlock; }
    bool select(int, bool, bool w, int, nvplatform::SocketReady& o) override {
        // Clearing the result first leaves writability as the only thing reported, and only when
        // the caller asked about it.
        o = {};
        o.writable = w;
        return true;
    }
    long sendTo(int, const void*, size_t n, uint32_t, uint16_t) override { return static_cast<long>(n); }
    long recvFrom(int, void*, size_t, uint32_t*, uint16_t*) override { return nvplatform::kSocketWouldBlock; }
    int listenTcp(uint32_t, uint16_t, int) override { return -1; }
    int bindUdp(uint32_t, uint16_t) override { return -1; }
    int accept(int, uint32_t*, uint16_t*) override { return -1; }
    uint16_t localPort(int) override { return 0; }
    uint32_t ownAddress() override { return 0x0A000001u; }
};
SinkSockets gSink;

// World-like traffic: many small values and zeros, some text.
std::vector<uint8_t> sampleStream(size_t packets) {
    // The fixed seed gives the same bytes on every run, so timings can be compared between runs.
    std::mt19937 rng(5);
    std::vector<uint8_t> enc;
    for (size_t i = 0; i < packets; ++i) {
        uint8_t p[20];
        p[0] = 0x1A;
        // About one byte in four is drawn from the full range, the rest from 0 to 7. The value is
        // a second draw, independent of the one that made the choice.
        for (int j = 1; j < 20; ++j) p[j] = (rng() % 4 == 0) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(rng() % 8);
        HuffmanEncode(p, sizeof p, enc);
    }
    return enc;
}

// Every byte value equally likely: mostly the long codes.
std::vector<uint8_t> randomStream(size_t packets) {
    std::mt19937 rng(9);
    std::vector<uint8_t> enc;
    for (size_t i = 0; i < packets; ++i) {
        uint8_t p[64];
        for (auto& b : p) b = static_cast<uint8_t>(rng());
        HuffmanEncode(p, sizeof p, enc);
    }
    return enc;
}

void decodeBench(benchmark::State& state, const std::vector<uint8_t>& enc) {
    // Ample room for either stream: before encoding they hold 4000 x 20 = 80,000 and 1000 x 64 =
    // 64,000 bytes.
    std::vector<uint8_t> out(1 << 20);
    for (auto _ : state) {
        // A fresh decoder for each pass, so no partial code is carried over from the end of the
        // pass before.
        HuffmanDecoder d;
        size_t outLen = 0;
        d.Decode(enc.data(), enc.size(), out.data(), outLen, out.size());
        benchmark::DoNotOptimize(outLen);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * enc.size()));
    state.SetLabel("compressed input");
}
// The stream is built as an argument, before the timed loop begins.
void BM_HuffmanDecode(benchmark::State& state) { decodeBench(state, sampleStream(4000)); }
BENCHMARK(BM_HuffmanDecode);
void BM_HuffmanDecodeRandomBytes(benchmark::State& state) { decodeBench(state, randomStream(1000)); }
BENCHMARK(BM_HuffmanDecodeRandomBytes);

void noop(uint8_t*, int) {}

void BM_CutAndDispatch5BytePackets(benchmark::State& state) {
    nvplatform::setSocketsForTests(&gSink);
    // An empty handler keeps the work of a real one out of the measured time.
    PacketDispatch::Register(0x01, noop); // 0x01 is five bytes long
    auto sock = std::make_unique<CClientSock>();
    const int n = static_cast<int>(state.range(0));
    // Zero-filled, so only the packet ids need writing: 100 packets make 500 bytes with ids at 0,
    // 5, up to 495. The largest argument, 13107, makes 65,535 bytes.
    std::vector<uint8_t> stream(static_cast<size_t>(n) * 5);
    for (int i = 0; i < n; ++i) stream[static_cast<size_t>(i) * 5] = 0x01;
    // The stream ends on a packet boundary, so the one socket can take it again on each pass
    // without a leftover tail.
    for (auto _ : state) sock->ReceiveForTests(stream.data(), static_cast<int>(stream.size()));
    state.SetItemsProcessed(state.iterations() * n);
    PacketDispatch::Unregister(0x01);
    nvplatform::setSocketsForTests(nullptr);
}
// The cost per packet stays flat as the buffer fills: no move of the tail per packet.
BENCHMARK(BM_CutAndDispatch5BytePackets)->Arg(100)->Arg(1000)->Arg(13107);

// Enciphers the input from the start of the cipher stream on every call; out must be at least as
// long as in. The key schedule is made once and kept, so only the first call pays for it.
void rawEncipher(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    const ProtocolConstants& c = GetProtocolConstants();
    static BF_KEY key;
    static bool made = false;
    if (!made) {
        BF_set_key(&key, 6, c.keys[1]);
        made = true;
    }
    uint8_t iv[8];
    // BF_cfb64_encrypt writes the feedback and the position back through iv and num. Working on a
    // copy leaves the constants unchanged and gives each call the same starting state.
    std::memcpy(iv, c.firstFeedback[1], 8);
    int num = 0;
    BF_cfb64_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &key, iv, &num, BF_ENCRYPT);
}

void BM_EncipherRaw(benchmark::State& state) {
    std::vector<uint8_t> in(static_cast<size_t>(state.range(0)), 0x5A), out(in.size());
    for (auto _ : state) {
        rawEncipher(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_EncipherRaw)->Arg(16384);

// Times Append and Flush, then the raw cipher over the same input within the same iteration, so
// that both sides of the ratio meet similar machine conditions. The benchmark's own time covers
// only the socket side.
void BM_EncipherThroughClientSock(benchmark::State& state) {
    nvplatform::setSocketsForTests(&gSink);
    auto sock = std::make_unique<CClientSock>();
    // The handle is set directly, without connecting; it matches what the sink's openTcp returns.
    sock->handle = 3;
    sock->gameMode = 1;
    std::vector<uint8_t> in(static_cast<size_t>(state.range(0)), 0x5A), out(in.size());
    using clk = std::chrono::steady_clock;
    double sockNs = 0, rawNs = 0;
    for (auto _ : state) {
        auto t0 = clk::now();
        sock->Append(in.data(), static_cast<int>(in.size()));
        sock->Flush();
        auto t1 = clk::now();
        // The pause comes after t1 is read, so its own cost falls outside both measured spans.
        state.PauseTiming();
        auto r0 = clk::now();
        rawEncipher(in, out);
        auto r1 = clk::now();
        benchmark::DoNotOptimize(out.data());
        state.ResumeTiming();
        sockNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(r1 - r0).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    // For example, 30,000 ns through the socket against 20,000 ns raw gives 1.5. The test avoids a
    // division by zero.
    state.counters["ratio_to_raw"] = rawNs > 0 ? sockNs / rawNs : 0;
    // The socket object is destroyed only when the function returns, after the sink is taken out,
    // so the made-up handle is withdrawn first.
    sock->handle = -1;
    nvplatform::setSocketsForTests(nullptr);
}
BENCHMARK(BM_EncipherThroughClientSock)->Arg(16384);
} // namespace

BENCHMARK_MAIN();

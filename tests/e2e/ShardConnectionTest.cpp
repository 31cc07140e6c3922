// The client's connection against the test shard on 127.0.0.1: seed and scrambled login, the
// relay to the game port, the enciphered game stream and the shard's Huffman-coded packets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "net/CClientSock.h"
#include "support/E2EFlow.h"
#include "support/NetTestSupport.h"
#include "tools/testshard/lib/TestShard.h"

using nvtest::NetRecord;
using Bytes = std::vector<uint8_t>;

namespace {
constexpr uint32_t kOwn = nvtest::kLoopbackOwnAddress;

class ShardConnection : public nvtest::ShardLoopbackTest {
protected:
    void SetUp() override {
        ShardLoopbackTest::SetUp();
        testshard::ShardOptions o = nvtest::AliceShardOptions();
        o.relayKey = 0x13579BDFu;
        ASSERT_NO_FATAL_FAILURE(StartShard(o));
        PacketDispatch::Register(0x8C, nvtest::RelayToGameLogin);
    }
    // Steps both sides until the client has seen a packet with this id (or a time limit).
    bool RunUntilSeen(uint8_t id, size_t count = 1) {
        return RunUntil([&] {
            size_t seen = 0;
            for (auto& p : NetRecord::packets) seen += p[0] == id;
            return seen >= count;
        });
    }
};
} // namespace

TEST_F(ShardConnection, LoginRelayAndGameStreamEndToEnd) {
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());

    // Account login, built as the login packet is: name, password, key.
    Bytes login = nvtest::AccountLoginPacket("alice", "secret", 0x07);
    ASSERT_EQ(login.size(), 62u);
    pClientSock->SendPacket(login.data());
    ASSERT_TRUE(RunUntilSeen(0xA8)); // the shard list

    testshard::ShardRecord r = shard->Record();
    ASSERT_EQ(r.loginSeeds.size(), 1u);
    EXPECT_EQ(r.loginSeeds[0], kOwn);
    EXPECT_EQ(r.loginStream, login); // unscrambled byte for byte
    const Bytes* list = nullptr;
    for (auto& p : NetRecord::packets)
        if (p[0] == 0xA8) list = &p;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list->data() + 8)), "Norvane Test Shard");

    // Choose the shard; the relay sends the client to the game port.
    uint8_t select[3] = {0xA0, 0x00, 0x00};
    pClientSock->SendPacket(select);
    ASSERT_TRUE(RunUntilSeen(0xA9)); // the character list, Huffman-coded by the shard
    ASSERT_NE(retiredLoginSock, nullptr);

    r = shard->Record();
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    ASSERT_EQ(r.gameSeeds.size(), 1u);
    EXPECT_EQ(r.gameSeeds[0], 0x13579BDFu);
    ASSERT_EQ(r.gamePackets.size(), 1u);
    EXPECT_EQ(r.gamePackets[0][0], 0x91);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.gamePackets[0].data() + 5)), "alice");
    const Bytes& chars = NetRecord::packets.back();
    ASSERT_EQ(chars[0], 0xA9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chars.data() + 4)), "Tester");

    // Past the first key change: 11000 pings are 22000 bytes under two keys.
    for (int i = 0; i < 11000; ++i) {
        uint8_t ping[2] = {0x73, static_cast<uint8_t>(i)};
        pClientSock->SendPacket(ping);
        if (pClientSock->SendCount() > 60000) pClientSock->FlushAll();
    }
    pClientSock->FlushAll();
    for (int i = 0; i < 500 && shard->Record().gamePackets.size() < 11001; ++i) shard->Step(2);
    r = shard->Record();
    ASSERT_EQ(r.gamePackets.size(), 11001u);
    EXPECT_EQ(r.gamePackets[11000], (Bytes{0x73, static_cast<uint8_t>(10999 & 0xFF)}));
    EXPECT_TRUE(r.problems.empty());

    // A group from the shard arrives whole and in order.
    shard->SendToGame({0x33, 0x01});
    shard->SendToGame({0x73, 0x11});
    shard->SendToGame({0x22, 0x01, 0x02});
    shard->SendToGame({0x33, 0x00});
    ASSERT_TRUE(RunUntilSeen(0x22));
    ASSERT_GE(NetRecord::packets.size(), 2u);
    EXPECT_EQ(NetRecord::packets[NetRecord::packets.size() - 2], (Bytes{0x73, 0x11}));
    EXPECT_EQ(NetRecord::packets.back(), (Bytes{0x22, 0x01, 0x02}));
}

// A group whose held packets take exactly the whole 64 KB buffer, the group's end, and two
// packets behind it: sixteen variable-length packets of 4096 bytes, each marked with its place.
Bytes FullBufferGroupAndMore() {
    Bytes b{0x33, 0x01};
    for (int i = 0; i < 16; ++i) {
        Bytes p(4096, static_cast<uint8_t>(0xC0 + i));
        p[0] = 0xAE;
        p[1] = 0x10; // 4096, most significant first
        p[2] = 0x00;
        p[3] = static_cast<uint8_t>(i);
        b.insert(b.end(), p.begin(), p.end());
    }
    for (uint8_t v : {0x33, 0x00, 0x73, 0x11, 0x22, 0x01, 0x02}) b.push_back(v);
    return b;
}

// What the client must have dispatched for that stream: the sixteen held packets in order (the
// group is released early, as it can hold nothing more), then what follows it.
void ExpectFullBufferGroupDispatched() {
    std::vector<Bytes> got;
    for (auto& p : NetRecord::packets)
        if (p[0] == 0xAE || p[0] == 0x33 || p[0] == 0x73 || p[0] == 0x22) got.push_back(p);
    ASSERT_EQ(got.size(), 19u);
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(got[i].size(), 4096u) << i;
        EXPECT_EQ(got[i][0], 0xAE);
        EXPECT_EQ(got[i][3], i);
        EXPECT_EQ(got[i][4095], 0xC0 + i);
    }
    EXPECT_EQ(got[16], (Bytes{0x33, 0x00})); // an end outside any group goes on as any packet
    EXPECT_EQ(got[17], (Bytes{0x73, 0x11}));
    EXPECT_EQ(got[18], (Bytes{0x22, 0x01, 0x02}));
}

TEST_F(ShardConnection, AGroupFillingTheWholeBufferIsReleasedAndTheLoginStreamGoesOn) {
    shard->Script().On(testshard::ShardConnection::Kind::Login, 0x80,
                       [](testshard::ShardConnection& c, const uint8_t*, size_t) { c.Send(FullBufferGroupAndMore()); });
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    Bytes login = nvtest::AccountLoginPacket("alice", "secret", 0x07);
    pClientSock->SendPacket(login.data());
    ASSERT_TRUE(RunUntilSeen(0x22)) << NetRecord::packets.size() << " packets dispatched, "
                                   << pClientSock->ReceiveCount() << " bytes waiting";
    ExpectFullBufferGroupDispatched();
    EXPECT_EQ(pClientSock->ReceiveCount(), 0);
    EXPECT_TRUE(pClientSock->IsOpen());
}

TEST_F(ShardConnection, AGroupFillingTheWholeBufferIsReleasedAndTheGameStreamGoesOn) {
    ASSERT_NO_FATAL_FAILURE(LogInToCharacterList());
    NetRecord::packets.clear();
    shard->SendToGame(FullBufferGroupAndMore());
    ASSERT_TRUE(RunUntilSeen(0x22)) << NetRecord::packets.size() << " packets dispatched, "
                                   << pClientSock->DecodedCount() << " decoded bytes waiting";
    ExpectFullBufferGroupDispatched();
    EXPECT_EQ(pClientSock->DecodedCount(), 0);
    EXPECT_TRUE(pClientSock->IsOpen());
}

TEST_F(ShardConnection, ShardClosingTheConnectionEndsInTheLossPath) {
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    for (int i = 0; i < 50 && shard->Record().loginSeeds.empty(); ++i) shard->Step(2);
    shard->DropClients();
    for (int i = 0; i < 200 && NetRecord::lossCalls == 0; ++i) {
        pClientSock->Poll();
        shard->Step(1);
    }
    EXPECT_EQ(pClientSock->handle, -1);
    EXPECT_GE(NetRecord::lossCalls, 1);
}

TEST_F(ShardConnection, WrongPasswordIsDenied) {
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    Bytes login = nvtest::AccountLoginPacket("alice", "wrong", 0);
    pClientSock->SendPacket(login.data());
    ASSERT_TRUE(RunUntilSeen(0x82));
    EXPECT_EQ(NetRecord::packets.back(), (Bytes{0x82, 0x00}));
}

TEST_F(ShardConnection, ConnectToAClosedPortFailsQuickly) {
    // A port that was just free: nothing listens there.
    int s = nvplatform::posixSockets().listenTcp(nvplatform::kLoopbackAddress, 0, 1);
    ASSERT_GE(s, 0);
    uint16_t port = nvplatform::posixSockets().localPort(s);
    nvplatform::posixSockets().close(s);
    CClientSock c;
    EXPECT_EQ(c.Connect(nvplatform::kLoopbackAddress, port), 0);
    EXPECT_EQ(c.handle, -1);
}

TEST_F(ShardConnection, ShardInItsOwnThreadAndItsLoginConfig) {
    ASSERT_TRUE(testshard::WriteLoginConfig(dir.string(), nvplatform::kLoopbackAddress, shard->LoginPort()));
    std::ifstream in(dir / "login.cfg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("LoginServer=127.0.0.1," + std::to_string(shard->LoginPort()) + "\n"), std::string::npos);

    shard->StartThread();
    ASSERT_NO_FATAL_FAILURE(ConnectToShard());
    Bytes login(62, 0);
    login[0] = 0x80;
    std::memcpy(login.data() + 1, "alice", 5);
    std::memcpy(login.data() + 31, "secret", 6);
    pClientSock->SendPacket(login.data());
    for (int i = 0; i < 500 && NetRecord::packets.empty(); ++i) {
        pClientSock->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    shard->StopThread();
    ASSERT_FALSE(NetRecord::packets.empty());
    EXPECT_EQ(NetRecord::packets[0][0], 0xA8);
}

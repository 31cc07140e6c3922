// The sending side of the game connection: connect and seed, the scrambler, the queue, and the
// game cipher's key changes inside a flush.
#include "net/CClientSock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "net/GameCipher.h"
#include "support/CipherReference.h"
#include "support/NetTestSupport.h"

using nvtest::NetRecord;
using Bytes = std::vector<uint8_t>;

namespace {
using CClientSockSend = nvtest::NetSockTest;

Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
    return b;
}

Bytes cfb(int record, const uint8_t* iv16, const Bytes& in) { return nvtest::ReferenceCfb64(record, iv16, in); }
} // namespace

TEST_F(CClientSockSend, ConnectSendsTheOwnAddressAsSeedAndKeepsIt) {
    fake.own = 0xC0A80A17u;
    sock = std::make_unique<CClientSock>(); // the own address is read at construction
    EXPECT_EQ(sock->ownAddress, 0xC0A80A17u);
    ASSERT_EQ(sock->Connect(0x7F000001u, 7775), 1);
    EXPECT_EQ(fake.lastAddress, 0x7F000001u);
    EXPECT_EQ(fake.lastPort, 7775);
    EXPECT_EQ(fake.sent, (Bytes{0xC0, 0xA8, 0x0A, 0x17}));
    EXPECT_EQ(connectionSeed, 0xC0A80A17u);
    EXPECT_EQ(sock->scramblerOn, 1);
    // A later connect (after a relay's key) sends the stored seed.
    connectionSeed = 0x01020304u;
    fake.sent.clear();
    ASSERT_EQ(sock->Connect(0x7F000001u, 7776), 1);
    EXPECT_EQ(fake.sent, (Bytes{1, 2, 3, 4}));
}

TEST_F(CClientSockSend, FailedConnectLeavesNoHandle) {
    fake.connectOk = false;
    EXPECT_EQ(sock->Connect(0x7F000001u, 1), 0);
    EXPECT_EQ(sock->handle, -1);
    EXPECT_EQ(fake.closed, 1);
    EXPECT_TRUE(fake.sent.empty());
}

TEST_F(CClientSockSend, LoginStreamIsScrambledFromTheSeedAcrossPackets) {
    // Constants from the Settings: all zero, so the keystream is the hand-worked 78 3C 9E.
    nvplatform::Settings::set(kSettingScramblerSeed, "0000 0000 0000 0000");
    nvplatform::Settings::set(kSettingScramblerStep, "00000000 00000000 00000000");
    ReloadProtocolConstants();
    connectionSeed = 0x12345678u;
    ASSERT_EQ(sock->Connect(0x7F000001u, 7775), 1);
    const uint8_t a[2] = {0x00, 0xFF}, b[1] = {0x0F};
    sock->Append(a, 2);
    sock->Append(b, 1);
    EXPECT_FALSE(sock->Flush());
    EXPECT_EQ(fake.sent, (Bytes{0x12, 0x34, 0x56, 0x78, 0x78, 0x3C ^ 0xFF, 0x9E ^ 0x0F}));
}

TEST_F(CClientSockSend, BypassedOrOffScramblerCopiesAsIs) {
    ASSERT_EQ(sock->Connect(0x7F000001u, 7775), 1);
    sock->scramblerBypass = 1;
    const uint8_t a[3] = {1, 2, 3};
    sock->Append(a, 3);
    EXPECT_EQ(Bytes(sock->SendQueue(), sock->SendQueue() + 3), (Bytes{1, 2, 3}));
}

TEST_F(CClientSockSend, RunThatDoesNotFitIsDroppedWhole) {
    Bytes big(65000, 1), more(537, 2);
    sock->Append(big.data(), static_cast<int>(big.size()));
    sock->Append(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(sock->SendCount(), 65000);
    sock->Append(more.data(), 536);
    EXPECT_EQ(sock->SendCount(), 65536);
}

TEST_F(CClientSockSend, SendPacketTurnsTheVariableLengthToNetworkOrder) {
    uint8_t p[5] = {0xA8, 0, 0, 0x11, 0x22};
    uint16_t host = 5;
    std::memcpy(p + 1, &host, 2);
    sock->SendPacket(p);
    EXPECT_EQ(Bytes(sock->SendQueue(), sock->SendQueue() + sock->SendCount()), (Bytes{0xA8, 0x00, 0x05, 0x11, 0x22}));
    uint8_t bad[3] = {0xD0, 1, 2}; // no table record: dropped with a report
    sock->SendPacket(bad);
    EXPECT_EQ(sock->SendCount(), 5);
    bool reported = false;
    for (const std::string& t : problems) reported |= t.find("CClientSock::SendPacket") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(CClientSockSend, FlushChangesKeyAtEachMark) {
    // 30000 bytes with the count at 20000: 1036 under record 1, 21036 under 4, 7928 under 7.
    const ProtocolConstants& pc = GetProtocolConstants();
    sock->handle = 9;
    sock->gameMode = 1;
    sock->cipherCount = 20000;
    Bytes in = pattern(30000);
    sock->Append(in.data(), 30000);
    EXPECT_FALSE(sock->Flush());
    ASSERT_EQ(fake.sent.size(), 30000u);
    Bytes e1 = cfb(1, pc.firstFeedback[1], Bytes(in.begin(), in.begin() + 1036));
    Bytes e2 = cfb(4, pc.nextFeedback[4], Bytes(in.begin() + 1036, in.begin() + 22072));
    Bytes e3 = cfb(7, pc.nextFeedback[7], Bytes(in.begin() + 22072, in.end()));
    EXPECT_TRUE(std::equal(e1.begin(), e1.end(), fake.sent.begin()));
    EXPECT_TRUE(std::equal(e2.begin(), e2.end(), fake.sent.begin() + 1036));
    EXPECT_TRUE(std::equal(e3.begin(), e3.end(), fake.sent.begin() + 22072));
    EXPECT_EQ(sock->cipherCount, 7928u);
    EXPECT_EQ(sock->cipher->keyIndex, 7);
    sock->handle = -1;
}

TEST_F(CClientSockSend, PartialSendKeepsTheRestEncipheredAndEnciphersEachByteOnce) {
    const ProtocolConstants& pc = GetProtocolConstants();
    sock->handle = 9;
    sock->gameMode = 1;
    Bytes in = pattern(1500);
    sock->Append(in.data(), 1000);
    fake.sendLimit = 100;
    EXPECT_TRUE(sock->Flush());
    EXPECT_EQ(fake.sent.size(), 100u);
    EXPECT_EQ(sock->SendCount(), 900);
    sock->Append(in.data() + 1000, 500);
    fake.sendLimit = -1;
    EXPECT_FALSE(sock->Flush());
    EXPECT_EQ(fake.sent, cfb(1, pc.firstFeedback[1], in));
    EXPECT_EQ(sock->cipherCount, 1500u);
    sock->handle = -1;
}

TEST_F(CClientSockSend, SendErrorClosesAndTakesTheLossPath) {
    sock->handle = 9;
    const uint8_t a[2] = {0x73, 0};
    sock->Append(a, 2);
    fake.sendFails = true;
    EXPECT_FALSE(sock->Flush());
    EXPECT_EQ(sock->handle, -1);
    EXPECT_EQ(NetRecord::lossCalls, 1);
}

TEST_F(CClientSockSend, FlushAllGivesUpOnASocketThatTakesNothing) {
    sock->handle = 9;
    const uint8_t a[2] = {0x73, 0};
    sock->Append(a, 2);
    fake.sendLimit = 0;
    sock->FlushAll(); // returns instead of spinning
    EXPECT_EQ(sock->SendCount(), 2);
    fake.sendLimit = -1;
    sock->FlushAll();
    EXPECT_EQ(sock->SendCount(), 0);
    sock->handle = -1;
}

TEST_F(CClientSockSend, RelayToAnotherAddressKeepsTheOldConnectionAndSendsTheKey) {
    pClientSock = sock.release();
    pClientSock->handle = 3;
    CClientSock* login = pClientSock;
    ASSERT_TRUE(ConnectToRelay(0x7F000001u, 7776, 0xCAFEF00Du));
    EXPECT_EQ(retiredLoginSock, login);
    EXPECT_EQ(login->handle, -1);
    ASSERT_NE(pClientSock, login);
    EXPECT_EQ(connectionSeed, 0xCAFEF00Du);
    EXPECT_EQ(fake.sent, (Bytes{0xCA, 0xFE, 0xF0, 0x0D}));
    // Then the game login goes out enciphered from record 1.
    uint8_t p[65] = {0x91};
    pClientSock->EnterGameMode(p);
    pClientSock->Flush();
    const ProtocolConstants& pc = GetProtocolConstants();
    Bytes plain(p, p + 65);
    EXPECT_EQ(Bytes(fake.sent.begin() + 4, fake.sent.end()), cfb(1, pc.firstFeedback[1], plain));
}

TEST_F(CClientSockSend, RelayToTheOwnAddressStaysAndFailedRelayLeavesAFreshConnection) {
    pClientSock = sock.release();
    pClientSock->handle = 3;
    CClientSock* login = pClientSock;
    EXPECT_TRUE(ConnectToRelay(fake.own, 7776, 5));
    EXPECT_EQ(pClientSock, login);
    EXPECT_EQ(retiredLoginSock, nullptr);

    fake.connectOk = false;
    EXPECT_FALSE(ConnectToRelay(0x7F000001u, 7776, 6));
    EXPECT_EQ(fake.connects, 3);
    EXPECT_EQ(retiredLoginSock, login);
    ASSERT_NE(pClientSock, nullptr);
    EXPECT_NE(pClientSock, login);
    EXPECT_EQ(pClientSock->handle, -1);
}

namespace {
int relayCalls = 0;
void relayThenGameLogin(uint8_t* p, int length) {
    ++relayCalls;
    NetRecord::Record(p, length);
    uint32_t addr = uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
    uint16_t port = static_cast<uint16_t>(p[5] << 8 | p[6]);
    uint32_t key = uint32_t(p[7]) << 24 | uint32_t(p[8]) << 16 | uint32_t(p[9]) << 8 | p[10];
    if (!ConnectToRelay(addr, port, key)) return;
    uint8_t login[65] = {0x91};
    pClientSock->EnterGameMode(login);
}
} // namespace

TEST_F(CClientSockSend, RelayEndsTheCuttingOfTheConnectionItRetires) {
    // Two relays (and a ping) in one receive from the login server: the first moves the client
    // on; the rest of that stream is not cut, so the retired connection, whose cut loop is
    // still running, is never deleted by a second relay.
    relayCalls = 0;
    PacketDispatch::Register(0x8C, relayThenGameLogin);
    pClientSock = sock.release();
    pClientSock->handle = 3;
    CClientSock* login = pClientSock;
    const std::vector<uint8_t> stream = {0x8C, 127, 0, 0, 1, 0x1E, 0x61, 0, 0, 0, 7,
                                         0x8C, 127, 0, 0, 1, 0x1E, 0x62, 0, 0, 0, 8,
                                         0x73, 0x01};
    login->ReceiveForTests(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(relayCalls, 1);
    EXPECT_EQ(NetRecord::packets.size(), 1u);
    EXPECT_EQ(retiredLoginSock, login);
    ASSERT_NE(pClientSock, login);
    EXPECT_EQ(connectionSeed, 7u);
    EXPECT_EQ(pClientSock->gameMode, 1);
    // Later bytes on the retired connection are not cut either.
    login->ReceiveForTests(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(relayCalls, 1);
}

TEST_F(CClientSockSend, LossReachedFromAHandlerDoesNotReplaceTheConnectionItCuts) {
    // A handler that flushes a connection that has gone down reaches the loss path while the
    // cut loop still reads this connection's buffer: the replacement waits for the next poll.
    PacketDispatch::Register(0x73, [](uint8_t*, int) { pClientSock->Flush(); });
    pClientSock = sock.release();
    const uint8_t ping[2] = {0x73, 0x01};
    pClientSock->ReceiveForTests(ping, 2);
    EXPECT_EQ(NetRecord::lossCalls, 1);
    EXPECT_EQ(NetRecord::reconnects, 0);
    pClientSock->Poll();
    EXPECT_EQ(NetRecord::reconnects, 1);
}

// The receive side of the game connection: cutting, groups, game-mode decoding, bad input and
// the loss path.
#include "net/CClientSock.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "net/Huffman.h"
#include "support/NetTestSupport.h"

using nvtest::NetRecord;
using Bytes = std::vector<uint8_t>;

namespace {
// Fixture for the receive tests: bytes go into sock through Feed, and the packets it cuts from
// them are read back from NetRecord::packets in dispatch order. The polling tests use the scripted
// socket fake instead, so that errors and closes can be queued.
class CClientSockRecv : public nvtest::NetSockTest {
protected:
    // Each call stands for one receive, so where a test splits its bytes between calls is where
    // the stream breaks.
    void Feed(const Bytes& b) { sock->ReceiveForTests(b.data(), static_cast<int>(b.size())); }
    // A variable packet of the given total length, its payload counting up.
    static Bytes Variable(uint8_t id, int length) {
        // The length counts the three header bytes and goes in high byte first, so 0x0106 becomes
        // 01 06 for 262 bytes in all. It must be at least 3, or the header writes run past the
        // vector. Payload values wrap after 255.
        Bytes b(static_cast<size_t>(length));
        b[0] = id;
        b[1] = static_cast<uint8_t>(length >> 8);
        b[2] = static_cast<uint8_t>(length);
        for (int i = 3; i < length; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return b;
    }
};

// Joins packets into one block so that a single Feed delivers them in the same receive.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST_F(CClientSockRecv, FixedPacketSplitAcrossReceivesIsDispatchedOnce) {
    // 0x22 is three bytes long.
    Feed({0x22, 0x05});
    EXPECT_TRUE(NetRecord::packets.empty());
    // The 0x06 completes the first packet, and the 0x22 behind it is already the id of the next.
    // That leftover byte has to stay in the buffer until 07 08 arrive.
    Feed({0x06, 0x22});
    ASSERT_EQ(NetRecord::packets.size(), 1u);
    EXPECT_EQ(NetRecord::packets[0], (Bytes{0x22, 0x05, 0x06}));
    Feed({0x07, 0x08});
    ASSERT_EQ(NetRecord::packets.size(), 2u);
    EXPECT_EQ(NetRecord::packets[1], (Bytes{0x22, 0x07, 0x08}));
    EXPECT_EQ(sock->ReceiveCount(), 0);
}

TEST_F(CClientSockRecv, SplitVariableLengthIsReadWhenCompleteAndHandedOverInHostOrder) {
    Bytes p = Variable(0xA8, 0x0106); // 262 bytes
    // Only the high length byte is here, so the size is still unknown and nothing may be cut.
    Feed({p[0], p[1]});
    EXPECT_TRUE(NetRecord::packets.empty());
    Feed(Bytes(p.begin() + 2, p.begin() + 100));
    EXPECT_TRUE(NetRecord::packets.empty());
    // Until it is complete the length bytes stay as they came.
    EXPECT_EQ(sock->receiveBuffer[1], 0x01);
    EXPECT_EQ(sock->receiveBuffer[2], 0x06);
    Feed(Bytes(p.begin() + 100, p.end()));
    ASSERT_EQ(NetRecord::packets.size(), 1u);
    const Bytes& got = NetRecord::packets[0];
    ASSERT_EQ(got.size(), 262u);
    uint16_t host;
    // The length field starts at an odd offset, so it is copied out rather than read through a
    // uint16_t pointer. Handlers get it in host order, which is why the payload comparison below
    // starts at byte 3.
    std::memcpy(&host, got.data() + 1, 2);
    EXPECT_EQ(host, 262);
    EXPECT_TRUE(std::equal(got.begin() + 3, got.end(), p.begin() + 3));
}

TEST_F(CClientSockRecv, ManyPacketsInOneReceiveComeOutInOrder) {
    Bytes stream;
    for (int i = 0; i < 1000; ++i) stream.insert(stream.end(), {0x73, static_cast<uint8_t>(i)});
    stream.push_back(0x16); // a complete one-byte packet at the end goes out at once
    Feed(stream);
    ASSERT_EQ(NetRecord::packets.size(), 1001u);
    // The second byte carries the index modulo 256, so a lost, repeated or swapped packet shows up
    // as a mismatch.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(NetRecord::packets[static_cast<size_t>(i)][1], static_cast<uint8_t>(i));
    EXPECT_EQ(NetRecord::packets.back(), Bytes{0x16});
}

TEST_F(CClientSockRecv, GroupHoldsItsPacketsUntilTheClosingPacket) {
    // 33 01 opens the group, 22 01 02 is complete but held, and the last 0x73 is only the first
    // half of a two-byte packet that the next receive finishes.
    Feed({0x33, 0x01, 0x22, 0x01, 0x02, 0x73});
    Feed({0x09});
    Feed({0x33, 0x01}); // a second start inside the group is dropped
    Feed({0x22, 0x03});
    EXPECT_TRUE(NetRecord::packets.empty());
    // 0x04 completes the held 22 03 04. The 0x33 alone does not yet say whether it opens or closes
    // a group, so nothing is released.
    Feed({0x04, 0x33});
    EXPECT_TRUE(NetRecord::packets.empty());
    Feed({0x00, 0x73, 0x0A});
    ASSERT_EQ(NetRecord::packets.size(), 4u);
    EXPECT_EQ(NetRecord::packets[0], (Bytes{0x22, 0x01, 0x02}));
    EXPECT_EQ(NetRecord::packets[1], (Bytes{0x73, 0x09}));
    EXPECT_EQ(NetRecord::packets[2], (Bytes{0x22, 0x03, 0x04}));
    EXPECT_EQ(NetRecord::packets[3], (Bytes{0x73, 0x0A})); // after the group: at once
    EXPECT_EQ(sock->grouping, 0u);
    EXPECT_EQ(sock->heldBytes, 0u);
    EXPECT_EQ(sock->ReceiveCount(), 0);
}

TEST_F(CClientSockRecv, GroupThatWouldOverflowTheBufferIsReleasedEarly) {
    Bytes a = Variable(0xA8, 30000), b = Variable(0xA9, 30000), c = Variable(0xA5, 10000);
    // No closing packet is ever sent. The first two packets hold 60000 bytes, and 10000 more would
    // pass the 65536 of the buffer, so the held packets must go out to make room. The final 73 01
    // coming out as well shows that the group has ended.
    Feed(cat({{0x33, 0x01}, a, b, c, {0x73, 0x01}}));
    ASSERT_EQ(NetRecord::packets.size(), 4u);
    EXPECT_EQ(NetRecord::packets[0].size(), 30000u);
    EXPECT_EQ(NetRecord::packets[0][0], 0xA8);
    EXPECT_EQ(NetRecord::packets[1][0], 0xA9);
    EXPECT_EQ(NetRecord::packets[2][0], 0xA5);
    EXPECT_EQ(NetRecord::packets[2].size(), 10000u);
    EXPECT_TRUE(std::equal(NetRecord::packets[2].begin() + 3, NetRecord::packets[2].end(), c.begin() + 3));
    EXPECT_EQ(NetRecord::packets[3], (Bytes{0x73, 0x01}));
}

TEST_F(CClientSockRecv, GroupThatLeavesNoRoomForTheNextLengthIsReleased) {
    // 65534 held bytes fill the buffer but for two: a variable packet's id and the first byte
    // of its length. Its length can never be read there, so the group ends and the packet
    // moves to the front (in both modes).
    Bytes a = Variable(0xA8, 30000), b = Variable(0xA9, 30000), c = Variable(0xA5, 5534);
    // A five-byte packet: id, length 00 05 and two payload bytes. Behind the 30000 + 30000 + 5534
    // = 65534 held bytes, only its A9 00 fits.
    const Bytes last{0xA9, 0x00, 0x05, 0x0E, 0x0F};
    const Bytes stream = cat({{0x33, 0x01}, a, b, c, last});
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        NetRecord::packets.clear();
        // A new socket for each mode keeps buffer, group and decoder state of the first pass out
        // of the second.
        sock = std::make_unique<CClientSock>();
        sock->gameMode = mode;
        if (mode) {
            for (size_t at = 0; at < stream.size(); at += 4096) {
                // HuffmanEncode appends to its output, so every 4096-byte piece needs an empty
                // vector or earlier pieces would be fed again.
                Bytes enc;
                HuffmanEncode(stream.data() + at, std::min<size_t>(4096, stream.size() - at), enc);
                Feed(enc);
            }
        } else {
            // The cut falls after A9 00, exactly where the buffer is full; the low length byte
            // comes with the second call.
            Feed(Bytes(stream.begin(), stream.end() - 3));
            Feed(Bytes(stream.end() - 3, stream.end()));
        }
        ASSERT_EQ(NetRecord::packets.size(), 4u);
        EXPECT_EQ(NetRecord::packets[0].size(), 30000u);
        EXPECT_EQ(NetRecord::packets[1].size(), 30000u);
        EXPECT_EQ(NetRecord::packets[2].size(), 5534u);
        // The last payload byte arriving intact shows that the packet survived its move to the
        // front of the buffer.
        EXPECT_EQ(NetRecord::packets[3][4], 0x0F);
        EXPECT_EQ(sock->grouping, 0u);
    }
}

TEST_F(CClientSockRecv, GameModeDecodesThenCuts) {
    sock->gameMode = 1;
    Bytes enc;
    const Bytes p1{0x73, 0x42}, p2{0x22, 0x00, 0xFF};
    HuffmanEncode(p1.data(), p1.size(), enc);
    // Both packets are appended to the same encoded stream, so the decoder has to find the
    // boundary between them from the decoded bytes alone.
    HuffmanEncode(p2.data(), p2.size(), enc);
    // Byte by byte: codes split across receives are finished by the next byte.
    for (uint8_t b : enc) Feed({b});
    ASSERT_EQ(NetRecord::packets.size(), 2u);
    EXPECT_EQ(NetRecord::packets[0], p1);
    EXPECT_EQ(NetRecord::packets[1], p2);
}

// The mode has to be looked at again after each dispatched packet, not once per receive: the relay
// packet is plain, while the bytes behind it in the same block are encoded. Cutting those as plain
// data would give garbage ids.
TEST_F(CClientSockRecv, RelayOnTheSameConnectionSwitchesTheRestOfTheReceiveToDecoding) {
    PacketDispatch::Register(0x8C, [](uint8_t* p, int n) {
        NetRecord::Record(p, n);
        pClientSock->gameMode = 1; // as the relay handler does when it stays on this connection
    });
    // The handler reaches the connection through the global. sock keeps ownership, so the pointer
    // is only lent and is cleared again before sock can free the object.
    pClientSock = sock.get();
    Bytes relay{0x8C, 127, 0, 0, 1, 0x1E, 0x61, 1, 2, 3, 4};
    Bytes enc;
    const Bytes after{0xA9, 0x00, 0x04, 0x07};
    HuffmanEncode(after.data(), after.size(), enc);
    Feed(cat({relay, enc}));
    pClientSock = nullptr;
    ASSERT_EQ(NetRecord::packets.size(), 2u);
    EXPECT_EQ(NetRecord::packets[0], relay);
    EXPECT_EQ(NetRecord::packets[1][0], 0xA9);
    EXPECT_EQ(NetRecord::packets[1][3], 0x07);
}

TEST_F(CClientSockRecv, BadInputEndsTheStreamWithAReport) {
    struct Row {
        const char* what;
        Bytes bytes;
    };
    // Each row has a good packet, one bad header and another good packet, 73 02, that must not
    // come out. Three is the smallest legal variable length because the header counts itself, so 2
    // and 0 are both refused.
    const Row rows[] = {
        {"id above 0xC2", {0x73, 0x01, 0xC3, 0x00, 0x00, 0x73, 0x02}},
        {"variable length below 3", {0x73, 0x01, 0xA8, 0x00, 0x02, 0x73, 0x02}},
        {"variable length 0", {0x73, 0x01, 0x1A, 0x00, 0x00, 0x73, 0x02}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NetRecord::packets.clear();
        problems.clear();
        sock = std::make_unique<CClientSock>();
        sock->handle = 5; // as if connected
        Feed(r.bytes);
        ASSERT_EQ(NetRecord::packets.size(), 1u); // the good packet before it, nothing after
        EXPECT_EQ(sock->handle, -1);
        EXPECT_EQ(sock->ReceiveCount(), 0);
        bool reported = false;
        for (const std::string& t : problems) reported |= t.find("CClientSock::ProcessReceived") != std::string::npos;
        EXPECT_TRUE(reported);
        // The next poll takes the loss path.
        sock->Poll();
        EXPECT_EQ(NetRecord::lossCalls, 1);
        // The counter is static and outlives the socket made for each row, so it goes back to zero
        // for the next one.
        NetRecord::lossCalls = 0;
    }
}

TEST_F(CClientSockRecv, EveryHandlerGetsItsPacketLength) {
    // Static because the handlers are lambdas without captures and can reach only variables with
    // static storage. It is emptied first in case the test runs more than once in a process.
    static std::vector<int> lengths;
    lengths.clear();
    PacketDispatch::Register(0x11, [](uint8_t*, int n) { lengths.push_back(n); });
    PacketDispatch::Register(0x1B, [](uint8_t*, int n) { lengths.push_back(n); });
    Bytes b = cat({Variable(0x11, 3), Variable(0x11, 90), Bytes(37, 0)});
    // The two variable packets take 3 + 90 = 93 bytes, so index 93 is the first byte of the
    // 37-byte block and becomes its id. The 3-byte packet has an empty payload, the smallest case
    // allowed.
    b[93] = 0x1B;
    Feed(b);
    EXPECT_EQ(lengths, (std::vector<int>{3, 90, 37}));
}

// ---- polling and the loss path ----

TEST_F(CClientSockRecv, PeerCloseDeliversWhatCameFirstThenTakesTheLossPath) {
    sock->handle = 7;
    fake.Queue({0x73, 0x01, 0x22, 0x01, 0x02});
    // The close is queued behind the data, so the first poll delivers both packets and leaves the
    // handle open.
    fake.QueueCode(nvplatform::kSocketClosed);
    sock->Poll();
    EXPECT_EQ(NetRecord::packets.size(), 2u);
    EXPECT_EQ(sock->handle, 7);
    // The close is seen by the next receive; it does not read as an empty receive forever.
    sock->Poll();
    EXPECT_EQ(sock->handle, -1);
    EXPECT_EQ(NetRecord::lossCalls, 1);
    // With the handle already -1, a poll goes to the loss path without any receive, hence the
    // second count.
    sock->Poll();
    EXPECT_EQ(NetRecord::lossCalls, 2);
}

TEST_F(CClientSockRecv, ReceiveErrorAndExceptionCloseAndTakeTheLossPath) {
    sock->handle = 7;
    fake.QueueCode(nvplatform::kSocketError);
    sock->Poll();
    EXPECT_EQ(sock->handle, -1);
    EXPECT_EQ(NetRecord::lossCalls, 1);

    // The first half left the handle at -1, so a new one is set to let the exception condition be
    // tested on an open connection.
    sock->handle = 8;
    fake.exception = true;
    sock->Poll();
    EXPECT_EQ(sock->handle, -1);
    EXPECT_EQ(NetRecord::lossCalls, 2);
}

TEST_F(CClientSockRecv, FailedSelectDoesNothing) {
    sock->handle = 7;
    fake.selectFails = true;
    // Data is waiting, so the empty packet list shows that a failed select stops the poll before
    // it receives, without counting as a loss.
    fake.Queue({0x73, 0x01});
    sock->Poll();
    EXPECT_EQ(sock->handle, 7);
    EXPECT_TRUE(NetRecord::packets.empty());
    EXPECT_EQ(NetRecord::lossCalls, 0);
    sock->handle = -1;
}

TEST_F(CClientSockRecv, LossPathWithoutReconnectOnLossDoesNothingAtAll) {
    NetRecord::reconnectOnLoss = 0;
    // Thirty polls cover calls 1, 14 and 27, where a reconnect would otherwise be due.
    for (int i = 0; i < 30; ++i) sock->Poll(); // handle -1
    EXPECT_EQ(NetRecord::lossCalls + NetRecord::reconnects + NetRecord::draws + NetRecord::sleeps, 0);
}

TEST_F(CClientSockRecv, LossPathRetriesAtTheFirstCallAndEveryThirteenth) {
    for (int i = 0; i < 27; ++i) sock->Poll();
    EXPECT_EQ(NetRecord::reconnects, 3); // calls 1, 14 and 27
    EXPECT_EQ(NetRecord::draws, 27);
    EXPECT_EQ(NetRecord::sleeps, 27);
    // In the world no reconnect is tried.
    NetRecord::inGame = 1;
    // Any 27 calls in a row include at least two retry turns, so an unchanged count means the
    // in-game state held them back.
    for (int i = 0; i < 27; ++i) sock->Poll();
    EXPECT_EQ(NetRecord::reconnects, 3);
}

TEST_F(CClientSockRecv, SuspendedDrawingSkipsTheLossPath) {
    suspendDrawing = 1;
    sock->Poll();
    // The flag is global and would carry over into later tests if left set.
    suspendDrawing = 0;
    EXPECT_EQ(NetRecord::lossCalls, 0);
}

// The test shard's reading of the login packets agrees with what the builders send.
#include "tools/testshard/lib/LoginPackets.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/HardwareProfile.h"
#include "net/PacketManager.h"

namespace {

using namespace testshard;

TEST(LoginPackets, ShardReadsEveryLoginPacket) {
    // One buffer serves every packet below, so each block has to finish decoding before the next
    // builder overwrites it.
    uint8_t p[PacketBuffer::kMaxPacket];

    PacketManager::BuildAccountLogin(p, "alice", "s3cret", 42);
    // A length of 62 means the whole packet is there. With one byte fewer the answer is 0, which
    // asks for more data rather than reporting an error.
    ASSERT_EQ(LoginPacketLength(p, 62), 62);
    EXPECT_EQ(LoginPacketLength(p, 61), 0);
    auto a = DecodeAccountLogin(p, 62);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->account, "alice");
    EXPECT_EQ(a->password, "s3cret");
    EXPECT_EQ(a->loginKey, 42);

    // 513 is 0x0201, so its two bytes differ and a swapped read would give 258 instead.
    PacketManager::BuildSelectServer(p, 513);
    auto s = DecodeSelectServer(p, 3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, 513);

    // The first video card text stays unset while the second is filled, so a decoder that mixes up
    // the two fields fails. 65535 is the largest value the 16-bit partition field can carry.
    HWProfile hw;
    hw.processorType = 4;
    hw.processorClock = 700;
    hw.nProcessors = 8;
    std::strcpy(hw.szVideoCardDescrip2, "Second");
    hw.totalRAMInMB = 2048;
    hw.largestPartitionInMB = 65535;
    hw.timeZoneBias = 300;
    PacketManager::BuildHardwareProfile(p, hw);
    auto h = DecodeHardwareProfile(p, 149);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->processorType, 4);
    EXPECT_EQ(h->processorClock, 700);
    EXPECT_EQ(h->nProcessors, 8);
    EXPECT_EQ(h->videoCard1, "");
    EXPECT_EQ(h->videoCard2, "Second");
    EXPECT_EQ(h->totalRAMInMB, 2048);
    EXPECT_EQ(h->largestPartitionInMB, 65535);
    EXPECT_EQ(h->timeZoneBias, 300);

    PacketManager::BuildGameServerLogin(p, 0xCAFEF00D, "alice", "s3cret");
    auto g = DecodeGameServerLogin(p, 65);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->key, 0xCAFEF00Du);
    EXPECT_EQ(g->account, "alice");
    EXPECT_EQ(g->password, "s3cret");

    // Slot 4 and the address travel as neighbouring 32-bit values. Their different contents reveal
    // an exchanged order.
    PacketManager::BuildLoginCharacter(p, "Bob", 4, "deu", 0x7F000001);
    auto l = DecodeLoginCharacter(p, 73);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->marker, kPacketMarker);
    EXPECT_EQ(l->name, "Bob");
    EXPECT_EQ(l->language, "deu");
    EXPECT_EQ(l->slot, 4u);
    EXPECT_EQ(l->clientAddress, 0x7F000001u);

    CharacterCreation cc;
    cc.female = 1;
    // Setting just one element of each array, never the first, checks that the decoder keeps the
    // index as well as the value.
    cc.stats[2] = 45;
    cc.skillValues[1] = 35;
    cc.hairHue = 0x0456;
    cc.facialHairStyle = 0x2041;  // not sent for a female character
    cc.cityIndex = 2;
    cc.garmentHues[1] = 0x0321;
    PacketManager::BuildCreateCharacter(p, cc, "Eve", "pw", 1, "enu", 0x0A000002);
    auto c = DecodeCreateCharacter(p, 104);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "Eve");
    EXPECT_EQ(c->female, 1);
    EXPECT_EQ(c->stats[2], 45);
    EXPECT_EQ(c->skillValues[1], 35);
    EXPECT_EQ(c->hairHue, 0x0456);
    EXPECT_EQ(c->facialHairStyle, 0);
    EXPECT_EQ(c->cityIndex, 2);
    EXPECT_EQ(c->slot, 1u);
    EXPECT_EQ(c->clientAddress, 0x0A000002u);
    EXPECT_EQ(c->garmentHues[1], 0x0321);

    PacketManager::BuildDeleteCharacter(p, "charpw", 3, 0x0A000002);
    auto d = DecodeDeleteCharacter(p, 39);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->password, "charpw");
    EXPECT_EQ(d->slot, 3u);

    PacketManager::BuildDisconnectNotice(p);
    auto x = DecodeDisconnectNotice(p, 5);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->value, 0xFFFFFFFFu);
}

TEST(LoginPackets, WrongIdOrLengthIsRefused) {
    uint8_t p[PacketBuffer::kMaxPacket];
    // This one valid 62-byte account login is used for the refusals that follow: one byte short,
    // read as another packet type, and a null pointer with a plausible length.
    PacketManager::BuildAccountLogin(p, "a", "b", 0);
    EXPECT_FALSE(DecodeAccountLogin(p, 61));
    EXPECT_FALSE(DecodeGameServerLogin(p, 62));
    EXPECT_FALSE(DecodeAccountLogin(nullptr, 62));
    // 0x02 is a walk request and not a login packet, so the result is -1. An empty input gives 0,
    // because the id itself has not arrived yet.
    const uint8_t other[1] = {0x02};
    EXPECT_EQ(LoginPacketLength(other, 1), -1);
    EXPECT_EQ(LoginPacketLength(p, 0), 0);
}

}  // namespace

/*
 * Exercises building packets in plain byte buffers and reading them back. Begin writes the id, the
 * Put calls append big-endian values and return the new write position, and the Get calls take
 * offsets counted from the payload. A variable packet keeps its length in its own bytes 1 and 2,
 * in host order until FinishForWire turns it. Fixed packets share one static write position
 * instead, so two of them cannot be filled in alternation. PacketReader reads with bounds checks
 * and stays failed after the first overrun.
 */
#include "net/PacketBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "net/PacketManager.h"

namespace {

// Copies the two length bytes because p + 1 need not be aligned for a direct 16-bit read. The
// result is in host order, so it is meaningful only before FinishForWire.
uint16_t HostLength(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p + 1, 2);
    return v;
}

TEST(PacketBuffer, BeginOnVariableIdGivesThreeBytePacket) {
    uint8_t p[16];
    // The filler makes sure the length seen below was written by Begin and was not there already.
    std::memset(p, 0xEE, sizeof p);
    PacketBuffer::Begin(p, 0x03);
    EXPECT_EQ(p[0], 0x03);
    EXPECT_EQ(HostLength(p), 3);  // host order until queued
    EXPECT_EQ(PacketBuffer::GetLength(p), 3);
    EXPECT_EQ(PacketBuffer::WireLength(p), 3);
    PacketBuffer::FinishForWire(p);
    EXPECT_EQ(p[1], 0x00);
    EXPECT_EQ(p[2], 0x03);
}

TEST(PacketBuffer, PutsAreBigEndianAndAdvance) {
    uint8_t p[32] = {};
    PacketBuffer::Begin(p, 0x12);  // variable
    // The position starts at 3 for the id and length, then grows by 1, 2, 4 and 3 to reach 13.
    EXPECT_EQ(PacketBuffer::PutByte(p, 0xAB), 4);
    EXPECT_EQ(PacketBuffer::PutInt16(p, 0x1234), 6);
    EXPECT_EQ(PacketBuffer::PutInt32(p, 0xA1B2C3D4), 10);
    const uint8_t raw[3] = {7, 8, 9};
    EXPECT_EQ(PacketBuffer::PutBytes(p, raw, 3), 13);
    const uint8_t want[] = {0xAB, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 7, 8, 9};
    EXPECT_EQ(0, std::memcmp(p + 3, want, sizeof want));
    EXPECT_EQ(PacketBuffer::GetLength(p), 13);

    int off = 0;
    uint8_t b;
    uint16_t w;
    uint32_t d;
    const uint8_t* bytes;
    off = PacketBuffer::GetByte(p, off, b);
    off = PacketBuffer::GetInt16(p, off, w);
    off = PacketBuffer::GetInt32(p, off, d);
    // Offset 7 in the payload is byte 10 of the packet. GetBytes hands out a pointer into the
    // packet itself, so it is valid only as long as the buffer.
    off = PacketBuffer::GetBytes(p, off, bytes, 3);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0xA1B2C3D4u);
    EXPECT_EQ(bytes, p + 10);
    EXPECT_EQ(off, 10);
}

TEST(PacketBuffer, FixedPacketsUseTheSharedPosition) {
    uint8_t a[8] = {}, b[8] = {};
    PacketBuffer::Begin(a, 0x02);  // fixed, 7 bytes
    EXPECT_EQ(PacketBuffer::fixedWritePos, 1);
    PacketBuffer::PutInt32(a, 1);
    // For a fixed packet this is the write progress, 1 + 4 = 5, not the 7 bytes it will be sent
    // with.
    EXPECT_EQ(PacketBuffer::GetLength(a), 5);
    // a second fixed Begin resets the one shared position
    PacketBuffer::Begin(b, 0x73);
    EXPECT_EQ(PacketBuffer::fixedWritePos, 1);
    EXPECT_EQ(PacketBuffer::GetLength(a), 1);
    // ...but the length each is queued with stays its own
    EXPECT_EQ(PacketBuffer::WireLength(a), 7);
    EXPECT_EQ(PacketBuffer::WireLength(b), 2);
    // On a fixed packet SetLength moves the shared position and leaves the length given by the id
    // alone.
    PacketBuffer::SetLength(b, 2);
    EXPECT_EQ(PacketBuffer::fixedWritePos, 2);
}

TEST(PacketBuffer, VariablePacketsCanBeBuiltSideBySide) {
    uint8_t a[16] = {}, b[16] = {};
    PacketBuffer::Begin(a, 0x98);
    PacketBuffer::Begin(b, 0x12);
    // Each position lives in its own buffer, so the alternating writes give 3 + 4 = 7 and 3 + 1 =
    // 4.
    PacketBuffer::PutInt32(a, 5);
    PacketBuffer::PutByte(b, 1);
    EXPECT_EQ(PacketBuffer::GetLength(a), 7);
    EXPECT_EQ(PacketBuffer::GetLength(b), 4);
}

TEST(PacketBuffer, PayloadOffsetFollowsTheId) {
    uint8_t fixedP[4] = {0x06, 0x11, 0x22, 0x33};
    uint8_t varP[5] = {0x03, 0x00, 0x05, 0x44, 0x55};
    uint8_t v;
    EXPECT_EQ(PacketBuffer::PayloadOffset(fixedP), 1);
    EXPECT_EQ(PacketBuffer::PayloadOffset(varP), 3);
    PacketBuffer::GetByte(fixedP, 0, v);
    EXPECT_EQ(v, 0x11);
    PacketBuffer::GetByte(varP, 0, v);
    EXPECT_EQ(v, 0x44);
}

TEST(PacketBuffer, FixedTextStopsAtItsNulAndZeroFills) {
    char src[12];
    // Stray bytes behind the NUL show whether the copy stops there or takes the full ten bytes.
    std::memset(src, 0x5A, sizeof src);
    std::strcpy(src, "ab");
    uint8_t p[16];
    std::memset(p, 0xEE, sizeof p);
    PacketBuffer::Begin(p, 0x75);
    PacketBuffer::PutFixedText(p, src, 10);
    const uint8_t want[10] = {'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(p + 1, want, 10));
    EXPECT_EQ(PacketBuffer::fixedWritePos, 11);
    // a null text is an empty field
    PacketBuffer::Begin(p, 0x75);
    PacketBuffer::PutFixedText(p, nullptr, 4);
    // want + 2 is used as a run of zeros. The field still held "ab" from the first half, so the
    // null text must actively clear it.
    EXPECT_EQ(0, std::memcmp(p + 1, want + 2, 4));
}

TEST(PacketReader, ReadsFieldsInsideThePacketOnly) {
    const uint8_t p[] = {0x03, 0x00, 0x0A, 0x01, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF};
    // Three header bytes leave seven of payload, exactly the 1 + 2 + 4 bytes read next.
    PacketReader r(p, sizeof p);
    EXPECT_EQ(r.byte(), 0x01);
    EXPECT_EQ(r.int16(), 0x1234);
    EXPECT_EQ(r.int32(), 0xDEADBEEFu);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.byte(), 0);
    EXPECT_TRUE(r.failed());
    // a failed reader stays failed
    EXPECT_EQ(r.bytes(0), nullptr);

    // After the header, the byte and the u16, two bytes remain. The u32 then yields 0 and no
    // partial value.
    PacketReader shortRead(p, 8);  // length cuts inside the u32
    shortRead.byte();
    EXPECT_EQ(shortRead.int16(), 0x1234);
    EXPECT_EQ(shortRead.int32(), 0u);
    EXPECT_TRUE(shortRead.failed());

    PacketReader header(p, 2);  // shorter than a variable header
    EXPECT_TRUE(header.failed());
    EXPECT_EQ(header.byte(), 0);
}

TEST(PacketReader, FixedTextIsTerminatedAndBounded) {
    uint8_t p[1 + 6] = {0x75, 'a', 'b', 'c', 'd', 'e', 'f'};  // no NUL inside the field
    PacketReader r(p, sizeof p);
    // Room for four characters keeps three and the NUL. Cutting the text to fit the output is not
    // a failure.
    char out[4];
    r.fixedText(6, out, sizeof out);
    EXPECT_STREQ(out, "abc");
    EXPECT_FALSE(r.failed());
    PacketReader r2(p, sizeof p);
    char big[16];
    // Eight bytes are asked for and six remain, so the output becomes an empty string.
    r2.fixedText(8, big, sizeof big);  // field runs past the packet
    EXPECT_STREQ(big, "");
    EXPECT_TRUE(r2.failed());
}

TEST(PacketManagerStartup, WritesItsBeginLine) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it must be removed again before the test returns.
    NVReport::setSink([&](NVReportLevel, const std::string& t) { lines.push_back(t); });
    PacketManager::startup();
    NVReport::setSink(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "PacketManager::startup: begin.\n");
}

}  // namespace

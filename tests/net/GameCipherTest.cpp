/*
 * Checks the game stream cipher in two steps: the Blowfish CFB64 arithmetic itself, then the
 * changing of keys along a long stream. The fixed vector and the independent reference settle the
 * first. The rest drive GameCipherRun, which encrypts and moves to the next key record once
 * kKeyChangeBytes have passed. The key record, feedback and position live in the cipher object,
 * while the byte count belongs to the caller, so the same pair must be passed from call to call.
 */
#include "net/GameCipher.h"

#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <cstring>
#include <vector>

#include "net/ProtocolConstants.h"
#include "support/CipherReference.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes reference(int record, const uint8_t* iv16, const Bytes& in) { return nvtest::ReferenceCfb64(record, iv16, in); }

// Because 7 is odd, the bytes run through 256 different values before repeating, so a shifted or
// swapped block shows up.
Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}
} // namespace

TEST(GameCipher, StandardBlowfishCfb64Vector) {
    const uint8_t key[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};
    const uint8_t iv[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    const char* text = "7654321 Now is the time for ";
    // The text has 28 characters; the 29th byte encrypted is its terminating zero.
    const uint8_t expected[29] = {0xE7, 0x32, 0x14, 0xA2, 0x82, 0x21, 0x39, 0xCA, 0xF2, 0x6E,
                                  0xCF, 0x6D, 0x2E, 0xB9, 0xE7, 0x6E, 0x3D, 0xA3, 0xDE, 0x04,
                                  0xD1, 0x51, 0x72, 0x00, 0x51, 0x9D, 0x57, 0xA6, 0xC3};
    GameCipher c;
    c.UseKeyForTests(key, 16, iv);
    uint8_t out[29];
    // In pieces, so the carried position is part of the check.
    c.Encrypt(reinterpret_cast<const uint8_t*>(text), out, 5);
    c.Encrypt(reinterpret_cast<const uint8_t*>(text) + 5, out + 5, 24);
    EXPECT_EQ(0, std::memcmp(out, expected, 29));
    // 29 bytes are three whole blocks and 5 bytes of the fourth.
    EXPECT_EQ(c.position, 29 % 8);
}

TEST(GameCipher, KeyOrderFromRecordOne) {
    // The order steps by 3 modulo 11: 10 goes to 2, 8 to 0 and 9 to 1, so the last 4 shows the
    // cycle closing.
    const unsigned expected[] = {4, 7, 10, 2, 5, 8, 0, 3, 6, 9, 1, 4};
    unsigned k = 1;
    for (unsigned e : expected) {
        k = GameCipher::NextKeyRecord(k);
        EXPECT_EQ(k, e);
    }
    // And through the run that changes keys at each mark.
    GameCipher c;
    c.SelectKey(1, 1);
    uint32_t count = 0;
    Bytes buf(GameCipher::kKeyChangeBytes);
    GameCipherRun(c, count, buf.data(), buf.data(), buf.size());
    EXPECT_EQ(c.keyIndex, 1); // a run that ends on the mark changes nothing yet
    for (unsigned e : expected) {
        GameCipherRun(c, count, buf.data(), buf.data(), 1);
        EXPECT_EQ(c.keyIndex, e);
        EXPECT_EQ(count, 1u);
        // One byte plus this run fills the interval exactly, so the next single byte is again the
        // one that changes the key.
        GameCipherRun(c, count, buf.data(), buf.data(), GameCipher::kKeyChangeBytes - 1);
    }
}

TEST(GameCipher, ByteAfterTheMarkStartsTheNextRecordAtPositionZero) {
    const ProtocolConstants& pc = GetProtocolConstants();
    Bytes in = pattern(GameCipher::kKeyChangeBytes + 20);
    GameCipher c;
    c.SelectKey(1, 1);
    uint32_t count = 0;
    Bytes out(in.size());
    GameCipherRun(c, count, in.data(), out.data(), in.size());
    Bytes first(in.begin(), in.begin() + GameCipher::kKeyChangeBytes);
    Bytes second(in.begin() + GameCipher::kKeyChangeBytes, in.end());
    Bytes e1 = reference(1, pc.firstFeedback[1], first);
    // The first record starts from firstFeedback, a record reached by a key change from
    // nextFeedback.
    Bytes e2 = reference(4, pc.nextFeedback[4], second);
    EXPECT_TRUE(std::equal(e1.begin(), e1.end(), out.begin()));
    EXPECT_TRUE(std::equal(e2.begin(), e2.end(), out.begin() + GameCipher::kKeyChangeBytes));
    EXPECT_EQ(c.keyIndex, 4);
    EXPECT_EQ(count, 20u);
}

TEST(GameCipher, TwoCallsEqualOneAndDecryptInverts) {
    Bytes in = pattern(1000), one(1000), two(1000), back(1000);
    GameCipher a, b, d;
    a.SelectKey(1, 1);
    b.SelectKey(1, 1);
    d.SelectKey(1, 1);
    a.Encrypt(in.data(), one.data(), 1000);
    b.Encrypt(in.data(), two.data(), 333);
    // 333 leaves 5 bytes of a block used, so this call resumes mid-block.
    b.Encrypt(in.data() + 333, two.data() + 333, 667);
    EXPECT_EQ(one, two);
    EXPECT_EQ(a.position, b.position);
    d.Decrypt(one.data(), back.data(), 1000);
    EXPECT_EQ(back, in);
}

TEST(GameCipher, SelectKeyReducesTheRecordAndPicksTheTable) {
    const ProtocolConstants& pc = GetProtocolConstants();
    GameCipher c;
    // 27 becomes 2 while 24 stays, a reduction modulo 25; the first argument picks the feedback
    // table.
    c.SelectKey(0, 27);
    EXPECT_EQ(c.keyIndex, 2);
    EXPECT_EQ(0, std::memcmp(c.feedback, pc.nextFeedback[2], 16));
    EXPECT_EQ(c.position, 0);
    c.SelectKey(1, 24);
    EXPECT_EQ(c.keyIndex, 24);
    EXPECT_EQ(0, std::memcmp(c.feedback, pc.firstFeedback[24], 16));
}

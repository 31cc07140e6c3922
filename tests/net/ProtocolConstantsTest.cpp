/*
 * Checks that settings text can replace one group of protocol constants while a malformed one is
 * refused, that hex text must give exactly the requested number of bytes, and that built-in
 * records differ pairwise.
 */
#include "net/ProtocolConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/GameCipher.h"
#include "support/NetTestSupport.h"

using ProtocolConstantsTest = nvtest::NetTest;

TEST_F(ProtocolConstantsTest, SettingsReplaceAGroupAndBadValuesAreReported) {
    std::string keys;
    // Bytes 0 to 149 fill 25 keys of 6 in order, so keys[k][j] is 6 * k + j; the last is 24 * 6 +
    // 5 = 149.
    for (int i = 0; i < 150; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", i);
        keys += b;
    }
    nvplatform::Settings::set(kSettingCipherKeys, keys);
    nvplatform::Settings::set(kSettingNextFeedback, "0x12 0x34"); // too short: kept built-in
    ReloadProtocolConstants();
    const ProtocolConstants& c = GetProtocolConstants();
    EXPECT_EQ(c.keys[0][0], 0x00);
    EXPECT_EQ(c.keys[1][0], 0x06);
    EXPECT_EQ(c.keys[24][5], 149);
    EXPECT_EQ(0, std::memcmp(c.nextFeedback, DefaultProtocolConstants().nextFeedback, sizeof c.nextFeedback));
    // This group was given no setting, so replacing the keys must leave it built-in.
    EXPECT_EQ(0, std::memcmp(c.scramblerStep, DefaultProtocolConstants().scramblerStep, sizeof c.scramblerStep));
    int reports = 0;
    for (const std::string& p : problems) reports += p.find(kSettingNextFeedback) != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(ProtocolConstantsTest, HexParsing) {
    uint8_t b[4];
    EXPECT_TRUE(ParseHexBytes("0xDE,0xAD be:ef", b, 4));
    EXPECT_EQ(b[0], 0xDE);
    EXPECT_EQ(b[3], 0xEF);
    EXPECT_FALSE(ParseHexBytes("DEADBE", b, 4));   // too few
    EXPECT_FALSE(ParseHexBytes("DEADBEEF00", b, 4)); // too many
    // Eight digits would make 4 bytes, so the groups of 3 and 1 are what must fail.
    EXPECT_FALSE(ParseHexBytes("DEAD BEE F", b, 4)); // odd group
    EXPECT_FALSE(ParseHexBytes("DEADBEEG", b, 4));
}

TEST_F(ProtocolConstantsTest, BuiltInValuesAreDistinct) {
    // Drawn at random once: no record repeats, so every key change really changes the key.
    const ProtocolConstants& c = DefaultProtocolConstants();
    // Starting j past i compares each of the 300 pairs once and no record with itself.
    for (int i = 0; i < 25; ++i)
        for (int j = i + 1; j < 25; ++j) {
            EXPECT_NE(0, std::memcmp(c.keys[i], c.keys[j], 6));
            EXPECT_NE(0, std::memcmp(c.nextFeedback[i], c.nextFeedback[j], 8));
        }
}

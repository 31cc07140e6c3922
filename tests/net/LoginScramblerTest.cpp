#include "net/LoginScrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/ProtocolConstants.h"

namespace {
ProtocolConstants zeroSteps() {
    ProtocolConstants c = DefaultProtocolConstants();
    std::memset(c.scramblerSeed, 0, sizeof c.scramblerSeed);
    std::memset(c.scramblerStep, 0, sizeof c.scramblerStep);
    return c;
}
} // namespace

TEST(LoginScrambler, RegistersAndKeystreamWorkedByHand) {
    // Seed 0x12345678 with every constant 0:
    //   A = ~lo:lo = A987:5678, B = ~hi:hi = EDCB:1234; key byte 78.
    //   step: B = 76E5891A then 3B72C48D; A = 54C3AB3C (B's old bit 0 is 0); key byte 3C.
    //   step: B = 1DB96246 then 0EDCB123; A = 2A61D59E | 80000000 (bit 0 of 3B72C48D); key 9E.
    ProtocolConstants c = zeroSteps();
    LoginScrambler s;
    s.Seed(0x12345678u, c);
    EXPECT_EQ(s.A, 0xA9875678u);
    EXPECT_EQ(s.B, 0xEDCB1234u);
    const uint8_t zeros[3] = {0, 0, 0};
    uint8_t out[3];
    s.Apply(zeros, out, 3, c);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[1], 0x3C);
    EXPECT_EQ(out[2], 0x9E);
    // Third step: A = AA61D59E >> 1 | (bit 0 of 0EDCB123) << 31; B = 0EDCB123 >> 1 >> 1.
    EXPECT_EQ(s.A, 0xD530EACFu);
    EXPECT_EQ(s.B, 0x03B72C48u);
}

TEST(LoginScrambler, SeedConstantsGoIntoTheirHalves) {
    ProtocolConstants c = zeroSteps();
    c.scramblerSeed[0] = 0x1111; // A low
    c.scramblerSeed[1] = 0x2222; // A high
    c.scramblerSeed[2] = 0x3333; // B high
    c.scramblerSeed[3] = 0x4444; // B low
    LoginScrambler s;
    s.Seed(0x12345678u, c);
    EXPECT_EQ(s.A, (0xA987u ^ 0x2222u) << 16 | (0x5678u ^ 0x1111u));
    EXPECT_EQ(s.B, (0xEDCBu ^ 0x3333u) << 16 | (0x1234u ^ 0x4444u));
}

TEST(LoginScrambler, StepConstantsAreXoredAfterEachShift) {
    ProtocolConstants c = zeroSteps();
    c.scramblerStep[0] = 0x00000001;
    c.scramblerStep[1] = 0x00000100;
    c.scramblerStep[2] = 0x00010000;
    uint32_t A = 0x00000003, B = 0x00000010;
    LoginScrambler::Step(A, B, c);
    // B: (10 >> 1 | 80000000) ^ 1 = 80000009; (>> 1 | 80000000) ^ 100 = C0000104
    EXPECT_EQ(B, 0xC0000104u);
    // A: (3 >> 1 | (old B bit 0 = 0)) ^ 10000 = 00010001
    EXPECT_EQ(A, 0x00010001u);
}

TEST(LoginScrambler, ApplyingTwiceWithTheSameSeedRestores) {
    std::vector<uint8_t> msg(300);
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> scr(msg.size()), back(msg.size());
    LoginScrambler a, b;
    a.Seed(0xC0A80001u);
    b.Seed(0xC0A80001u);
    a.Apply(msg.data(), scr.data(), 100);
    a.Apply(msg.data() + 100, scr.data() + 100, 200); // in pieces: one stream
    b.Apply(scr.data(), back.data(), scr.size());
    EXPECT_EQ(back, msg);
    EXPECT_NE(scr, msg);
}

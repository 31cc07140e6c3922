/*
 * Expands a 32-bit seed into two registers and xors data with the keystream they produce, one step
 * per byte. Apply saves the registers at its end, so consecutive calls continue the same
 * keystream.
 */
#include "net/LoginScrambler.h"

#include "net/ProtocolConstants.h"

void LoginScrambler::SeedRegisters(uint32_t seed, const ProtocolConstants& c, uint32_t& A, uint32_t& B) {
    uint32_t inv = ~seed;
    uint32_t seedLo = seed & 0xFFFF, seedHi = seed >> 16;
    uint32_t invLo = inv & 0xFFFF, invHi = inv >> 16;
    // Seed 0x12345678 gives A the halves A987 and 5678 and B the halves EDCB and 1234, before the
    // constants are xored in.
    A = ((invLo ^ c.scramblerSeed[1]) << 16) | (seedLo ^ c.scramblerSeed[0]);
    B = ((invHi ^ c.scramblerSeed[2]) << 16) | (seedHi ^ c.scramblerSeed[3]);
}

void LoginScrambler::Step(uint32_t& A, uint32_t& B, const ProtocolConstants& c) {
    uint32_t a = A, b = B;
    // Both shifts of b take in the old A's low bit, while A takes the old B's.
    uint32_t top = (a & 1u) << 31;
    b = ((b >> 1) | top) ^ c.scramblerStep[0];
    b = ((b >> 1) | top) ^ c.scramblerStep[1];
    A = ((a >> 1) | ((B & 1u) << 31)) ^ c.scramblerStep[2];
    B = b;
}

void LoginScrambler::Seed(uint32_t seed) { Seed(seed, GetProtocolConstants()); }

void LoginScrambler::Seed(uint32_t seed, const ProtocolConstants& c) { SeedRegisters(seed, c, A, B); }

void LoginScrambler::Apply(const uint8_t* in, uint8_t* out, size_t count) {
    Apply(in, out, count, GetProtocolConstants());
}

void LoginScrambler::Apply(const uint8_t* in, uint8_t* out, size_t count, const ProtocolConstants& c) {
    uint32_t a = A, b = B;
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(in[i] ^ (a & 0xFF));
        Step(a, b, c);
    }
    A = a;
    B = b;
}

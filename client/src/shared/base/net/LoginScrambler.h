#pragma once
#include <cstddef>
#include <cstdint>

struct ProtocolConstants;

// The keystream that covers what a client sends to the login server. Two 32-bit registers are
// derived from the connection's seed; every byte is xored with A's low byte and then both
// registers step. The same operation unscrambles (the test shard runs it on what it receives).
struct LoginScrambler {
    uint32_t A = 0;
    uint32_t B = 0;

    void Seed(uint32_t seed);
    void Seed(uint32_t seed, const ProtocolConstants& c);
    // out may equal in.
    void Apply(const uint8_t* in, uint8_t* out, size_t count);
    void Apply(const uint8_t* in, uint8_t* out, size_t count, const ProtocolConstants& c);

    static void SeedRegisters(uint32_t seed, const ProtocolConstants& c, uint32_t& A, uint32_t& B);
    static void Step(uint32_t& A, uint32_t& B, const ProtocolConstants& c);
};

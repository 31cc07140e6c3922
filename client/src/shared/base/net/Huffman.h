#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The code of the server's stream: 256 byte symbols and an end-of-packet code, bits read most
// significant first. After an end-of-packet code the rest of its byte is padding.
namespace Huffman {

constexpr int kSymbolCount = 257;
constexpr int kEndOfPacket = 256;

struct Code {
    uint8_t bits;   // length
    uint16_t value; // right-aligned, most significant bit sent first
};
extern const Code kCodeTable[kSymbolCount];

} // namespace Huffman

// A node of the decode tree: symbol -1 for an inner node.
struct HuffmanNode {
    int symbol = -1;
    HuffmanNode* child[2] = {nullptr, nullptr};
};

// Decodes one connection's stream; the state carries a code that is split across receives.
// Built on the shared tree (made once, never freed) and a byte-at-a-time transition table
// derived from it; long runs are walked as two halves side by side (see Huffman.cpp).
class HuffmanDecoder {
public:
    HuffmanDecoder();
    // Forget any partial code (a new connection).
    void Reset() { node = 0; bitPos = 0; }

    // Decodes from in[0..inLen) into out[outLen..outCap), appending; outLen moves on. Returns the
    // number of whole input bytes consumed; when it stops inside a byte (the output filled up)
    // that byte is not counted and bitPos tells how many of its bits were already read.
    size_t Decode(const uint8_t* in, size_t inLen, uint8_t* out, size_t& outLen, size_t outCap);

    // The shared decode tree (built on first use).
    static const HuffmanNode* Tree();

    uint8_t node = 0;   // inner node of the code in progress, 0 = root
    uint8_t bitPos = 0; // bits of in[0] already consumed (0..7)
};

// The matching encoder (the test shard's side): appends the codes of bytes,
// then the end-of-packet code and the padding to the next byte boundary.
void HuffmanEncode(const uint8_t* data, size_t count, std::vector<uint8_t>& out);

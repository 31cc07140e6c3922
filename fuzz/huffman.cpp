// Random bytes into the Huffman decoder, in random pieces and with a small output, as the
// connection feeds it; the whole input decoded at once (where long runs take the fast paths)
// must give what a plain bit-by-bit walk of the code table gives.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/Huffman.h"

namespace {
std::vector<uint8_t> referenceDecode(const uint8_t* in, size_t size) {
    static std::vector<int> symbolOf = [] {
        std::vector<int> t(12 << 12, -1);
        for (int s = 0; s < Huffman::kSymbolCount; ++s)
            t[static_cast<size_t>(Huffman::kCodeTable[s].bits) << 12 | Huffman::kCodeTable[s].value] = s;
        return t;
    }();
    std::vector<uint8_t> out;
    unsigned len = 0, value = 0;
    for (size_t pos = 0; pos < size * 8;) {
        value = value << 1 | ((in[pos / 8] >> (7 - pos % 8)) & 1u);
        ++len;
        ++pos;
        if (len > 11) __builtin_trap(); // the code is complete: every walk ends within 11 bits
        int s = symbolOf[static_cast<size_t>(len) << 12 | value];
        if (s < 0) continue;
        len = value = 0;
        if (s == Huffman::kEndOfPacket) pos = (pos + 7) / 8 * 8;
        else out.push_back(static_cast<uint8_t>(s));
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t cap = 1 + data[0] % 64;
    HuffmanDecoder d;
    std::vector<uint8_t> out(cap + 8, 0), pieces;
    size_t pos = 1;
    while (pos < size) {
        size_t outLen = 0;
        size_t used = d.Decode(data + pos, size - pos, out.data(), outLen, cap);
        if (outLen > cap || used > size - pos) __builtin_trap();
        for (size_t i = cap; i < out.size(); ++i)
            if (out[i] != 0) __builtin_trap(); // nothing written past the limit
        if (used == 0 && outLen == 0) __builtin_trap(); // no progress with room left
        pieces.insert(pieces.end(), out.begin(), out.begin() + static_cast<long>(outLen));
        pos += used;
    }

    const uint8_t* in = data + 1;
    const size_t n = size - 1;
    std::vector<uint8_t> expected = referenceDecode(in, n);
    if (pieces != expected) __builtin_trap();
    HuffmanDecoder whole;
    std::vector<uint8_t> all(4 * n + 16);
    size_t allLen = 0;
    if (whole.Decode(in, n, all.data(), allLen, all.size()) != n) __builtin_trap();
    // An empty result has no data pointer: memcmp must not see it.
    if (allLen != expected.size() || (allLen > 0 && std::memcmp(all.data(), expected.data(), allLen) != 0))
        __builtin_trap();
    return 0;
}

// Random bytes into the Huffman decoder, in random pieces and with a small output, as the
// connection feeds it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/Huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t cap = 1 + data[0] % 64;
    HuffmanDecoder d;
    std::vector<uint8_t> out(cap + 8, 0);
    size_t pos = 1;
    while (pos < size) {
        size_t outLen = 0;
        size_t used = d.Decode(data + pos, size - pos, out.data(), outLen, cap);
        if (outLen > cap || used > size - pos) __builtin_trap();
        for (size_t i = cap; i < out.size(); ++i)
            if (out[i] != 0) __builtin_trap(); // nothing written past the limit
        if (used == 0 && outLen == 0) __builtin_trap(); // no progress with room left
        pos += used;
    }
    return 0;
}

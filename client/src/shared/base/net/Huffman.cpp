#include "net/Huffman.h"

#include <cstring>

namespace Huffman {
// Length in bits and code, symbols 0x00..0xFF and then the end-of-packet code.
const Code kCodeTable[kSymbolCount] = {
    {2, 0x000}, {5, 0x01F}, {6, 0x022}, {7, 0x034}, {7, 0x075}, {6, 0x028}, {6, 0x03B}, {7, 0x032},
    {8, 0x0E0}, {8, 0x062}, {7, 0x056}, {8, 0x079}, {9, 0x19D}, {8, 0x097}, {6, 0x02A}, {7, 0x057},
    {8, 0x071}, {8, 0x05B}, {9, 0x1CC}, {8, 0x0A7}, {7, 0x025}, {7, 0x04F}, {8, 0x066}, {8, 0x07D},
    {9, 0x191}, {9, 0x1CE}, {7, 0x03F}, {9, 0x090}, {8, 0x059}, {8, 0x07B}, {8, 0x091}, {8, 0x0C6},
    {6, 0x02D}, {9, 0x186}, {8, 0x06F}, {9, 0x093}, {10, 0x1CC}, {8, 0x05A}, {10, 0x1AE}, {10, 0x1C0},
    {9, 0x148}, {9, 0x14A}, {9, 0x082}, {10, 0x19F}, {9, 0x171}, {9, 0x120}, {9, 0x0E7}, {10, 0x1F3},
    {9, 0x14B}, {9, 0x100}, {9, 0x190}, {6, 0x013}, {9, 0x161}, {9, 0x125}, {9, 0x133}, {9, 0x195},
    {9, 0x173}, {9, 0x1CA}, {9, 0x086}, {9, 0x1E9}, {9, 0x0DB}, {9, 0x1EC}, {9, 0x08B}, {9, 0x085},
    {5, 0x00A}, {8, 0x096}, {8, 0x09C}, {9, 0x1C3}, {9, 0x19C}, {9, 0x08F}, {9, 0x18F}, {9, 0x091},
    {9, 0x087}, {9, 0x0C6}, {9, 0x177}, {9, 0x089}, {9, 0x0D6}, {9, 0x08C}, {9, 0x1EE}, {9, 0x1EB},
    {9, 0x084}, {9, 0x164}, {9, 0x175}, {9, 0x1CD}, {8, 0x05E}, {9, 0x088}, {9, 0x12B}, {9, 0x172},
    {9, 0x10A}, {9, 0x08D}, {9, 0x13A}, {9, 0x11C}, {10, 0x1E1}, {10, 0x1E0}, {9, 0x187}, {10, 0x1DC},
    {10, 0x1DF}, {7, 0x074}, {9, 0x19F}, {8, 0x08D}, {8, 0x0E4}, {7, 0x079}, {9, 0x0EA}, {9, 0x0E1},
    {8, 0x040}, {7, 0x041}, {9, 0x10B}, {9, 0x0B0}, {8, 0x06A}, {8, 0x0C1}, {7, 0x071}, {7, 0x078},
    {8, 0x0B1}, {9, 0x14C}, {7, 0x043}, {8, 0x076}, {7, 0x066}, {7, 0x04D}, {9, 0x08A}, {6, 0x02F},
    {8, 0x0C9}, {9, 0x0CE}, {9, 0x149}, {9, 0x160}, {10, 0x1BA}, {10, 0x19E}, {10, 0x39F}, {9, 0x0E5},
    {9, 0x194}, {9, 0x184}, {9, 0x126}, {7, 0x030}, {8, 0x06C}, {9, 0x121}, {9, 0x1E8}, {10, 0x1C1},
    {10, 0x11D}, {10, 0x163}, {10, 0x385}, {10, 0x3DB}, {10, 0x17D}, {10, 0x106}, {10, 0x397}, {10, 0x24E},
    {7, 0x02E}, {8, 0x098}, {10, 0x33C}, {10, 0x32E}, {10, 0x1E9}, {9, 0x0BF}, {10, 0x3DF}, {10, 0x1DD},
    {10, 0x32D}, {10, 0x2ED}, {10, 0x30B}, {10, 0x107}, {10, 0x2E8}, {10, 0x3DE}, {10, 0x125}, {10, 0x1E8},
    {9, 0x0E9}, {10, 0x1CD}, {10, 0x1B5}, {9, 0x165}, {10, 0x232}, {10, 0x2E1}, {11, 0x3AE}, {11, 0x3C6},
    {11, 0x3E2}, {10, 0x205}, {10, 0x29A}, {10, 0x248}, {10, 0x2CD}, {10, 0x23B}, {11, 0x3C5}, {10, 0x251},
    {10, 0x2E9}, {10, 0x252}, {9, 0x1EA}, {11, 0x3A0}, {11, 0x391}, {10, 0x23C}, {11, 0x392}, {11, 0x3D5},
    {10, 0x233}, {10, 0x2CC}, {11, 0x390}, {10, 0x1BB}, {11, 0x3A1}, {11, 0x3C4}, {10, 0x211}, {10, 0x203},
    {9, 0x12A}, {10, 0x231}, {11, 0x3E0}, {10, 0x29B}, {11, 0x3D7}, {10, 0x202}, {11, 0x3AD}, {10, 0x213},
    {10, 0x253}, {10, 0x32C}, {10, 0x23D}, {10, 0x23F}, {10, 0x32F}, {10, 0x11C}, {10, 0x384}, {10, 0x31C},
    {10, 0x17C}, {10, 0x30A}, {10, 0x2E0}, {10, 0x276}, {10, 0x250}, {11, 0x3E3}, {10, 0x396}, {10, 0x18F},
    {10, 0x204}, {10, 0x206}, {10, 0x230}, {10, 0x265}, {10, 0x212}, {10, 0x23E}, {11, 0x3AC}, {11, 0x393},
    {11, 0x3E1}, {10, 0x1DE}, {11, 0x3D6}, {10, 0x31D}, {11, 0x3E5}, {11, 0x3E4}, {10, 0x207}, {11, 0x3C7},
    {10, 0x277}, {11, 0x3D4}, {8, 0x0C0}, {10, 0x162}, {10, 0x3DA}, {10, 0x124}, {10, 0x1B4}, {10, 0x264},
    {10, 0x33D}, {10, 0x1D1}, {10, 0x1AF}, {10, 0x39E}, {10, 0x24F}, {11, 0x373}, {10, 0x249}, {11, 0x372},
    {9, 0x167}, {10, 0x210}, {10, 0x23A}, {10, 0x1B8}, {11, 0x3AF}, {10, 0x18E}, {10, 0x2EC}, {7, 0x062},
    {4, 0x00D},
};
} // namespace Huffman

namespace {
// The tree as arrays: inner nodes 0..255 (0 the root); a child >= 0 is an inner node, a child
// < 0 is the leaf of symbol ~child.
struct Tables {
    HuffmanNode nodes[2 * Huffman::kSymbolCount - 1];
    int16_t kids[Huffman::kSymbolCount - 1][2];
    // One step per (inner node, input byte): up to four symbols out (the shortest code has two
    // bits) and the node the next byte starts at; an end-of-packet code ends the byte's step.
    // Kept by field, so the next-state chain stays in the first-level cache.
    uint16_t nextRow[256 * 256]; // next state << 8
    uint8_t count[256 * 256];
    uint32_t syms[256 * 256];
    bool complete = true;
};

Tables* build() {
    auto* t = new Tables(); // lives for the program run, like the decode tree it holds
    int used = 1;
    HuffmanNode* root = &t->nodes[0];
    for (int s = 0; s < Huffman::kSymbolCount; ++s) {
        const Huffman::Code& c = Huffman::kCodeTable[s];
        HuffmanNode* n = root;
        for (int b = c.bits - 1; b >= 0; --b) {
            int bit = (c.value >> b) & 1;
            if (!n->child[bit]) {
                n->child[bit] = &t->nodes[used++];
                n->child[bit]->symbol = -1;
            }
            n = n->child[bit];
        }
        n->symbol = s;
    }
    // Number the inner nodes in order of a walk so they fit in a byte.
    HuffmanNode* inner[Huffman::kSymbolCount - 1] = {};
    int innerCount = 0;
    HuffmanNode* queue[2 * Huffman::kSymbolCount];
    int qh = 0, qt = 0;
    queue[qt++] = root;
    int indexOf[2 * Huffman::kSymbolCount - 1];
    while (qh < qt) {
        HuffmanNode* n = queue[qh++];
        if (n->symbol >= 0) continue;
        if (innerCount == Huffman::kSymbolCount - 1 || !n->child[0] || !n->child[1]) {
            t->complete = false; // cannot happen with the table above
            break;
        }
        indexOf[n - t->nodes] = innerCount;
        inner[innerCount++] = n;
        queue[qt++] = n->child[0];
        queue[qt++] = n->child[1];
    }
    if (!t->complete) return t;
    for (int i = 0; i < innerCount; ++i)
        for (int b = 0; b < 2; ++b) {
            HuffmanNode* k = inner[i]->child[b];
            t->kids[i][b] = static_cast<int16_t>(k->symbol >= 0 ? ~k->symbol : indexOf[k - t->nodes]);
        }
    for (int s = 0; s < innerCount; ++s)
        for (int byte = 0; byte < 256; ++byte) {
            struct {
                uint8_t sym[4];
                uint8_t count;
                uint8_t next;
            } st = {};
            int n = s;
            for (int b = 7; b >= 0; --b) {
                int k = t->kids[n][(byte >> b) & 1];
                if (k >= 0) {
                    n = k;
                    continue;
                }
                int sym = ~k;
                n = 0;
                if (sym == Huffman::kEndOfPacket) break; // the rest of the byte is padding
                st.sym[st.count++] = static_cast<uint8_t>(sym);
            }
            st.next = static_cast<uint8_t>(n);
            t->nextRow[s << 8 | byte] = static_cast<uint16_t>(st.next << 8);
            t->count[s << 8 | byte] = st.count;
            std::memcpy(&t->syms[s << 8 | byte], st.sym, 4);
        }
    return t;
}

const Tables& tables() {
    static Tables* t = build();
    return *t;
}
} // namespace

HuffmanDecoder::HuffmanDecoder() { tables(); }

const HuffmanNode* HuffmanDecoder::Tree() { return &tables().nodes[0]; }

namespace {
// Two halves of a run of whole bytes decoded side by side, so that the table walk of one half
// overlaps the other's. The second half starts from the root as a guess; where the first
// half's walk reaches a byte boundary in the same state as the second's, the second half's
// output from there on is what the first would have produced. Without such a point the first
// walk decodes everything itself.
constexpr size_t kPairChunk = 4096;
constexpr size_t kPairMinimum = 256;

size_t decodePair(const Tables& t, const uint8_t* src, size_t len, unsigned& state, uint8_t* dst) {
    uint8_t tail[4 * (kPairChunk - kPairChunk / 2) + 4];
    uint8_t tailState[kPairChunk - kPairChunk / 2 + 1];
    uint16_t tailOut[kPairChunk - kPairChunk / 2 + 1];
    const uint16_t* __restrict nextRow = t.nextRow;
    const uint32_t* __restrict syms = t.syms;
    const uint8_t* __restrict counts = t.count;
    const size_t mid = len / 2, tailLen = len - mid;
    unsigned baseA = state << 8, baseB = 0;
    uint8_t* dA = dst;
    uint8_t* dB = tail;
    for (size_t k = 0; k < mid; ++k) {
        tailState[k] = static_cast<uint8_t>(baseB >> 8);
        tailOut[k] = static_cast<uint16_t>(dB - tail);
        unsigned ia = baseA + src[k], ib = baseB + src[mid + k];
        baseA = nextRow[ia];
        baseB = nextRow[ib];
        std::memcpy(dA, &syms[ia], 4);
        dA += counts[ia];
        std::memcpy(dB, &syms[ib], 4);
        dB += counts[ib];
    }
    for (size_t k = mid; k < tailLen; ++k) { // an odd length leaves the tail one byte longer
        tailState[k] = static_cast<uint8_t>(baseB >> 8);
        tailOut[k] = static_cast<uint16_t>(dB - tail);
        unsigned ib = baseB + src[mid + k];
        baseB = nextRow[ib];
        std::memcpy(dB, &syms[ib], 4);
        dB += counts[ib];
    }
    tailState[tailLen] = static_cast<uint8_t>(baseB >> 8);
    tailOut[tailLen] = static_cast<uint16_t>(dB - tail);
    for (size_t j = 0;; ++j) {
        if ((baseA >> 8) == tailState[j]) {
            size_t n = static_cast<size_t>(dB - tail) - tailOut[j];
            std::memcpy(dA, tail + tailOut[j], n);
            state = baseB >> 8;
            return static_cast<size_t>(dA - dst) + n;
        }
        if (j == tailLen) break;
        unsigned ia = baseA + src[mid + j];
        baseA = nextRow[ia];
        std::memcpy(dA, &syms[ia], 4);
        dA += counts[ia];
    }
    state = baseA >> 8;
    return static_cast<size_t>(dA - dst);
}
} // namespace

size_t HuffmanDecoder::Decode(const uint8_t* in, size_t inLen, uint8_t* out, size_t& outLen, size_t outCap) {
    const Tables& t = tables();
    size_t i = 0;
    size_t o = outLen;
    unsigned n = node;
    for (;;) {
        if (bitPos == 0) {
            // Long runs of whole bytes in pairs of halves, while four symbols a byte surely fit.
            for (;;) {
                size_t len = inLen - i;
                if (len > kPairChunk) len = kPairChunk;
                if (len > (outCap - o) / 4) len = (outCap - o) / 4;
                if (len < kPairMinimum) break;
                o += decodePair(t, in + i, len, n, out + o);
                i += len;
            }
            // Whole bytes while four symbols surely fit.
            if (outCap - o >= 4) {
                size_t stop = i + (outCap - o) / 4; // every byte gives at most four symbols
                if (stop > inLen) stop = inLen;
                uint8_t* __restrict dst = out + o;
                const uint16_t* __restrict nextRow = t.nextRow;
                const uint32_t* __restrict syms = t.syms;
                const uint8_t* __restrict counts = t.count;
                const uint8_t* __restrict src = in;
                unsigned base = n << 8;
                while (i < stop) {
                    // Only the next state's row offset is on the chain from one input byte to
                    // the next: one load and one add.
                    unsigned idx = base + src[i];
                    base = nextRow[idx];
                    std::memcpy(dst, &syms[idx], 4);
                    dst += counts[idx];
                    ++i;
                }
                n = base >> 8;
                o = static_cast<size_t>(dst - out);
                if (i < inLen && outCap - o >= 4) continue;
            }
        }
        if (i >= inLen || o >= outCap) break;
        // Near the end of the output: bit by bit, stopping before a symbol that has no room.
        uint8_t byte = in[i];
        bool endOfByte = true;
        for (int b = 7 - bitPos; b >= 0; --b) {
            if (o >= outCap) {
                bitPos = static_cast<uint8_t>(7 - b);
                endOfByte = false;
                break;
            }
            int k = t.kids[n][(byte >> b) & 1];
            if (k >= 0) {
                n = static_cast<unsigned>(k);
                continue;
            }
            n = 0;
            if (~k == Huffman::kEndOfPacket) break;
            out[o++] = static_cast<uint8_t>(~k);
        }
        if (!endOfByte) break;
        bitPos = 0;
        ++i;
    }
    node = static_cast<uint8_t>(n);
    outLen = o;
    return i;
}

void HuffmanEncode(const uint8_t* data, size_t count, std::vector<uint8_t>& out) {
    uint64_t acc = 0;
    int bits = 0;
    auto put = [&](const Huffman::Code& c) {
        acc = (acc << c.bits) | c.value;
        bits += c.bits;
        while (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    };
    for (size_t i = 0; i < count; ++i) put(Huffman::kCodeTable[data[i]]);
    put(Huffman::kCodeTable[Huffman::kEndOfPacket]);
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
}

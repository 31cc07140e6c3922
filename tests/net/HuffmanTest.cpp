#include "net/Huffman.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> decodeAll(const std::vector<uint8_t>& in, size_t outCap = 65536) {
    HuffmanDecoder d;
    std::vector<uint8_t> out(outCap);
    size_t outLen = 0;
    size_t used = d.Decode(in.data(), in.size(), out.data(), outLen, outCap);
    EXPECT_EQ(used, in.size());
    out.resize(outLen);
    return out;
}

// Bits written most significant first, padded with zeros.
std::vector<uint8_t> bits(const std::string& s) {
    std::vector<uint8_t> b((s.size() + 7) / 8, 0);
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '1') b[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return b;
}
} // namespace

TEST(Huffman, CodeTableIsCompleteAndPrefixFree) {
    // Kraft sum exactly 1 (in units of 2^-11) and no code a prefix of another.
    uint64_t sum = 0;
    for (const auto& c : Huffman::kCodeTable) {
        ASSERT_GE(c.bits, 2);
        ASSERT_LE(c.bits, 11);
        ASSERT_LT(c.value, 1u << c.bits);
        sum += 1u << (11 - c.bits);
    }
    EXPECT_EQ(sum, 1u << 11);
    for (int a = 0; a < Huffman::kSymbolCount; ++a)
        for (int b = 0; b < Huffman::kSymbolCount; ++b) {
            if (a == b) continue;
            const auto& x = Huffman::kCodeTable[a];
            const auto& y = Huffman::kCodeTable[b];
            if (x.bits > y.bits) continue;
            ASSERT_NE(x.value, y.value >> (y.bits - x.bits)) << a << " prefixes " << b;
        }
    // The tree reaches each symbol along its code.
    for (int s = 0; s < Huffman::kSymbolCount; ++s) {
        const HuffmanNode* n = HuffmanDecoder::Tree();
        const auto& c = Huffman::kCodeTable[s];
        for (int b = c.bits - 1; b >= 0; --b) n = n->child[(c.value >> b) & 1];
        ASSERT_EQ(n->symbol, s);
    }
}

TEST(Huffman, KnownAnswersWorkedByHand) {
    struct Row {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    const Row rows[] = {
        // 00 (symbol 0x00) 1101 (end) 00 padding: were the padding decoded it would give a second 0x00
        {{0x34}, {0x00}},
        // 01110110 is 0x73's 8-bit code, then the byte above
        {{0x76, 0x34}, {0x73, 0x00}},
        // 11111 (0x01) 1101 (end) and the rest of the second byte skipped, then 0x34 again
        {{0xFE, 0x80, 0x34}, {0x01, 0x00}},
        // 0x00 0x00 0x00 then end: 00 00 00 1101 -> 0000 0011 01(000000)
        {{0x03, 0x40}, {0x00, 0x00, 0x00}},
        // end code alone: 1101 0000
        {{0xD0}, {}},
    };
    for (const Row& r : rows) EXPECT_EQ(decodeAll(r.in), r.out);
    // The same worked by bits: 0x40 is 5/0A = 01010, 0x20 is 6/2D = 101101.
    EXPECT_EQ(decodeAll(bits("01010" "101101" "1101")), (std::vector<uint8_t>{0x40, 0x20}));
}

TEST(Huffman, OneByteAtATimeGivesTheSameStream) {
    std::mt19937 rng(7);
    std::vector<uint8_t> plain(5000), enc;
    for (auto& b : plain) b = static_cast<uint8_t>(rng());
    // Several packets, each ended by its end code.
    for (size_t at = 0; at < plain.size(); at += 997) HuffmanEncode(plain.data() + at, std::min<size_t>(997, plain.size() - at), enc);
    EXPECT_EQ(decodeAll(enc), plain);

    HuffmanDecoder d;
    std::vector<uint8_t> out(plain.size() + 8);
    size_t outLen = 0;
    for (uint8_t b : enc) ASSERT_EQ(d.Decode(&b, 1, out.data(), outLen, out.size()), 1u);
    out.resize(outLen);
    EXPECT_EQ(out, plain);
}

TEST(Huffman, OutputLimitStopsInsideAByteAndResumes) {
    // With room for very few bytes the decoder stops mid-byte and keeps its bit position;
    // resuming on the same input gives the same stream.
    std::vector<uint8_t> plain;
    for (int i = 0; i < 600; ++i) plain.push_back(static_cast<uint8_t>(i * 37));
    std::vector<uint8_t> enc;
    HuffmanEncode(plain.data(), plain.size(), enc);
    for (size_t cap : {1u, 2u, 3u, 5u, 64u}) {
        HuffmanDecoder d;
        std::vector<uint8_t> got;
        size_t pos = 0;
        for (int guard = 0; guard < 100000 && pos < enc.size(); ++guard) {
            std::vector<uint8_t> out(cap);
            size_t outLen = 0;
            pos += d.Decode(enc.data() + pos, enc.size() - pos, out.data(), outLen, cap);
            got.insert(got.end(), out.begin(), out.begin() + static_cast<long>(outLen));
        }
        EXPECT_EQ(got, plain) << "cap " << cap;
    }
}

TEST(Huffman, GarbageNeverOverrunsTheOutput) {
    std::mt19937 rng(11);
    std::vector<uint8_t> in(4096);
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    HuffmanDecoder d;
    std::vector<uint8_t> out(100 + 16, 0xEE);
    size_t outLen = 0;
    d.Decode(in.data(), in.size(), out.data(), outLen, 100);
    EXPECT_EQ(outLen, 100u);
    // The fast path writes four bytes at a time but never past the limit.
    for (size_t i = 100; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

namespace {
// An independent decoder straight from the code table: reads bits one at a time and looks
// the bits read so far up by (length, value).
struct ReferenceDecoder {
    std::vector<int> symbolOf; // index (length << 12 | value), -1 when no code
    ReferenceDecoder() : symbolOf(12 << 12, -1) {
        for (int s = 0; s < Huffman::kSymbolCount; ++s)
            symbolOf[static_cast<size_t>(Huffman::kCodeTable[s].bits) << 12 | Huffman::kCodeTable[s].value] = s;
    }
    // Decodes everything; a code cut off by the end of the input gives nothing.
    std::vector<uint8_t> decode(const std::vector<uint8_t>& in) const {
        std::vector<uint8_t> out;
        unsigned len = 0, value = 0;
        for (size_t pos = 0; pos < in.size() * 8;) {
            value = value << 1 | ((in[pos / 8] >> (7 - pos % 8)) & 1u);
            ++len;
            ++pos;
            int s = symbolOf[static_cast<size_t>(len) << 12 | value];
            if (s < 0) continue;
            len = value = 0;
            if (s == Huffman::kEndOfPacket) pos = (pos + 7) / 8 * 8;
            else out.push_back(static_cast<uint8_t>(s));
        }
        return out;
    }
};
} // namespace

TEST(Huffman, LongRunsDecodedInHalvesMatchAnIndependentDecoder) {
    // Garbage as well as real streams: the second half's guessed start is often wrong, and
    // its output may only be taken from where both walks agree.
    ReferenceDecoder ref;
    std::mt19937 rng(23);
    for (size_t len : {255u, 256u, 257u, 1000u, 4095u, 4096u, 4097u, 9000u, 20011u}) {
        std::vector<uint8_t> in(len);
        for (auto& b : in) b = static_cast<uint8_t>(rng());
        SCOPED_TRACE(len);
        EXPECT_EQ(decodeAll(in, 4 * len + 16), ref.decode(in));
        // The same stream in uneven pieces gives the same bytes.
        HuffmanDecoder d;
        std::vector<uint8_t> out(4 * len + 16);
        size_t outLen = 0, pos = 0;
        while (pos < len) {
            size_t piece = std::min<size_t>(len - pos, 1 + rng() % 3000);
            ASSERT_EQ(d.Decode(in.data() + pos, piece, out.data(), outLen, out.size()), piece);
            pos += piece;
        }
        out.resize(outLen);
        EXPECT_EQ(out, ref.decode(in));
    }
}

TEST(Huffman, HalvesThatNeverAgreeStillDecodeTheWholeRun) {
    // 0xFF bytes are 11111 (symbol 0x01) over and over, five bits a code: 8 x L bits give
    // 8L / 5 codes (rounded down). A half starting at byte m from the root agrees with the
    // true walk only when 8m is a multiple of 5, so for 1003 bytes (halves at 501) never.
    for (size_t len : {1000u, 1003u, 4096u, 4099u}) {
        std::vector<uint8_t> in(len, 0xFF);
        SCOPED_TRACE(len);
        EXPECT_EQ(decodeAll(in, 4 * len + 16), std::vector<uint8_t>(len * 8 / 5, 0x01));
    }
}

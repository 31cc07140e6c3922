/*
 * Encodes pictures and sound into the chunks of a movie file and generates a 48-frame film that
 * exercises each encoder. MakeIntroMovie drives it: per frame it makes a stretch of tone and a
 * picture, encodes both and appends them with AppendMovieChunk, sound first. Palette pictures go
 * through ToIndexes to a key or delta frame; the others are cut into 16x16 macroblocks,
 * transformed by ForwardDct and written by Kind3Block or Kind4Block. The encoders keep no state
 * between calls, so the caller holds the previous picture and the audio histories and must encode
 * frames in playing order.
 */
#include "MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "ByteWriter.h"

namespace datagen {
namespace {

// The decoders' tables, restated here so that the writer does not depend on the client.
constexpr uint8_t kZigzag[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12, 5,  6,
                                 13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58,
                                 51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};
// Stored by rows, so it is indexed with the position looked up in kZigzag, not with the zigzag
// step itself.
constexpr uint8_t kIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
                                      34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
                                      35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
// MPEG-1 dct_dc_size codes by size (bits, length).
constexpr int kDcLuma[9][2] = {{4, 3}, {0, 2}, {1, 2}, {5, 3}, {6, 3}, {14, 4}, {30, 5}, {62, 6}, {126, 7}};
// Both tables are indexed by the bit count of the DC difference. They end at 8 because Kind4Block
// keeps that difference within 255 either way.
constexpr int kDcChroma[9][2] = {{0, 2}, {1, 2}, {2, 2}, {6, 3}, {14, 4}, {30, 5}, {62, 6}, {126, 7}, {254, 8}};
// MPEG-1 dct_coeff_next codes for the short run/level pairs (code without sign, length, run, level).
struct AcCode {
    const char* bits;
    int run, level;
};
// The sign is a separate bit after the code. Pairs that are not listed here go out through the
// escape code in Kind4Block.
constexpr AcCode kAcCodes[] = {
    {"11", 0, 1},          {"011", 1, 1},         {"0100", 0, 2},        {"0101", 2, 1},        {"00101", 0, 3},
    {"00111", 3, 1},       {"00110", 4, 1},       {"000110", 1, 2},      {"000111", 5, 1},      {"000101", 6, 1},
    {"000100", 7, 1},      {"0000110", 0, 4},     {"0000100", 2, 2},     {"0000111", 8, 1},     {"0000101", 9, 1},
    {"00100110", 0, 5},    {"00100001", 0, 6},    {"00100101", 1, 3},    {"00100100", 3, 2},    {"00100111", 10, 1},
    {"00100011", 11, 1},   {"00100010", 12, 1},   {"00100000", 13, 1},   {"0000001010", 0, 7},  {"0000001100", 1, 4},
    {"0000001011", 2, 3},  {"0000001111", 4, 2},  {"0000001001", 5, 2},  {"0000001110", 14, 1}, {"0000001101", 15, 1},
    {"0000001000", 16, 1},
};

const double kPi = std::acos(-1.0);

// Samples of one 8x8 block in, JPEG-normalised DCT coefficients out (index row * 8 + column,
// row = vertical frequency).
void ForwardDct(const double in[64], double out[64]) {
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            double s = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    s += in[y * 8 + x] * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
            double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
            // With this scaling a flat block of value s gives 8 * s in out[0] and zero elsewhere,
            // which the DC arithmetic of both block coders relies on.
            out[v * 8 + u] = 0.25 * cu * cv * s;
        }
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

struct Ycc {
    double y, cb, cr;
};
// Full-range (JFIF) or studio-range (BT.601) YCbCr.
Ycc ToYcc(MovieRgb p, bool studio) {
    double y = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
    double cb = (p.b - y) / 1.772, cr = (p.r - y) / 1.402;
    // Studio range squeezes luma into 16 to 235 and chroma into 16 to 240: white, y = 255, becomes
    // 235.
    if (studio) return {16 + y * 219 / 255, 128 + cb * 224 / 255, 128 + cr * 224 / 255};
    return {y, 128 + cb, 128 + cr};
}

// The six sample blocks of the macroblock at (mx, my): Y top-left, top-right, bottom-left,
// bottom-right, Cb, Cr. Fast samples are signed around 0; precise ones are the halved values.
void MacroblockSamples(const MoviePicture& pic, int mx, int my, bool precise, double blocks[6][64]) {
    // The chroma blocks are summed up below, so they have to start at zero.
    for (int b = 0; b < 6; ++b) std::fill(blocks[b], blocks[b] + 64, 0.0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Ycc c = ToYcc(pic.at(mx + x, my + y), precise);
            double ys = precise ? c.y / 2 : (c.y - 129) / 2;
            // Picks one of the four luma blocks, then the cell in it: x = 9, y = 3 goes to block
            // 1, cell 3 * 8 + 1 = 25.
            blocks[(y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8] = ys;
            double cb = precise ? c.cb / 2 : (c.cb - 129) / 2, cr = precise ? c.cr / 2 : (c.cr - 129) / 2;
            // Chroma has half the resolution both ways: four pixels share a cell and each adds a
            // quarter, which leaves their mean.
            blocks[4][(y / 2) * 8 + x / 2] += cb / 4;
            blocks[5][(y / 2) * 8 + x / 2] += cr / 4;
        }
}

// Bits least significant first into bytes (kind 3).
class LsbBits {
public:
    void put(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            // A byte is added when its first bit arrives, so the output has no unused byte at the
            // end.
            if (bit_ == 0) out.push_back(0);
            out.back() |= static_cast<uint8_t>(((value >> i) & 1) << bit_);
            bit_ = (bit_ + 1) & 7;
        }
    }
    std::vector<uint8_t> out;

private:
    int bit_ = 0;
};

// Bits most significant first into little-endian 32-bit words (kind 4).
class MsbBits {
public:
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            // Bits enter at the low end and move up, so the first bit of a full word ends as its
            // top bit.
            word_ = (word_ << 1) | ((value >> i) & 1);
            if (++count_ == 32) flushWord();
        }
    }
    std::vector<uint8_t> finish() {
        // The last word is filled up with zero bits. count_ is 1 to 31 here, which keeps the shift
        // in range; a lone 1 bit becomes 0x80000000, stored as 00 00 00 80.
        if (count_) {
            word_ <<= (32 - count_);
            flushWord();
        }
        return out_;
    }

private:
    void flushWord() {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(word_ >> (8 * i)));
        word_ = 0;
        count_ = 0;
    }
    std::vector<uint8_t> out_;
    uint32_t word_ = 0;
    int count_ = 0;
};

void DctFrameHeader(ByteWriter& w, const MoviePicture& pic, int quality, uint8_t flags) {
    w.u16(static_cast<uint16_t>(pic.width));
    w.u16(static_cast<uint16_t>(pic.height));
    w.u8(static_cast<uint8_t>(quality));
    w.u8(0);
    w.u8(0);
    w.u8(flags);
}

void Kind3Block(LsbBits& bits, const double samples[64], int d, int e) {
    double f2[64], coef[64];
    // Undoes the halving done by MacroblockSamples before the transform.
    for (int i = 0; i < 64; ++i) f2[i] = 2 * samples[i];
    ForwardDct(f2, coef);
    // The DC value has a fixed eight-bit two's complement field, hence the clamp to -128 to 127.
    bits.put(static_cast<uint32_t>(Clamp(static_cast<int>(std::lround(coef[0] / d)), -128, 127)) & 255, 8);
    int zeros = 0;
    // Writes the run of zeros gathered so far. One code covers 2n + 1 zeros, another 2n, and three
    // 0 bits a single zero. Seven zeros give n = 3 and the value 3 * 8 + 5 = 29; a block with no
    // AC levels has 63 zeros and takes one code with n = 31.
    auto flushZeros = [&] {
        while (zeros > 0) {
            if (zeros >= 3 && zeros % 2 == 1) {
                int n = std::min((zeros - 1) / 2, 31);
                bits.put(static_cast<uint32_t>((n << 3) | 5), 8);
                zeros -= 2 * n + 1;
            } else if (zeros >= 2) {
                int n = std::min(zeros / 2, 31);
                bits.put(static_cast<uint32_t>((n << 3) | 1), 8);
                zeros -= 2 * n;
            } else {
                bits.put(0, 3);
                zeros = 0;
            }
        }
    };
    for (int pos = 1; pos < 64; ++pos) {
        int at = kZigzag[pos], r = at / 8, c = at % 8;
        // The divisor grows in whole steps towards high frequencies. With d = 16 and e = 14 it is
        // 16 + (r + c), from 17 for the first coefficients to 30 for the last.
        int level = static_cast<int>(std::lround(coef[at] / (d + e * (r + c) / 14)));
        level = Clamp(level, -128, 127);
        if (level == 0) {
            ++zeros;
            continue;
        }
        // Zeros come before the level that ends them, so they must be written first.
        flushZeros();
        if (level == 1) {
            bits.put(2, 3);
        } else if (level == -1) {
            bits.put(6, 3);
        } else if (level >= -32 && level <= 31) {
            bits.put(static_cast<uint32_t>(((level & 63) << 2) | 3), 8);
        } else {
            // Level -1 has its own three-bit code, so 0xFF, which the short form would give for
            // -1, is free to announce a full eight-bit level.
            bits.put(static_cast<uint32_t>(((level & 255) << 8) | 0xFF), 16);
        }
    }
    // There is no end-of-block code in this kind: trailing zeros are written out, so the codes of
    // a block account for exactly 63 coefficients.
    flushZeros();
}

double Kind4Factor(int quality, int k) {
    // The DC step stays 8 at any quality, and quality 100 uses 8 throughout. Otherwise the step
    // follows the matrix: quality 70 at k = 1 gives 16 * 37 / 16 = 37.
    if (quality == 100 || k == 0) return 8;
    // Q / A of the decoder's table.
    return kIntraMatrix[k] * (107 - quality) * 0.0625;
}

void Kind4Block(MsbBits& bits, const double samples[64], int quality, bool chroma, int* predictor) {
    double f2[64], coef[64];
    for (int i = 0; i < 64; ++i) f2[i] = 2 * samples[i];
    ForwardDct(f2, coef);
    // The DC is sent as a difference from the previous block of the same component. Limiting it to
    // 255 keeps the size within the code tables, and the predictor takes the limited value, as
    // that is what a decoder will have.
    int dc = Clamp(static_cast<int>(std::lround(coef[0] / 8)), *predictor - 255, *predictor + 255);
    int diff = dc - *predictor;
    *predictor = dc;
    // Counts the bits of the difference: 5 needs 3, and 0 needs none and sends no further bits.
    int size = 0;
    while ((1 << size) <= std::abs(diff)) ++size;
    const int(*dcTable)[2] = chroma ? kDcChroma : kDcLuma;
    bits.put(static_cast<uint32_t>(dcTable[size][0]), dcTable[size][1]);
    // Negative differences are stored with an offset so that their top bit is 0: -5 at size 3
    // becomes -5 + 8 - 1 = 2, bits 010, while +5 is 101.
    if (size) bits.put(static_cast<uint32_t>(diff >= 0 ? diff : diff + (1 << size) - 1), size);
    // Built once, on the first call, from the bit strings of kAcCodes and keyed by run and
    // absolute level.
    static const std::map<std::pair<int, int>, std::pair<uint32_t, int>> table = [] {
        std::map<std::pair<int, int>, std::pair<uint32_t, int>> m;
        for (const auto& c : kAcCodes) {
            uint32_t v = 0;
            int n = 0;
            for (const char* p = c.bits; *p; ++p, ++n) v = (v << 1) | static_cast<uint32_t>(*p - '0');
            m[{c.run, c.level}] = {v, n};
        }
        return m;
    }();
    int run = 0;
    for (int pos = 1; pos < 64; ++pos) {
        int at = kZigzag[pos];
        // The limit of 255 is the largest level the escape form can carry.
        int level = Clamp(static_cast<int>(std::lround(coef[at] / Kind4Factor(quality, at))), -255, 255);
        if (level == 0) {
            // Zeros after the last level are not written; the end-of-block code stands for them.
            ++run;
            continue;
        }
        auto it = table.find({run, std::abs(level)});
        if (it != table.end()) {
            bits.put(it->second.first, it->second.second);
            bits.put(level < 0 ? 1 : 0, 1);
        } else {
            // Run in six bits, then the level in eight, or in sixteen when it does not fit: 200 is
            // 0 then 200, -200 is 0x80 then 56, and -5 is 251 alone. The first bytes 0 and 0x80
            // cannot be short levels, since a zero is not coded and -128 takes the long form.
            bits.put(1, 6);  // escape
            bits.put(static_cast<uint32_t>(run), 6);
            if (level >= 128) {
                bits.put(0, 8);
                bits.put(static_cast<uint32_t>(level), 8);
            } else if (level <= -128) {
                bits.put(0x80, 8);
                bits.put(static_cast<uint32_t>(level + 256), 8);
            } else {
                bits.put(static_cast<uint32_t>(level & 255), 8);
            }
        }
        run = 0;
    }
    bits.put(2, 2);  // end of block
}

// An exact colour comparison that stops at the first difference. The caller must have checked that
// both squares lie inside their pictures.
bool SameMacroblock(const MoviePicture& a, int ax, int ay, const MoviePicture& b, int bx, int by) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            MovieRgb p = a.at(ax + x, ay + y), q = b.at(bx + x, by + y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
        }
    return true;
}

}  // namespace

// Greedy compression: at each position the longest earlier match is taken, or one byte joins the
// pending literals. The header holds the unpacked size in three bytes, high byte first, so the
// input must be under 16 MiB. Empty input gives the header and a stop command.
std::vector<uint8_t> LzCompress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x10, 0xFB};
    size_t n = data.size();
    out.push_back(static_cast<uint8_t>(n >> 16));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
    std::vector<uint8_t> pending;  // literals not yet written
    // Literal runs go out in multiples of four; up to three stay for the next command.
    auto flushLiterals = [&] {
        while (pending.size() >= 4) {
            size_t run = std::min<size_t>(pending.size() / 4 * 4, 112);
            // Ten pending literals send eight under 0xE1 and leave two. The largest run, 112,
            // gives 0xFB, the last value below the stop commands that begin at 0xFC.
            out.push_back(static_cast<uint8_t>(0xE0 + run / 4 - 1));
            out.insert(out.end(), pending.begin(), pending.begin() + static_cast<long>(run));
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(run));
        }
    };
    size_t i = 0;
    while (i < n) {
        // The longest match within the last 1024 bytes (lengths 4 to 67 use the 3-byte command).
        size_t bestLen = 0, bestDist = 0;
        for (size_t dist = 1; dist <= std::min<size_t>(i, 1024); ++dist) {
            // A match may run on into the bytes it is producing, so a row of equal bytes is copied
            // from distance 1. On equal lengths the nearest match stays.
            size_t len = 0;
            while (len < 67 && i + len < n && data[i + len] == data[i + len - dist]) ++len;
            if (len > bestLen) {
                bestLen = len;
                bestDist = dist;
            }
        }
        // The length is stored less 4, so shorter matches cannot be expressed and stay literals.
        if (bestLen >= 4) {
            flushLiterals();
            // At most three literals are left after the flush, which fits the two bits they get in
            // the command.
            size_t lit = pending.size();
            size_t d = bestDist - 1;
            // Length 10 at distance 300 with two literals gives 0x86, 0x81, 0x2B: length less 4,
            // then the literal count over the top two bits of 299, then its low byte. The literals
            // follow the command, as they precede the match in the output.
            out.push_back(static_cast<uint8_t>(0x80 | (bestLen - 4)));
            out.push_back(static_cast<uint8_t>((lit << 6) | (d >> 8)));
            out.push_back(static_cast<uint8_t>(d & 255));
            out.insert(out.end(), pending.begin(), pending.end());
            pending.clear();
            i += bestLen;
        } else {
            pending.push_back(data[i++]);
            if (pending.size() >= 112) flushLiterals();
        }
    }
    flushLiterals();
    // The stop command's low two bits count the last literals, up to three, so the tail needs no
    // padding.
    out.push_back(static_cast<uint8_t>(0xFC | pending.size()));
    out.insert(out.end(), pending.begin(), pending.end());
    return out;
}

// The indexes must hold width * height entries in row order, each below the palette's size. Delta
// frames carry no palette, so the one given here stays in force until the next key frame.
std::vector<uint8_t> EncodeKeyFrame(int width, int height, const std::vector<MovieRgb>& palette,
                                    const std::vector<uint8_t>& indexes) {
    ByteWriter w;
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    w.u16(0);
    w.u16(static_cast<uint16_t>(palette.size()));
    w.u32(0);
    for (auto c : palette) {
        w.u8(c.r);
        w.u8(c.g);
        w.u8(c.b);
    }
    w.bytes(LzCompress(indexes));
    return w.data();
}

// Codes the picture in 4x4 blocks by the cheapest means that is exact: a copy from the previous
// picture, four colours with two-bit selectors, or sixteen raw indexes. Width and height must be
// multiples of 4, and both pictures must have the same size.
std::vector<uint8_t> EncodeDeltaFrame(int width, int height, const std::vector<uint8_t>& previous,
                                      const std::vector<uint8_t>& indexes, const std::vector<std::pair<int, int>>& vectors) {
    const int bw = width / 4, bh = height / 4;
    std::vector<uint32_t> codes;
    std::vector<std::vector<uint8_t>> raw, four;
    // Block codes are numbered after the vector and raw counts, which are known only once the
    // whole picture is done, so the choices are kept here first.
    std::vector<std::pair<int, size_t>> pending;  // (kind 0 vector, 1 raw, 2 four) and its index
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            int at = by * 4 * width + bx * 4;
            uint8_t block[16];
            for (int r = 0; r < 4; ++r) std::memcpy(block + 4 * r, indexes.data() + at + r * width, 4);
            bool done = false;
            // The first vector that fits wins, so likely ones belong at the front of the list.
            for (size_t v = 0; v < vectors.size() && !done; ++v) {
                int src = at + vectors[v].second * width + vectors[v].first;
                int sx = bx * 4 + vectors[v].first, sy = by * 4 + vectors[v].second;
                // A source square that leaves the picture is skipped before any of its bytes are
                // read.
                if (sx < 0 || sy < 0 || sx + 4 > width || sy + 4 > height) continue;
                bool same = true;
                for (int r = 0; r < 4 && same; ++r) same = std::memcmp(block + 4 * r, previous.data() + src + r * width, 4) == 0;
                if (same) {
                    pending.push_back({0, v});
                    done = true;
                }
            }
            if (done) continue;
            std::vector<uint8_t> colours;
            for (uint8_t p : block)
                if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
            if (colours.size() <= 4) {
                while (colours.size() < 4) colours.push_back(colours[0]);
                // Two bits per pixel, the first pixel in the top pair. Padding colours repeat the
                // first one and are not selected, because the search stops at the earliest match.
                uint32_t sel = 0;
                for (int p = 0; p < 16; ++p) {
                    uint32_t k = static_cast<uint32_t>(std::find(colours.begin(), colours.end(), block[p]) - colours.begin());
                    sel |= k << (2 * (15 - p));
                }
                std::vector<uint8_t> e(colours.begin(), colours.end());
                for (int i = 0; i < 4; ++i) e.push_back(static_cast<uint8_t>(sel >> (8 * i)));
                pending.push_back({2, four.size()});
                four.push_back(e);
            } else {
                pending.push_back({1, raw.size()});
                raw.emplace_back(block, block + 16);
            }
        }
    size_t v = vectors.size(), r = raw.size(), f = four.size();
    // The smallest code width that can number all the entries, at least 1: 2 vectors, 5 raw and 4
    // four-colour blocks make 11 entries and need 4 bits.
    int bits = 1;
    while ((1u << bits) < v + r + f) ++bits;
    ByteWriter w;
    w.u16(static_cast<uint16_t>(v));
    w.u16(static_cast<uint16_t>(r));
    w.u16(static_cast<uint16_t>(f));
    w.u16(static_cast<uint16_t>(bits));
    w.u32(0);
    LsbBits motion;
    for (auto [dx, dy] : vectors) {
        // Ten-bit two's complement, so -4 becomes 1020 and components must lie within -512 to 511.
        motion.put(static_cast<uint32_t>(dx) & 0x3FF, 10);
        motion.put(static_cast<uint32_t>(dy) & 0x3FF, 10);
    }
    // The vectors take whole 32-bit words: two need 40 bits, which fill 5 bytes and are padded to
    // 8.
    motion.out.resize(((20 * v + 31) >> 3) & ~size_t{3}, 0);
    w.bytes(motion.out);
    for (auto& b : raw) w.bytes(b);
    for (auto& b : four) w.bytes(b);
    LsbBits codeBits;
    for (auto [kind, idx] : pending) {
        // Vectors come first, then raw blocks, then four-colour ones. With 2 vectors and 5 raw
        // blocks, raw block 0 has code 2 and four-colour block 0 has code 7.
        uint32_t c = kind == 0 ? static_cast<uint32_t>(idx) : kind == 1 ? static_cast<uint32_t>(v + idx) : static_cast<uint32_t>(v + r + idx);
        codeBits.put(c, bits);
    }
    w.bytes(codeBits.out);
    return w.data();
}

std::vector<uint8_t> EncodeKind3Frame(const MoviePicture& pic, int quality) {
    ByteWriter w;
    DctFrameHeader(w, pic, quality, 0);
    // Quality 60 gives d = 16 and e = 14; quality 100 gives the finest steps, d = 8 and e = 2.
    int d = (2200 - 22 * quality) / 100 + 8;
    int e = (5000 - 50 * quality) / 100 - d + 10;
    for (int my = 0; my < pic.height; my += 16)
        for (int mx = 0; mx < pic.width; mx += 16) {
            double blocks[6][64];
            MacroblockSamples(pic, mx, my, false, blocks);
            // The DC value straight from the mean, without a transform. It agrees with Kind3Block,
            // where a flat block of doubled samples has a first coefficient of 16 times the mean.
            auto dcOf = [&](const double* b) {
                double s = 0;
                for (int i = 0; i < 64; ++i) s += b[i];
                return Clamp(static_cast<int>(std::lround(16 * (s / 64) / d)), -128, 127);
            };
            bool flat = true;
            for (auto& b : blocks) {
                auto [lo, hi] = std::minmax_element(b, b + 64);
                flat = flat && *hi - *lo < 1.0;
            }
            std::vector<uint8_t> coded;
            if (!flat) {
                LsbBits bits;
                for (auto& b : blocks) Kind3Block(bits, b, d, e);
                coded = bits.out;
                // Besides filling up the record, this keeps its size clear of 6, which marks a
                // macroblock of six DC bytes.
                if (coded.size() < 13) coded.resize(13, 0);
            }
            // The size has one byte, so a macroblock that codes to more than 255 bytes falls back
            // to its DC values and loses its detail.
            if (flat || coded.size() > 255) {
                w.u8(6);
                for (auto& b : blocks) w.i8(static_cast<int8_t>(dcOf(b)));
            } else {
                w.u8(static_cast<uint8_t>(coded.size()));
                w.bytes(coded);
            }
        }
    return w.data();
}

std::vector<uint8_t> EncodeKind4Frame(const MoviePicture& pic, const MoviePicture* previous, int quality, bool precise) {
    ByteWriter w;
    // Bit 0 marks a frame that stands alone, bit 1 the precise sample range.
    DctFrameHeader(w, pic, quality, static_cast<uint8_t>((previous ? 0 : 1) | (precise ? 2 : 0)));
    MsbBits bits;
    // One DC predictor each for Y, Cb and Cr, reset per frame. The four luma blocks share the
    // first, and copied macroblocks leave them unchanged.
    int dc[3] = {0, 0, 0};
    for (int my = 0; my < pic.height; my += 16)
        for (int mx = 0; mx < pic.width; mx += 16) {
            if (previous) {
                bool copied = false;
                // Tries the 256 offsets that two four-bit fields can hold, -8 to 7 each way, and
                // takes the first exact match.
                for (int dy = -8; dy < 8 && !copied; ++dy)
                    for (int dx = -8; dx < 8 && !copied; ++dx) {
                        // The vector points from the source to the target: for content that moved
                        // four pixels right, dx = 4 reads from mx - 4.
                        int sx = mx - dx, sy = my - dy;
                        if (sx < 0 || sy < 0 || sx + 16 > pic.width || sy + 16 > pic.height) continue;
                        if (!SameMacroblock(pic, mx, my, *previous, sx, sy)) continue;
                        bits.put(1, 1);
                        bits.put(0, 1);
                        bits.put(static_cast<uint32_t>(dx) & 15, 4);
                        bits.put(static_cast<uint32_t>(dy) & 15, 4);
                        copied = true;
                    }
                if (copied) continue;
                // Frames with a predecessor need this bit to tell a coded macroblock from a copied
                // one; a frame that stands alone has no such bit.
                bits.put(0, 1);
            }
            double blocks[6][64];
            MacroblockSamples(pic, mx, my, precise, blocks);
            for (int b = 0; b < 6; ++b) Kind4Block(bits, blocks[b], quality, b >= 4, &dc[b < 4 ? 0 : b - 3]);
        }
    w.bytes(bits.finish());
    return w.data();
}

namespace {

// Prediction weights in 256ths for the newer and the older sample: 240 is about 0.94 of the newer
// one.
constexpr int kXaK0[4] = {0, 240, 460, 392};
constexpr int kXaK1[4] = {0, 0, -208, -220};

int XaDecodeOne(int nibble, int shift, int filter, int newer, int older) {
    // The nibble is moved to the top of the word so that the shift back extends its sign. The
    // result is the nibble times 2^(12 - shift), in 256ths: 0xF with shift 4 and an empty history
    // decodes to -256.
    int32_t t = static_cast<int32_t>(static_cast<uint32_t>(nibble & 0xF) << 28) >> (shift + 8);
    return Clamp((t + kXaK0[filter] * newer + kXaK1[filter] * older + 128) >> 8, -32768, 32767);
}

// The best filter and shift for 28 samples of one channel; writes the nibbles and advances the
// history as the decoder will.
void XaUnit(const int16_t* s, int stride, int* newer, int* older, int* filterOut, int* shiftOut, uint8_t nibbles[28]) {
    // A negative error means that nothing has been tried yet, so the first candidate is accepted
    // whatever its error.
    double bestErr = -1;
    for (int f = 0; f < 4; ++f)
        for (int sh = 0; sh <= 12; ++sh) {
            // Each of the 52 candidates runs on its own copy of the history and feeds back decoded
            // samples, so its error includes the drift a decoder would have.
            int n1 = *newer, n2 = *older;
            double err = 0;
            uint8_t nib[28];
            for (int i = 0; i < 28; ++i) {
                int pred = XaDecodeOne(0, sh, f, n1, n2);
                // Shift 0 has steps of 4096 for loud passages, shift 12 steps of 1 for quiet ones.
                int step = 1 << (12 - sh);
                int n = Clamp(static_cast<int>(std::lround(double(s[i * stride] - pred) / step)), -8, 7);
                int x = XaDecodeOne(n, sh, f, n1, n2);
                err += double(x - s[i * stride]) * (x - s[i * stride]);
                nib[i] = static_cast<uint8_t>(n & 15);
                n2 = n1;
                n1 = x;
            }
            if (bestErr < 0 || err < bestErr) {
                bestErr = err;
                *filterOut = f;
                *shiftOut = sh;
                std::memcpy(nibbles, nib, 28);
            }
        }
    // Replays the winner to move the caller's history on, since the last candidate tried need not
    // be the best.
    for (int i = 0; i < 28; ++i) {
        int x = XaDecodeOne(nibbles[i], *shiftOut, *filterOut, *newer, *older);
        *older = *newer;
        *newer = x;
    }
}

constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,    31,
    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,   130,   143,
    157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,
    724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,
    3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899,
    15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Codes one sample as a sign bit and three magnitude bits, and updates the prediction and step
// index exactly as decoding would. With index 0 (step 7) and prediction 0, sample 10 takes 7 and
// then 3, giving nibble 6, prediction 10 and index 6.
int ImaNibble(int sample, int* pred, int* index) {
    int step = kImaSteps[*index];
    int diff = sample - *pred, n = 0;
    if (diff < 0) {
        n = 8;
        diff = -diff;
    }
    // This eighth of a step is added whatever the bits say, so d is what the decoder will rebuild
    // from the nibble.
    int d = step >> 3;
    if (diff >= step) { n |= 4; diff -= step; d += step; }
    if (diff >= step >> 1) { n |= 2; diff -= step >> 1; d += step >> 1; }
    if (diff >= step >> 2) { n |= 1; d += step >> 2; }
    *pred = Clamp(*pred + ((n & 8) ? -d : d), -32768, 32767);
    *index = Clamp(*index + kImaIndex[n & 7], 0, 88);
    return n;
}

}  // namespace

std::vector<uint8_t> EncodeXaChunk(const std::vector<int16_t>& pcm, int channels, int hist[4]) {
    // Samples go in units of 28, rounded up and filled with silence: 1470 frames make 53 units
    // with 14 silent frames at the end.
    size_t frames = pcm.size() / static_cast<size_t>(channels), units = (frames + 27) / 28;
    std::vector<int16_t> padded(units * 28 * static_cast<size_t>(channels), 0);
    std::copy(pcm.begin(), pcm.begin() + static_cast<long>(frames * static_cast<size_t>(channels)), padded.begin());
    ByteWriter w;
    w.u32(0);
    // The history is stored before the units change it, so a chunk can be decoded without the one
    // before.
    for (int i = 0; i < 4; ++i) w.u16(static_cast<uint16_t>(hist[i]));
    for (size_t u = 0; u < units; ++u) {
        const int16_t* s = padded.data() + u * 28 * static_cast<size_t>(channels);
        if (channels == 1) {
            int f, sh;
            uint8_t nib[28];
            XaUnit(s, 1, &hist[0], &hist[1], &f, &sh, nib);
            // Mono packs a filter and shift byte and then two samples a byte, 15 bytes a unit.
            // Stereo pairs left and right in each byte, 30 bytes a unit.
            w.u8(static_cast<uint8_t>((f << 4) | sh));
            for (int i = 0; i < 28; i += 2) w.u8(static_cast<uint8_t>((nib[i] << 4) | nib[i + 1]));
        } else {
            int lf, ls, rf, rs;
            uint8_t ln[28], rn[28];
            XaUnit(s, 2, &hist[0], &hist[1], &lf, &ls, ln);
            XaUnit(s + 1, 2, &hist[2], &hist[3], &rf, &rs, rn);
            w.u8(static_cast<uint8_t>((lf << 4) | rf));
            w.u8(static_cast<uint8_t>((ls << 4) | rs));
            for (int i = 0; i < 28; ++i) w.u8(static_cast<uint8_t>((ln[i] << 4) | rn[i]));
        }
    }
    return w.data();
}

// state holds the left and right predictions, then their step indexes. The chunk does not store
// them, so the same array must go through consecutive chunks in order, starting from what the
// decoder starts with. An unpaired last sample is dropped.
std::vector<uint8_t> EncodeImaChunk(const std::vector<int16_t>& stereo, int state[4]) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        int l = ImaNibble(stereo[i], &state[0], &state[2]);
        int r = ImaNibble(stereo[i + 1], &state[1], &state[3]);
        out.push_back(static_cast<uint8_t>((l << 4) | r));
    }
    return out;
}

std::vector<uint8_t> AudioHeaderPayload(int channels, int compression, int rate) {
    ByteWriter w;
    // The explicit length is needed because the tag contains zero bytes.
    w.bytes("PT\0\0", 4);
    w.u8(0x06);  // a leading record that readers skip
    w.u8(1);
    w.u8(0);
    w.u8(0xFD);
    w.u8(0x82);
    w.u8(1);
    w.u8(static_cast<uint8_t>(channels));
    w.u8(0x83);
    w.u8(1);
    w.u8(static_cast<uint8_t>(compression));
    w.u8(0x84);
    w.u8(2);
    // High byte first, unlike the sizes in the chunk headers: 22050 is stored as 0x56 0x22.
    w.u16be(static_cast<uint16_t>(rate));
    w.u8(0x8A);
    return w.data();
}

void AppendMovieChunk(std::vector<uint8_t>& file, const char tag[4], const std::vector<uint8_t>& payload) {
    file.insert(file.end(), tag, tag + 4);
    // The size counts the tag and the size field too, so an empty payload gives 8.
    uint32_t size = static_cast<uint32_t>(payload.size() + 8);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(size >> (8 * i)));
    file.insert(file.end(), payload.begin(), payload.end());
}

namespace {

constexpr int kMovieWidth = 320, kMovieHeight = 240, kMovieRate = 22050, kFramesPerSecond = 15;

// A sky-to-ground gradient with a sun and a square that moves a few pixels each frame.
MoviePicture IntroPicture(int frame) {
    MoviePicture p;
    p.width = kMovieWidth;
    p.height = kMovieHeight;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    // Four pixels a frame matches the movement vector offered to the delta frames and lies within
    // the search range of kind 4. The square ends at x = 260 in the last of 48 frames, still
    // inside the picture.
    int sx = 40 + frame * 4, sy = 120;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            MovieRgb c;
            if (y < 150) {
                c = {static_cast<uint8_t>(40 + y / 2), static_cast<uint8_t>(60 + y / 2), static_cast<uint8_t>(160 + y / 3)};
            } else {
                c = {static_cast<uint8_t>(60 + (y - 150) / 2), static_cast<uint8_t>(110 + (y - 150) / 3), 50};
            }
            int dx = x - 250, dy = y - 50;
            if (dx * dx + dy * dy < 400) c = {230, 200, 90};
            if (x >= sx && x < sx + 32 && y >= sy && y < sy + 32) c = {170, 60, 50};
            p.pixels[static_cast<size_t>(y) * p.width + x] = c;
        }
    return p;
}

// A 6x7x6 colour cube (252 entries) and the nearest entry for each pixel.
std::vector<MovieRgb> CubePalette() {
    std::vector<MovieRgb> pal;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b) pal.push_back({uint8_t(r * 51), uint8_t(g * 42), uint8_t(b * 51)});
    return pal;
}

std::vector<uint8_t> ToIndexes(const MoviePicture& p) {
    std::vector<uint8_t> idx(p.pixels.size());
    for (size_t i = 0; i < idx.size(); ++i) {
        auto c = p.pixels[i];
        // Rounds to the nearest level: (170, 60, 50) gives 3, 1, 1 and so index (3 * 7 + 1) * 6 +
        // 1 = 133.
        int r = (c.r + 25) / 51, g = (c.g + 21) / 42, b = (c.b + 25) / 51;
        idx[i] = static_cast<uint8_t>((r * 7 + std::min(g, 6)) * 6 + b);
    }
    return idx;
}

// A soft chord that rises through the movie.
std::vector<int16_t> Tone(int firstSample, int count, int channels) {
    std::vector<int16_t> out;
    for (int i = 0; i < count; ++i) {
        // Time counts from the start of the movie, not of the call, so the waves join without a
        // jump between frames.
        double t = double(firstSample + i) / kMovieRate;
        double f = 220 + 40 * t;
        double l = 0.30 * std::sin(2 * kPi * f * t) + 0.15 * std::sin(2 * kPi * f * 1.5 * t);
        double r = 0.30 * std::sin(2 * kPi * f * 1.25 * t) + 0.15 * std::sin(2 * kPi * f * 2 * t);
        // The two sines peak at 0.45 together, so the product stays well within 16 bits.
        out.push_back(static_cast<int16_t>(l * 32767));
        if (channels == 2) out.push_back(static_cast<int16_t>(r * 32767));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> MakeIntroMovie() {
    std::vector<uint8_t> file;
    // Segments: XA mono, XA stereo, IMA stereo; each audio form under its own header.
    const int kFrames = 48, perFrame = kMovieRate / kFramesPerSecond;
    int ima[4] = {0, 0, 0, 0}, xa[4] = {0, 0, 0, 0};
    std::vector<uint8_t> prevIdx;
    MoviePicture prevPic;
    int sample = 0;
    for (int f = 0; f < kFrames; ++f) {
        // The 48 frames split into thirds, with changes at frames 16 and 32.
        int segment = f * 3 / kFrames;
        // Frame 0 needs its own test: -3 / 48 also rounds to 0 and would look like no change.
        if (f == 0 || segment != (f - 1) * 3 / kFrames) {
            int channels = segment == 0 ? 1 : 2, compression = segment == 2 ? 10 : 7;
            AppendMovieChunk(file, "SCHl", AudioHeaderPayload(channels, compression, kMovieRate));
        }
        if (segment == 0) {
            AppendMovieChunk(file, "SCDl", EncodeXaChunk(Tone(sample, perFrame, 1), 1, xa));
        } else if (segment == 1) {
            AppendMovieChunk(file, "SCDl", EncodeXaChunk(Tone(sample, perFrame, 2), 2, xa));
        } else {
            AppendMovieChunk(file, "SCDl", EncodeImaChunk(Tone(sample, perFrame, 2), ima));
        }
        sample += perFrame;
        MoviePicture pic = IntroPicture(f);
        // Palette frames first (a key frame, then deltas), then DCT frames of both kinds.
        if (f < 12) {
            std::vector<uint8_t> idx = ToIndexes(pic);
            // Key frames at 0 and 6, with deltas against the frame just before in between.
            if (f % 6 == 0) {
                AppendMovieChunk(file, "kVGT", EncodeKeyFrame(pic.width, pic.height, CubePalette(), idx));
            } else {
                // The still background matches the first vector. The second reads four pixels to
                // the left, where the moving square was a frame ago.
                AppendMovieChunk(file, "fVGT", EncodeDeltaFrame(pic.width, pic.height, prevIdx, idx, {{0, 0}, {-4, 0}}));
            }
            prevIdx = idx;
        } else if (f < 24) {
            AppendMovieChunk(file, "pQGT", EncodeKind3Frame(pic, 60));
        } else {
            // Frame 24 has no predecessor of its own kind, so it is coded whole. Later frames may
            // copy from the one before, and the precise range starts at frame 36.
            bool first = f == 24;
            AppendMovieChunk(file, "pIQT", EncodeKind4Frame(pic, first ? nullptr : &prevPic, 70, f >= 36));
        }
        prevPic = pic;
    }
    AppendMovieChunk(file, "SCEl", {});
    return file;
}

// Replaces an existing file. Folders are not created, so a path into a missing one returns false.
bool WriteIntroMovie(const std::string& path) {
    std::vector<uint8_t> data = MakeIntroMovie();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace datagen

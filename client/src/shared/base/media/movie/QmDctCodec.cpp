/*
 * Decodes two kinds of DCT-coded frames into a 16-bit surface, one 16x16 macroblock at a time. The
 * caller first fills a 64-entry table with QmBuildKind3Table or QmBuildKind4Table, which folds the
 * inverse transform's scale factors into the quantiser, then passes it to the matching frame
 * decoder. That decoder reads codes through a bit reader, multiplies each level by its table
 * entry, runs QmInverseDct on the coded blocks and lets WriteMacroblock look up the pixels. Kind 4
 * may instead copy a macroblock from the previous surface. Apart from constant tables built on
 * first use, nothing is kept here between frames.
 */
#include "media/movie/QmDctCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Entry 1 is 8, so the second coefficient sent lands in row 1, column 0. Both block decoders use
// the looked-up position for the coefficient and for its quantiser entry, so the two arrays must
// share raster order.
const uint8_t kQmZigzag[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                               33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                               28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                               23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

// Not symmetric: row 1, column 3 holds 24 while row 3, column 1 holds 22, so exchanging rows and
// columns would change the result. Entry 0 has no effect, since QmBuildKind4Table sets the DC
// entry separately.
const uint8_t kQmMpegIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                        19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                        22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                        26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// The index is the size, which is also the number of extra bits that follow the code. No code is
// the start of another, so Kind4Block can take the first match.
const QmDcCode kQmDcLuma[9] = {{0b100, 3}, {0b00, 2}, {0b01, 2}, {0b101, 3}, {0b110, 3},
                               {0b1110, 4}, {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}};
// The longest code here has 8 bits, which is why Kind4Block peeks 8 bits before it searches.
const QmDcCode kQmDcChroma[9] = {{0b00, 2}, {0b01, 2}, {0b10, 2}, {0b110, 3}, {0b1110, 4},
                                 {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}, {0b11111110, 8}};

// {0x0005, 4, 2, 1} is the code 0101: skip two zero coefficients, then store a level of 1 whose
// sign is the next bit. The codes 10 and 000001 are absent because AcLookup adds them as end of
// block and escape.
const QmAcCode kQmAcCodes[] = {
    {0x0003, 2, 0, 1}, {0x0003, 3, 1, 1}, {0x0004, 4, 0, 2}, {0x0005, 4, 2, 1},
    {0x0005, 5, 0, 3}, {0x0007, 5, 3, 1}, {0x0006, 5, 4, 1}, {0x0006, 6, 1, 2},
    {0x0007, 6, 5, 1}, {0x0005, 6, 6, 1}, {0x0004, 6, 7, 1}, {0x0006, 7, 0, 4},
    {0x0004, 7, 2, 2}, {0x0007, 7, 8, 1}, {0x0005, 7, 9, 1}, {0x0026, 8, 0, 5},
    {0x0021, 8, 0, 6}, {0x0025, 8, 1, 3}, {0x0024, 8, 3, 2}, {0x0027, 8, 10, 1},
    {0x0023, 8, 11, 1}, {0x0022, 8, 12, 1}, {0x0020, 8, 13, 1}, {0x000A, 10, 0, 7},
    {0x000C, 10, 1, 4}, {0x000B, 10, 2, 3}, {0x000F, 10, 4, 2}, {0x0009, 10, 5, 2},
    {0x000E, 10, 14, 1}, {0x000D, 10, 15, 1}, {0x0008, 10, 16, 1}, {0x001D, 12, 0, 8},
    {0x0018, 12, 0, 9}, {0x0013, 12, 0, 10}, {0x0010, 12, 0, 11}, {0x001B, 12, 1, 5},
    {0x0014, 12, 2, 4}, {0x001C, 12, 3, 3}, {0x0012, 12, 4, 3}, {0x001E, 12, 6, 2},
    {0x0015, 12, 7, 2}, {0x0011, 12, 8, 2}, {0x001F, 12, 17, 1}, {0x001A, 12, 18, 1},
    {0x0019, 12, 19, 1}, {0x0017, 12, 20, 1}, {0x0016, 12, 21, 1}, {0x001A, 13, 0, 12},
    {0x0019, 13, 0, 13}, {0x0018, 13, 0, 14}, {0x0017, 13, 0, 15}, {0x0016, 13, 1, 6},
    {0x0015, 13, 1, 7}, {0x0014, 13, 2, 5}, {0x0013, 13, 3, 4}, {0x0012, 13, 5, 3},
    {0x0011, 13, 9, 2}, {0x0010, 13, 10, 2}, {0x001F, 13, 22, 1}, {0x001E, 13, 23, 1},
    {0x001D, 13, 24, 1}, {0x001C, 13, 25, 1}, {0x001B, 13, 26, 1}, {0x001F, 14, 0, 16},
    {0x001E, 14, 0, 17}, {0x001D, 14, 0, 18}, {0x001C, 14, 0, 19}, {0x001B, 14, 0, 20},
    {0x001A, 14, 0, 21}, {0x0019, 14, 0, 22}, {0x0018, 14, 0, 23}, {0x0017, 14, 0, 24},
    {0x0016, 14, 0, 25}, {0x0015, 14, 0, 26}, {0x0014, 14, 0, 27}, {0x0013, 14, 0, 28},
    {0x0012, 14, 0, 29}, {0x0011, 14, 0, 30}, {0x0010, 14, 0, 31}, {0x0018, 15, 0, 32},
    {0x0017, 15, 0, 33}, {0x0016, 15, 0, 34}, {0x0015, 15, 0, 35}, {0x0014, 15, 0, 36},
    {0x0013, 15, 0, 37}, {0x0012, 15, 0, 38}, {0x0011, 15, 0, 39}, {0x0010, 15, 0, 40},
    {0x001F, 15, 1, 8}, {0x001E, 15, 1, 9}, {0x001D, 15, 1, 10}, {0x001C, 15, 1, 11},
    {0x001B, 15, 1, 12}, {0x001A, 15, 1, 13}, {0x0019, 15, 1, 14}, {0x0013, 16, 1, 15},
    {0x0012, 16, 1, 16}, {0x0011, 16, 1, 17}, {0x0010, 16, 1, 18}, {0x0014, 16, 6, 3},
    {0x001A, 16, 11, 2}, {0x0019, 16, 12, 2}, {0x0018, 16, 13, 2}, {0x0017, 16, 14, 2},
    {0x0016, 16, 15, 2}, {0x0015, 16, 16, 2}, {0x001F, 16, 27, 1}, {0x001E, 16, 28, 1},
    {0x001D, 16, 29, 1}, {0x001C, 16, 30, 1}, {0x001B, 16, 31, 1},
};
const int kQmAcCodeCount = static_cast<int>(sizeof(kQmAcCodes) / sizeof(kQmAcCodes[0]));

namespace {

// Negative run values mark entries that are not run/level pairs. Runs in the code table go from 0
// to 31, so they cannot collide with these.
constexpr int kEndOfBlock = -1;
constexpr int kEscape = -2;
constexpr int kInvalid = -3;

struct AcEntry {
    int8_t length = 0;  // bits of the code without the sign
    // Bit patterns that no code covers keep this default, which is how Kind4Block notices an
    // invalid code.
    int8_t run = kInvalid;
    uint8_t level = 0;
};

// Decoding by the next 16 bits: one entry per bit pattern.
const std::array<AcEntry, 65536>& AcLookup() {
    // Built on the first call and never freed, so the returned reference stays valid until the
    // program ends.
    static const auto* table = [] {
        auto* t = new std::array<AcEntry, 65536>();
        auto fill = [&](uint32_t bits, int length, int run, int level) {
            // A code shorter than 16 bits owns every pattern that starts with it. The 4-bit code
            // 0100 fills 4096 entries from 16384 on, so one lookup finds it whatever bits follow.
            uint32_t first = bits << (16 - length), count = 1u << (16 - length);
            for (uint32_t i = 0; i < count; ++i) (*t)[first + i] = {static_cast<int8_t>(length), static_cast<int8_t>(run), static_cast<uint8_t>(level)};
        };
        for (int i = 0; i < kQmAcCodeCount; ++i) fill(kQmAcCodes[i].bits, kQmAcCodes[i].length, kQmAcCodes[i].run, kQmAcCodes[i].level);
        fill(0b10, 2, kEndOfBlock, 0);
        fill(0b000001, 6, kEscape, 0);
        return t;
    }();
    return *table;
}

// Little-endian 32-bit words read most significant bit first; past the end it reads zeros.
class MsbReader {
public:
    // Only the pointer is stored, so the data must outlive the reader.
    MsbReader(const uint8_t* d, size_t n) : data_(d), bytes_(n) {}
    uint32_t Peek(int n) {
        Fill();
        // Unread bits sit at the top of the cache. Zero needs its own case because shifting a
        // 64-bit value by 64 is undefined; n may be at most 32.
        return n == 0 ? 0 : static_cast<uint32_t>(cache_ >> (64 - n));
    }
    void Skip(int n) {
        Fill();
        cache_ <<= n;
        bits_ -= n;
        consumed_ += static_cast<size_t>(n);
    }
    uint32_t Get(int n) {
        uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    // True only once more bits were taken than the data holds. A stream that ends exactly on its
    // last bit is not exhausted.
    bool Exhausted() const { return consumed_ > bytes_ * 8; }

private:
    void Fill() {
        // Leaves at least 33 valid bits, enough for the largest Peek, and never adds a word while
        // it would not fit below the bits already cached.
        while (bits_ <= 32) {
            uint32_t w = 0;
            for (int i = 0; i < 4; ++i) {
                size_t at = word_ * 4 + static_cast<size_t>(i);
                // The first byte goes to the low end of the word, so the first bit read is the top
                // bit of the fourth byte. Bytes past the end stay zero, also within a partial last
                // word.
                if (at < bytes_) w |= static_cast<uint32_t>(data_[at]) << (8 * i);
            }
            ++word_;
            cache_ |= static_cast<uint64_t>(w) << (32 - bits_);
            bits_ += 32;
        }
    }
    const uint8_t* data_;
    size_t bytes_;
    size_t word_ = 0;
    uint64_t cache_ = 0;
    int bits_ = 0;
    size_t consumed_ = 0;
};

// Bytes read least significant bit first; past the end it reads zeros.
class LsbReader {
public:
    LsbReader(const uint8_t* d, size_t n) : data_(d), bytes_(n) {}
    uint32_t Peek(int n) {
        Fill();
        // Unread bits sit at the bottom of the cache. Fill guarantees 24 of them, so n must not
        // exceed 24; Kind3Block asks for at most 16.
        return static_cast<uint32_t>(cache_ & ((1ull << n) - 1));
    }
    void Skip(int n) {
        Fill();
        cache_ >>= n;
        bits_ -= n;
    }
    uint32_t Get(int n) {
        uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
private:
    void Fill() {
        while (bits_ < 24) {
            uint64_t b = pos_ < bytes_ ? data_[pos_] : 0;
            ++pos_;
            cache_ |= b << bits_;
            bits_ += 8;
        }
    }
    const uint8_t* data_;
    size_t bytes_;
    size_t pos_ = 0;
    uint64_t cache_ = 0;
    int bits_ = 0;
};

// Flips the sign bit, then subtracts its weight. For 6 bits, 62 becomes 62 ^ 32 = 30 and then 30 -
// 32 = -2.
int SignExtend(uint32_t v, int bits) {
    uint32_t m = 1u << (bits - 1);
    return static_cast<int>((v ^ m) - m);
}

int64_t RoundMul(int64_t v, double k) { return static_cast<int64_t>(std::lrint(static_cast<double>(v) * k)); }
// 1/sqrt(2) in 32-bit fixed point (16 fraction bits).
int64_t MulInvSqrt2(int64_t v) { return (v * 46341) >> 16; }

// One pass of the transform on eight values `stride` apart.
void Idct8(int64_t* p, int stride) {
    int64_t y[8];
    // All eight inputs are copied first because the results overwrite them in place.
    for (int i = 0; i < 8; ++i) y[i] = p[i * stride];
    // Even part.
    int64_t t10 = y[0] + y[4], t11 = y[0] - y[4];
    // Inputs already carry the factors of QmAanFactors, which is why so few multiplications
    // remain. Changing a constant here without those factors would distort the picture.
    int64_t z1 = MulInvSqrt2(y[2] - y[6]);
    int64_t t13 = y[2] + y[6] + z1, t12 = z1;
    int64_t e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    // Odd part.
    int64_t z11 = y[1] + y[7], z4 = y[1] - y[7];
    int64_t z13 = y[5] + y[3], z2 = y[5] - y[3];
    int64_t z3 = MulInvSqrt2(z11 - z13);
    // The shared product of z5 lets the rotation of z4 and z2 use three multiplications instead of
    // four.
    int64_t z5 = z4 + z2;
    int64_t o10 = RoundMul(z2, 0.5411961) + RoundMul(z5, 0.3826834);
    int64_t o12 = RoundMul(z4, 1.3065630) - RoundMul(z5, 0.3826834);
    int64_t o7 = z11 + z13 + o12;
    int64_t o11 = z3;
    int64_t o4 = o10, o5 = o10 + o11, o6 = o11 + o12;
    // Outputs n and 7 - n are the sum and difference of the same even and odd terms.
    p[0 * stride] = e0 + o7;
    p[7 * stride] = e0 - o7;
    p[1 * stride] = e1 + o6;
    p[6 * stride] = e1 - o6;
    p[2 * stride] = e2 + o5;
    p[5 * stride] = e2 - o5;
    p[3 * stride] = e3 + o4;
    p[4 * stride] = e3 - o4;
}

}  // namespace

const int* QmAanFactors() {
    static const std::array<int, 64> a = [] {
        std::array<int, 64> f{};
        const double pi = std::acos(-1.0);
        // Scale of one transform pass for frequency k. An entry divides by the row's and the
        // column's scale, so entry 0 is 8192 and entry 1 is 8192 / 1.38704, rounded to 5906.
        auto s = [&](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16); };
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) f[r * 8 + c] = static_cast<int>(std::lround(8192.0 / (s(r) * s(c))));
        return f;
    }();
    return a.data();
}

// The multiplier rises along the diagonals from d at the DC entry to d + e at the last one.
// Quality 100 gives d = 8 and e = 2, so 8 up to 10; quality 50 gives d = 19 and e = 16, so 19 up
// to 35. All divisions truncate.
void QmBuildKind3Table(int quality, int q[64]) {
    const int* a = QmAanFactors();
    int d = (2200 - 22 * quality) / 100 + 8;
    int e = (5000 - 50 * quality) / 100 - d + 10;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) q[r * 8 + c] = a[r * 8 + c] * (d + e * (r + c) / 14);
}

void QmBuildKind4Table(int quality, int q[64]) {
    const int* a = QmAanFactors();
    for (int k = 0; k < 64; ++k) {
        // Quality 100 drops the matrix and uses the flat step 8 throughout.
        if (quality == 100) {
            q[k] = a[k] * 8;
            continue;
        }
        // The matrix entry times (107 - quality) / 16, with 16 fraction bits. At quality 91 the
        // factor is 1, so entry 1 becomes 5906 * 16 = 94496.
        auto t = static_cast<int64_t>(kQmMpegIntraMatrix[k] * (107 - quality) * 0.0625 * 65536);
        int64_t p = static_cast<int64_t>(a[k]) * t;
        // Adding the highest dropped bit rounds to nearest instead of down.
        q[k] = static_cast<int>((p >> 16) + ((p >> 15) & 1));
    }
    // The DC step does not depend on quality: q[0] is 65536 for every kind 4 frame.
    q[0] = a[0] * 8;
}

void QmInverseDct(const int64_t in[64], int out[64]) {
    int64_t w[64];
    // Works on a copy, so the caller's coefficients stay unchanged.
    std::memcpy(w, in, sizeof(w));
    for (int r = 0; r < 8; ++r) {
        int64_t* row = w + r * 8;
        bool acZero = true;
        for (int c = 1; c < 8; ++c) acZero = acZero && row[c] == 0;
        // With only the first value set, Idct8 would return that value eight times, so this
        // shortcut gives the same result faster.
        if (acZero) {
            for (int c = 1; c < 8; ++c) row[c] = row[0];
        } else {
            Idct8(row, 1);
        }
    }
    // Columns come second and read the row results; no zero test is made here.
    for (int c = 0; c < 8; ++c) Idct8(w + c, 8);
    for (int i = 0; i < 64; ++i) {
        // Samples beyond 16 bits are kept as they wrap (the low 32 bits): the conversion reads
        // their low bits, as it does for every sample.
        out[i] = static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(w[i] >> 17))));
    }
}

namespace {

// Six decoded 8x8 blocks of a macroblock: four luma quadrants, Cb, Cr.
struct Macroblock {
    // Order is top left, top right, bottom left, bottom right, as WriteMacroblock indexes them.
    int y[4][64];
    int cb[64];
    int cr[64];
};

// The whole 16x16 square must lie inside the frame, since CopyMacroblock does not clip.
bool InFrame(const QmDctTarget& t, int mx, int my) { return mx >= 0 && my >= 0 && mx + 16 <= t.width && my + 16 <= t.height; }

void WriteMacroblock(const QmColorTables& tab, const Macroblock& mb, bool precise, const QmDctTarget& t, int mx, int my) {
    for (int row = 0; row < 16; ++row) {
        uint16_t* line = t.pixels + static_cast<size_t>(my + row) * static_cast<size_t>(t.pitch);
        const int* ys = mb.y[(row / 8) * 2];
        const int* ysRight = mb.y[(row / 8) * 2 + 1];
        // One chroma sample serves a 2x2 square of luma. Row 9, column 10 reads luma block 3 at
        // index 8 + 2 = 10 and chroma index 4 * 8 + 5 = 37.
        int yr = (row % 8) * 8, cr8 = (row / 2) * 8;
        for (int col = 0; col < 16; col += 2) {
            const int* yb = col < 8 ? ys : ysRight;
            int y0 = yb[yr + (col % 8)], y1 = yb[yr + (col % 8) + 1];
            int cb = mb.cb[cr8 + col / 2], cr = mb.cr[cr8 + col / 2];
            if (t.doubled) {
                // The two halves are equal in the fast form, while in the precise form the high
                // half is taken half a step brighter before reduction.
                uint32_t p0 = precise ? tab.Precise(y0, cb, cr) : tab.FastPair(y0, cb, cr);
                uint32_t p1 = precise ? tab.Precise(y1, cb, cr) : tab.FastPair(y1, cb, cr);
                uint16_t* d = line + (mx + col) * 2;
                d[0] = static_cast<uint16_t>(p0);
                d[1] = static_cast<uint16_t>(p0 >> 16);
                d[2] = static_cast<uint16_t>(p1);
                d[3] = static_cast<uint16_t>(p1 >> 16);
            } else {
                uint16_t* d = line + mx + col;
                d[0] = precise ? static_cast<uint16_t>(tab.Precise(y0, cb, cr)) : tab.Fast(y0, cb, cr);
                d[1] = precise ? static_cast<uint16_t>(tab.Precise(y1, cb, cr)) : tab.Fast(y1, cb, cr);
            }
        }
    }
}

void FillBlock(int* b, int v) {
    for (int i = 0; i < 64; ++i) b[i] = v;
}

// A DC-only value as the fast tables' 7-bit sample.
int DcSample(int v, const int q[64]) {
    // Gives what QmInverseDct would give for a block with this DC alone, without running it. With
    // q[0] = 65536, 100 yields 50; -100 becomes 156 after the mask, 78 after the shift and -50 at
    // the end.
    int64_t p = static_cast<int64_t>(v) * q[0];
    int idx = static_cast<int>(((p >> 16) + ((p >> 15) & 1)) & 255) >> 1;
    return idx < 64 ? idx : idx - 128;
}

// One coded block of kind 3. False when a code breaks the block's limits.
bool Kind3Block(LsbReader& br, const int q[64], int* out) {
    int64_t coef[64] = {};
    coef[0] = static_cast<int64_t>(SignExtend(br.Get(8), 8)) * q[0];
    bool ok = true;
    int pos = 1;
    // There is no end-of-block code: zeros and levels must fill all 64 positions. Each turn
    // advances pos by at least one, so the loop ends even when the reader supplies only zeros.
    while (pos < 64) {
        uint32_t b = br.Peek(16);
        int zeros = 0, level = 0;
        switch (b & 7) {
            case 0: zeros = 1; br.Skip(3); break;
            case 4: zeros = 2; br.Skip(3); break;
            case 2: level = 1; br.Skip(3); break;
            case 6: level = -1; br.Skip(3); break;
            case 1:
            case 5: {
                // Five bits give half the run and the third bit its odd part: n = 5 with low bits
                // 101 means 11 zeros. n = 0 is flagged, as short runs have 3-bit codes.
                int n = static_cast<int>((b >> 3) & 31);
                if (n == 0) ok = false;
                zeros = 2 * n + ((b & 7) == 5 ? 1 : 0);
                br.Skip(8);
                break;
            }
            default: {
                uint32_t six = (b >> 2) & 63;
                // As a 6-bit level, 63 would mean -1, which already has a 3-bit code, so it serves
                // as the escape to a full 8-bit level.
                if (six == 63) {
                    level = SignExtend((b >> 8) & 255, 8);
                    br.Skip(16);
                } else {
                    level = SignExtend(six, 6);
                    br.Skip(8);
                }
                break;
            }
        }
        if (zeros > 0) {
            // An overlong run is cut at the block's end and flagged; the block is still
            // transformed, so `out` gets filled.
            if (pos + zeros > 64) ok = false;
            pos = std::min(64, pos + zeros);
        } else {
            int at = kQmZigzag[pos++];
            coef[at] = static_cast<int64_t>(level) * q[at];
        }
    }
    QmInverseDct(coef, out);
    return ok;
}

// One intra block of kind 4: the dc differential into `predictor`, then the AC codes.
bool Kind4Block(MsbReader& br, const int q[64], bool chroma, int* predictor, int* out) {
    const QmDcCode* dcTable = chroma ? kQmDcChroma : kQmDcLuma;
    int size = -1;
    uint32_t peek = br.Peek(8);
    for (int s = 0; s < 9; ++s) {
        int len = dcTable[s].length;
        if ((peek >> (8 - len)) == dcTable[s].bits) {
            size = s;
            br.Skip(len);
            break;
        }
    }
    if (size < 0) return false;
    if (size > 0) {
        int v = static_cast<int>(br.Get(size));
        // The lower half of the range stands for negative differences. For size 3, values 4 to 7
        // stay and 0 to 3 become -7 to -4. Size 0 leaves the predictor unchanged.
        if (v < (1 << (size - 1))) v -= (1 << size) - 1;
        *predictor += v;
    }
    int64_t coef[64] = {};
    coef[0] = static_cast<int64_t>(*predictor) * q[0];
    const auto& lookup = AcLookup();
    bool ok = true;
    int pos = 1;
    for (;;) {
        // These bits are not consumed. Since the reader supplies zeros past its end, this also
        // stops a block whose data has run out.
        if (br.Peek(13) == 0) break;  // thirteen zero bits end the block
        const AcEntry& e = lookup[br.Peek(16)];
        int run = 0, level = 0;
        if (e.run == kEndOfBlock) {
            br.Skip(2);
            break;
        }
        if (e.run == kInvalid) {
            ok = false;
            break;
        }
        if (e.run == kEscape) {
            br.Skip(6);
            run = static_cast<int>(br.Get(6));
            uint32_t l = br.Get(8);
            // Levels beyond 8 signed bits take a second byte: after 0 it is the level itself,
            // after 0x80 it is the level plus 256, so a second byte of 56 means -200.
            if (l == 0) {
                level = static_cast<int>(br.Get(8));
            } else if (l == 0x80) {
                level = static_cast<int>(br.Get(8)) - 256;
            } else {
                level = SignExtend(l, 8);
            }
        } else {
            br.Skip(e.length);
            run = e.run;
            level = br.Get(1) ? -static_cast<int>(e.level) : e.level;
        }
        pos += run;
        // Checked before the zig-zag lookup, because an escape can carry a run of up to 63 and
        // index past the table.
        if (pos >= 64) {
            ok = false;
            break;
        }
        int at = kQmZigzag[pos++];
        coef[at] = static_cast<int64_t>(level) * q[at];
        if (br.Exhausted()) {
            ok = false;
            break;
        }
    }
    QmInverseDct(coef, out);
    return ok;
}

void CopyMacroblock(const QmDctTarget& t, int mx, int my, int sx, int sy) {
    // A doubled surface holds two pixels per frame column, so offsets and the copied width double
    // while rows do not.
    int scale = t.doubled ? 2 : 1;
    for (int row = 0; row < 16; ++row) {
        const uint16_t* src = t.previous + static_cast<size_t>(sy + row) * static_cast<size_t>(t.pitch) + sx * scale;
        uint16_t* dst = t.pixels + static_cast<size_t>(my + row) * static_cast<size_t>(t.pitch) + mx * scale;
        std::memcpy(dst, src, sizeof(uint16_t) * 16 * static_cast<size_t>(scale));
    }
}

// Macroblocks are written without clipping, so the frame must divide into whole ones and each row
// must fit the pitch.
bool TargetUsable(const QmDctTarget& t) {
    return t.pixels && t.width > 0 && t.height > 0 && t.width % 16 == 0 && t.height % 16 == 0 &&
           t.pitch >= t.width * (t.doubled ? 2 : 1);
}

}  // namespace

int QmDecodeKind3Frame(const QmColorTables& tables, const int q[64], const uint8_t* data, size_t bytes,
                       const QmDctTarget& target) {
    if (!TargetUsable(target)) return 1;
    int broken = 0;
    size_t at = 0;
    Macroblock mb;
    for (int my = 0; my < target.height; my += 16) {
        for (int mx = 0; mx < target.width; mx += 16) {
            if (at >= bytes) return broken + 1;
            // Each macroblock starts with its byte count, which also selects its form. Damage
            // inside one therefore does not shift the start of the next.
            size_t len = data[at++];
            if (len > bytes - at) return broken + 1;
            const uint8_t* p = data + at;
            at += len;
            // DC-only forms: 3 bytes share one luma value among the four blocks, 6 bytes hold four
            // luma values, Cb and Cr, and 12 bytes hold the same six values at even offsets, the
            // odd bytes being ignored.
            if (len == 3 || len == 6 || len == 12) {
                int step = len == 12 ? 2 : 1;
                int ys[4], cb, cr;
                for (int i = 0; i < 4; ++i) ys[i] = static_cast<int8_t>(p[len == 3 ? 0 : i * step]);
                cb = static_cast<int8_t>(p[len == 3 ? 1 : 4 * step]);
                cr = static_cast<int8_t>(p[len == 3 ? 2 : 5 * step]);
                for (int i = 0; i < 4; ++i) FillBlock(mb.y[i], DcSample(ys[i], q));
                FillBlock(mb.cb, DcSample(cb, q));
                FillBlock(mb.cr, DcSample(cr, q));
            } else if (len >= 13) {
                LsbReader br(p, len);
                bool ok = true;
                // The call stands before `&& ok` so that a broken block does not short-circuit the
                // later ones; they still have to be read and filled.
                for (auto& yb : mb.y) ok = Kind3Block(br, q, yb) && ok;
                ok = Kind3Block(br, q, mb.cb) && ok;
                ok = Kind3Block(br, q, mb.cr) && ok;
                if (!ok) ++broken;
            } else {
                continue;  // pixels stay as they are
            }
            WriteMacroblock(tables, mb, false, target, mx, my);
        }
    }
    return broken;
}

int QmDecodeKind4Frame(const QmColorTables& tables, const int q[64], uint8_t flags, const uint8_t* data, size_t bytes,
                       const QmDctTarget& target) {
    if (!TargetUsable(target) || bytes < 8) return 1;
    MsbReader br(data + 8, bytes - 8);
    const bool allIntra = (flags & 1) != 0, precise = (flags & 2) != 0;
    // The predictors run through the whole frame and are not reset by motion copies.
    int dcY = 0, dcCb = 0, dcCr = 0;
    int broken = 0;
    Macroblock mb;
    for (int my = 0; my < target.height; my += 16) {
        for (int mx = 0; mx < target.width; mx += 16) {
            if (br.Exhausted()) return broken + 1;
            // The leading bit exists only when the frame is not all intra; reading it in an
            // all-intra frame would shift every later code.
            if (!allIntra && br.Get(1)) {
                br.Skip(1);
                int dx = static_cast<int>(br.Get(4)), dy = static_cast<int>(br.Get(4));
                // Four-bit two's complement, -8 to 7, subtracted from the position. At mx = 32, a
                // dx of 13 becomes -3 and the source column is 35.
                if (dx >= 8) dx -= 16;
                if (dy >= 8) dy -= 16;
                int sx = mx - dx, sy = my - dy;
                if (target.previous && InFrame(target, sx, sy)) {
                    CopyMacroblock(target, mx, my, sx, sy);
                } else {
                    // The pixels stay as they are, and decoding goes on because the vector's bits
                    // are already consumed.
                    ++broken;
                }
                continue;
            }
            bool ok = true;
            for (auto& yb : mb.y) ok = Kind4Block(br, q, false, &dcY, yb) && ok;
            ok = Kind4Block(br, q, true, &dcCb, mb.cb) && ok;
            ok = Kind4Block(br, q, true, &dcCr, mb.cr) && ok;
            if (!ok) ++broken;
            WriteMacroblock(tables, mb, precise, target, mx, my);
        }
    }
    return broken;
}

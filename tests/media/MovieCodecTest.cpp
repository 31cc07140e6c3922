#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/movie/QmColorTables.h"
#include "media/movie/QmDctCodec.h"
#include "media/movie/QmPaletteCodec.h"
#include "tools/datagen/lib/MovieWriter.h"

namespace {

const double kPi = std::acos(-1.0);

TEST(LzDecompress, EdgeCasesOfTheCommandSet) {
    // Only the end command: the header's size and no bytes.
    const uint8_t endOnly[] = {0x10, 0xFB, 0x00, 0x01, 0x00, 0xFC};
    uint8_t out[300] = {};
    EXPECT_EQ(LzDecompress(endOnly, sizeof endOnly, out, sizeof out, true), 256);
    EXPECT_EQ(LzDecompress(endOnly, sizeof endOnly, nullptr, 0, false), 256);
    // The optional three header bytes after a first byte with bit 0 set.
    const uint8_t longHeader[] = {0x11, 0xFB, 9, 9, 9, 0x00, 0x00, 0x05, 0xFC};
    EXPECT_EQ(LzDecompress(longHeader, sizeof longHeader, out, sizeof out, true), 5);
    // One literal, then a back copy of ten at distance one: eleven equal bytes.
    // b0 = 0x00-0x7F form: literals b0 & 3 = 1, length ((b0 >> 2) & 7) + 3 = 10, distance b1 + 1.
    const uint8_t run[] = {0x10, 0xFB, 0, 0, 11, 0x1D, 0x00, 'x', 0xFC};
    ASSERT_EQ(LzDecompress(run, sizeof run, out, sizeof out, true), 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), std::string(11, 'x'));
    // A back copy before the start of the output, and output past the capacity, are refused.
    const uint8_t before[] = {0x10, 0xFB, 0, 0, 3, 0x00, 0x05, 0xFC};
    EXPECT_EQ(LzDecompress(before, sizeof before, out, sizeof out, true), -1);
    EXPECT_EQ(LzDecompress(run, sizeof run, out, 5, true), -1);
    // A stream cut inside a command.
    EXPECT_EQ(LzDecompress(run, 6, out, sizeof out, true), -1);
}

TEST(LzDecompress, RoundTripsTheWriter) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 5000; ++i) data.push_back(static_cast<uint8_t>((i / 7) % 5 == 0 ? i : (i % 13) * 3));
    std::vector<uint8_t> lz = datagen::LzCompress(data);
    EXPECT_LT(lz.size(), data.size());
    std::vector<uint8_t> out(data.size());
    ASSERT_EQ(LzDecompress(lz.data(), lz.size(), out.data(), out.size(), true), 5000);
    EXPECT_EQ(out, data);
}

TEST(PaletteCodec, KeyAndDeltaFramesRebuildThePictures) {
    const int w = 32, h = 16;
    std::vector<datagen::MovieRgb> pal;
    for (int i = 0; i < 40; ++i) pal.push_back({uint8_t(i * 6), uint8_t(250 - i), uint8_t(i * 3)});
    std::vector<uint8_t> a(w * h), b(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            a[y * w + x] = static_cast<uint8_t>((x / 4 + y / 4) % 40);
            // b: a moved four pixels left, one block of noise and one block of two colours.
            b[y * w + x] = x + 4 < w ? a[y * w + x + 4] : 3;
            if (x >= 8 && x < 12 && y < 4) b[y * w + x] = static_cast<uint8_t>((x * 7 + y * 3) % 40);
            if (x >= 16 && x < 20 && y >= 12) b[y * w + x] = static_cast<uint8_t>((x + y) % 2 ? 1 : 2);
        }
    std::vector<uint8_t> key = datagen::EncodeKeyFrame(w, h, pal, a);
    QmPaletteCodec codec;
    EXPECT_FALSE(codec.DecodeDeltaFrame(key.data(), key.size())) << "no delta before a key frame";
    ASSERT_TRUE(codec.KeyFrameHeader(key.data(), key.size(), 50));
    EXPECT_EQ(codec.Palette()[39].r, 39 * 6 / 2);
    EXPECT_EQ(codec.Palette()[0].g, 125);
    ASSERT_TRUE(codec.DecodeKeyFrame(key.data(), key.size()));
    EXPECT_EQ(std::vector<uint8_t>(codec.Picture(), codec.Picture() + w * h), a);
    std::vector<uint8_t> delta = datagen::EncodeDeltaFrame(w, h, a, b, {{0, 0}, {4, 0}});
    ASSERT_TRUE(codec.DecodeDeltaFrame(delta.data(), delta.size()));
    EXPECT_EQ(std::vector<uint8_t>(codec.Picture(), codec.Picture() + w * h), b);
    // The frame used all three block forms.
    EXPECT_GT(delta[2] | delta[3] << 8, 0) << "raw blocks";
    EXPECT_GT(delta[4] | delta[5] << 8, 0) << "four-colour blocks";
}

TEST(PaletteCodec, MotionValuesFourColourSelectorsAndBrokenCodes) {
    // A 4x4 frame, then deltas built by hand: one vector, no raw blocks, one four-colour block.
    std::vector<datagen::MovieRgb> pal(4, {0, 0, 0});
    std::vector<uint8_t> pic(16 * 8);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> key = datagen::EncodeKeyFrame(16, 8, pal, pic);
    QmPaletteCodec codec;
    ASSERT_TRUE(codec.KeyFrameHeader(key.data(), key.size(), 100));
    ASSERT_TRUE(codec.DecodeKeyFrame(key.data(), key.size()));
    auto delta = [](uint16_t mx, uint16_t my, uint32_t selector, std::vector<uint8_t> codes) {
        std::vector<uint8_t> d = {1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0};  // V 1, R 0, F 1, B 2
        uint32_t motion = mx | (uint32_t(my) << 10);
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(motion >> (8 * i)));
        for (uint8_t c : {10, 20, 30, 40}) d.push_back(c);
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(selector >> (8 * i)));
        d.insert(d.end(), codes.begin(), codes.end());
        return d;
    };
    // 0x3FF is dx -1: block 1 (x 4) copies the previous picture from x 3.
    auto d1 = delta(0x3FF, 0, 0, {0b01010001, 0b01010101});  // block 1 takes the vector, the rest the four colours
    ASSERT_TRUE(codec.DecodeDeltaFrame(d1.data(), d1.size()));
    EXPECT_EQ(codec.Picture()[4], pic[3]);
    EXPECT_EQ(codec.Picture()[16 + 7], pic[16 + 6]);
    EXPECT_EQ(codec.Picture()[0], 10) << "selector word 0 fills with c0";
    auto d2 = delta(0, 0, 0xFFFFFFFF, {0x55, 0x55});
    ASSERT_TRUE(codec.DecodeDeltaFrame(d2.data(), d2.size()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(codec.Picture()[y * 16 + x], 40);
    // 0x200 is -512: far outside the picture, refused; the block keeps its old pixels.
    auto d3 = delta(0, 0x200, 0, {0x54, 0x55});
    EXPECT_FALSE(codec.DecodeDeltaFrame(d3.data(), d3.size()));
    EXPECT_EQ(codec.Picture()[0], 40);
    // A code past the tables (3 >= V + R + F = 2) and a frame cut short.
    auto d4 = delta(0, 0, 0, {0xFF, 0xFF});
    EXPECT_FALSE(codec.DecodeDeltaFrame(d4.data(), d4.size()));
    EXPECT_FALSE(codec.DecodeDeltaFrame(d4.data(), d4.size() - 2));
}

TEST(DctTables, ZigzagFactorsAndQuantisation) {
    // The zig-zag walk computed by stepping the anti-diagonals, then transposed.
    int zz[64], n = 0;
    for (int s = 0; s < 15; ++s)
        for (int i = 0; i < 8; ++i) {
            int r = s % 2 ? i : s - i, c = s - r;
            if (s % 2 == 0) r = std::min(s, 7) - i, c = s - r;
            if (r < 0 || r > 7 || c < 0 || c > 7) continue;
            zz[n++] = r * 8 + c;
        }
    ASSERT_EQ(n, 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(kQmZigzag[i], (zz[i] % 8) * 8 + zz[i] / 8) << i;

    const int* a = QmAanFactors();
    EXPECT_EQ(a[0], 8192);
    auto s = [](int k) { return k ? std::sqrt(2.0) * std::cos(k * kPi / 16) : 1.0; };
    for (int i = 0; i < 64; ++i) EXPECT_EQ(a[i], std::lround(8192 / (s(i / 8) * s(i % 8))));
    EXPECT_EQ(*std::max_element(a, a + 64), a[63]);
    EXPECT_EQ(a[1], 5906);  // 8192 / 1.38704

    // Kind 3 at quality 50: d = 11 + 8 = 19, e = 25 - 19 + 10 = 16.
    int q[64];
    QmBuildKind3Table(50, q);
    EXPECT_EQ(q[0], 8192 * 19);
    EXPECT_EQ(q[7 * 8 + 7], a[63] * (19 + 16 * 14 / 14));
    EXPECT_EQ(q[1], a[1] * (19 + 16 / 14));
    // Kind 4: quality 100 is flat 8; otherwise the MPEG matrix with Q[0] always 8 A[0].
    QmBuildKind4Table(100, q);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(q[i], a[i] * 8);
    QmBuildKind4Table(75, q);
    EXPECT_EQ(q[0], 65536);
    // t = 16 * 32 * 0.0625 * 65536 = 2097152; Q = A * 32 exactly.
    EXPECT_EQ(q[1], a[1] * 32);
    EXPECT_EQ(kQmMpegIntraMatrix[63], 83);
}

TEST(DctTables, AcCodesFormACompletePrefixCode) {
    // With the end-of-block (10) and escape (000001) codes the table covers all bit strings but
    // those starting with twelve zeros.
    double sum = 1.0 / 4 + 1.0 / 64;
    for (int i = 0; i < kQmAcCodeCount; ++i) sum += std::ldexp(1.0, -kQmAcCodes[i].length);
    EXPECT_DOUBLE_EQ(sum, 1.0 - std::ldexp(1.0, -12));
    EXPECT_EQ(kQmAcCodeCount, 111);
}

TEST(DctTables, InverseTransformGivesTheCosineBasis) {
    // A single coefficient scaled by its factor comes out as half the JPEG inverse transform.
    const int* a = QmAanFactors();
    for (int k : {0, 1, 8, 9, 18, 27, 36, 45, 54, 63, 7, 56}) {
        int64_t in[64] = {};
        const int level = 40;
        in[k] = static_cast<int64_t>(a[k]) * level * 16;
        int out[64];
        QmInverseDct(in, out);
        int v = k / 8, u = k % 8;
        double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double f = 0.25 * cu * cv * level * 16 * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
                EXPECT_NEAR(out[y * 8 + x], f / 2, 1.01) << k << " " << x << "," << y;
            }
    }
}

// One 16x16 frame in a plain 5-5-5 surface.
struct Surface {
    std::vector<uint16_t> px, prev;
    QmDctTarget t;
    Surface(int w, int h, bool doubled = false) : px(static_cast<size_t>(w * h * (doubled ? 2 : 1)), 0xABCD), prev(px.size(), 0) {
        t.pixels = px.data();
        t.previous = prev.data();
        t.width = w;
        t.height = h;
        t.pitch = w * (doubled ? 2 : 1);
        t.doubled = doubled;
    }
};

QmColorTables Tables(QmPixelFormat f = QmPixelFormat::Rgb555()) {
    QmColorTables t;
    t.Build(f, 100);
    return t;
}

bool SameTables(const QmColorTables& a, const QmColorTables& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(x, y, sizeof x) == 0; };
    return a.fifteenBit == b.fifteenBit && same(a.fastY, b.fastY) && same(a.fastCb, b.fastCb) && same(a.fastCr, b.fastCr) &&
           same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue) && same(a.rc, b.rc) && same(a.bc, b.bc) &&
           same(a.gb, b.gb) && same(a.gr, b.gr);
}

// Tables taken again for a format and brightness are those built for them, whatever was asked
// in between.
TEST(ColourTables, ReusedTablesAreThoseOfTheirOwnFormatAndBrightness) {
    const QmPixelFormat bgr{5, 5, 5, 0, 5, 10};
    const struct {
        QmPixelFormat format;
        int brightness;
    } asks[] = {{QmPixelFormat::Rgb565(), 100}, {QmPixelFormat::Rgb565(), 100}, {QmPixelFormat::Rgb555(), 100},
                {QmPixelFormat::Rgb555(), 80},  {bgr, 80},                      {QmPixelFormat::Rgb565(), 100},
                {QmPixelFormat::Rgb565(), 60}};
    for (const auto& ask : asks) {
        QmColorTables reused, fresh;
        reused.BuildOrReuse(ask.format, ask.brightness);
        fresh.Build(ask.format, ask.brightness);
        EXPECT_TRUE(SameTables(reused, fresh)) << ask.format.redShift << " " << ask.brightness;
    }
    QmColorTables a, b;
    a.Build(QmPixelFormat::Rgb565(), 100);
    b.Build(QmPixelFormat::Rgb565(), 60);
    EXPECT_FALSE(SameTables(a, b)) << "brightness changes the tables";
    b.Build(QmPixelFormat::Rgb555(), 100);
    EXPECT_FALSE(SameTables(a, b)) << "so does the format";
}

TEST(Kind3, ShortFormsAndSkippedMacroblocks) {
    QmColorTables tab = Tables();
    int q[64];
    QmBuildKind3Table(50, q);
    // L = 3 with zero samples: mid-grey (128 + 1 in every channel, 16 of 31 in 5 bits).
    Surface s(32, 16);
    std::vector<uint8_t> data = {3, 0, 0, 0, 5, 1, 2, 3, 4, 5};  // second macroblock: L 5 is skipped
    EXPECT_EQ(QmDecodeKind3Frame(tab, q, data.data(), data.size(), s.t), 0);
    const uint16_t grey = 16 << 10 | 16 << 5 | 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(s.px[y * 32 + x], grey);
        for (int x = 16; x < 32; ++x) ASSERT_EQ(s.px[y * 32 + x], 0xABCD) << "skipped macroblock untouched";
    }
    // L = 12 takes every second byte; quadrants are TL, TR, BL, BR.
    Surface s2(16, 16);
    std::vector<uint8_t> d12 = {12, 40, 99, 0, 99, 0, 99, 0, 99, 0, 99, 0, 99};
    QmDecodeKind3Frame(tab, q, d12.data(), d12.size(), s2.t);
    EXPECT_NE(s2.px[0], s2.px[15]);
    EXPECT_EQ(s2.px[15], grey);
    EXPECT_EQ(s2.px[15 * 16 + 15], grey);
    // Data that ends inside a macroblock is reported.
    EXPECT_GT(QmDecodeKind3Frame(tab, q, d12.data(), 5, s2.t), 0);
}

// Six coded blocks whose first block carries `codes` after a zero DC; the rest are all zero.
std::vector<uint8_t> CodedMacroblock(const std::vector<std::pair<uint32_t, int>>& codes) {
    std::vector<uint8_t> bytes;
    int bit = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            if (bit == 0) bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(((v >> i) & 1) << bit);
            bit = (bit + 1) & 7;
        }
    };
    for (int b = 0; b < 6; ++b) {
        put(0, 8);
        int filled = 0;
        if (b == 0)
            for (auto [v, n] : codes) put(v, n), filled += 0;
        (void)filled;
        // 63 zeros: 101 with n = 31.
        put(31 << 3 | 5, 8);
    }
    bytes.resize(std::max<size_t>(bytes.size(), 13), 0);
    bytes.insert(bytes.begin(), static_cast<uint8_t>(bytes.size()));
    return bytes;
}

TEST(Kind3, CodeTableEdgeCases) {
    QmColorTables tab = Tables();
    int q[64];
    QmBuildKind3Table(50, q);
    struct Case {
        std::vector<std::pair<uint32_t, int>> codes;
        int position, level;  // the one coefficient the codes set (transmission position)
    } cases[] = {
        {{{0x7F, 8}}, 1, 31},               // x11 with six bits 011111
        {{{0x83, 8}}, 1, -32},              // 100000
        {{{0xFF, 8}, {0x80, 8}}, 1, -128},  // all ones: the next byte is the level
        {{{0x09, 8}, {2, 3}}, 3, 1},        // two zeros, then +1
        {{{0x0D, 8}, {6, 3}}, 4, -1},       // three zeros, then -1
        {{{0, 3}, {4, 3}, {2, 3}}, 4, 1},   // one zero, two zeros, +1
    };
    for (auto& c : cases) {
        // The codes fill positions up to and including the coefficient; the trailing run of the
        // helper then passes position 63, which the decoder clips and reports.
        std::vector<uint8_t> mb = CodedMacroblock(c.codes);
        Surface s(16, 16);
        QmDecodeKind3Frame(tab, q, mb.data(), mb.size(), s.t);
        int64_t coef[64] = {};
        int at = kQmZigzag[c.position];
        coef[at] = static_cast<int64_t>(c.level) * q[at];
        int samples[64];
        QmInverseDct(coef, samples);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(s.px[y * 16 + x], tab.Fast(samples[y * 8 + x], 0, 0)) << c.position << " " << x << "," << y;
    }
}

double Psnr(const datagen::MoviePicture& pic, const std::vector<uint16_t>& px, int pitch, bool doubled, bool is565) {
    double se = 0;
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            uint16_t p = px[static_cast<size_t>(y) * pitch + x * (doubled ? 2 : 1)];
            int r = is565 ? (p >> 11) << 3 : ((p >> 10) & 31) << 3;
            int g = is565 ? ((p >> 5) & 63) << 2 : ((p >> 5) & 31) << 3;
            int b = (p & 31) << 3;
            auto c = pic.at(x, y);
            se += (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
            n += 3;
        }
    return 10 * std::log10(255.0 * 255.0 / (se / n));
}

datagen::MoviePicture TestPicture(int shift) {
    datagen::MoviePicture p;
    p.width = 64;
    p.height = 48;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int xs = x - shift;
            datagen::MovieRgb c = {uint8_t(60 + y * 2), uint8_t(80 + x), uint8_t(150 - y)};
            if (xs >= 16 && xs < 40 && y >= 10 && y < 30) c = {180, 90, 60};
            p.pixels.push_back(c);
        }
    return p;
}

TEST(DctFrames, WriterFramesDecodeAboveThirtyDecibels) {
    for (bool is565 : {false, true}) {
        QmColorTables tab = Tables(is565 ? QmPixelFormat::Rgb565() : QmPixelFormat::Rgb555());
        for (bool doubled : {false, true}) {
            datagen::MoviePicture a = TestPicture(0), b = TestPicture(3);
            // Kind 3.
            std::vector<uint8_t> k3 = datagen::EncodeKind3Frame(a, 80);
            int q[64];
            QmBuildKind3Table(k3[4], q);
            Surface s(64, 48, doubled);
            EXPECT_EQ(QmDecodeKind3Frame(tab, q, k3.data() + 8, k3.size() - 8, s.t), 0);
            EXPECT_GE(Psnr(a, s.px, s.t.pitch, doubled, is565), 30.0) << "kind 3 " << is565 << doubled;
            // Kind 4, all intra, then a frame of motion copies over it, then precise.
            std::vector<uint8_t> k4 = datagen::EncodeKind4Frame(a, nullptr, 90, false);
            QmBuildKind4Table(k4[4], q);
            EXPECT_EQ(QmDecodeKind4Frame(tab, q, k4[7], k4.data(), k4.size(), s.t), 0);
            EXPECT_GE(Psnr(a, s.px, s.t.pitch, doubled, is565), 30.0) << "kind 4 " << is565 << doubled;
            s.prev = s.px;
            std::vector<uint8_t> k4m = datagen::EncodeKind4Frame(b, &a, 90, false);
            EXPECT_LT(k4m.size(), k4.size()) << "motion copies are short";
            EXPECT_EQ(QmDecodeKind4Frame(tab, q, k4m[7], k4m.data(), k4m.size(), s.t), 0);
            EXPECT_GE(Psnr(b, s.px, s.t.pitch, doubled, is565), 30.0) << "kind 4 motion " << is565 << doubled;
            std::vector<uint8_t> k4p = datagen::EncodeKind4Frame(a, nullptr, 90, true);
            EXPECT_EQ(QmDecodeKind4Frame(tab, q, k4p[7], k4p.data(), k4p.size(), s.t), 0);
            EXPECT_GE(Psnr(a, s.px, s.t.pitch, doubled, is565), 30.0) << "kind 4 precise " << is565 << doubled;
        }
    }
}

TEST(DctFrames, MotionOffsetsAndAllIntraFlag) {
    QmColorTables tab = Tables();
    int q[64];
    QmBuildKind4Table(100, q);
    Surface s(48, 32);
    for (size_t i = 0; i < s.prev.size(); ++i) s.prev[i] = static_cast<uint16_t>(i);
    // Macroblock (16, 16): flag 1, unused bit, dx 15 (-1), dy 1: copies from (17, 15).
    // The first five macroblocks: flag 1, dx 0, dy 0 (copies in place). Bits MSB first.
    std::vector<int> bits;
    auto put = [&](int v, int n) {
        for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    };
    for (int m = 0; m < 6; ++m) {
        put(1, 1);
        put(0, 1);
        put(m == 4 ? 15 : 0, 4);
        put(m == 4 ? 1 : 0, 4);
    }
    std::vector<uint8_t> data = {48, 0, 32, 0, 100, 0, 0, 0};
    while (bits.size() % 32) bits.push_back(0);
    for (size_t w = 0; w < bits.size(); w += 32) {
        uint32_t word = 0;
        for (int i = 0; i < 32; ++i) word = word << 1 | static_cast<uint32_t>(bits[w + static_cast<size_t>(i)]);
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    EXPECT_EQ(QmDecodeKind4Frame(tab, q, 0, data.data(), data.size(), s.t), 0);
    EXPECT_EQ(s.px[0], s.prev[0]);
    EXPECT_EQ(s.px[16 * 48 + 16], s.prev[15 * 48 + 17]);
    EXPECT_EQ(s.px[31 * 48 + 31], s.prev[30 * 48 + 32]);
    // With the all-intra flag no flag bits are read: the same bits decode as intra blocks.
    Surface s2(48, 32);
    QmDecodeKind4Frame(tab, q, 1, data.data(), data.size(), s2.t);
    EXPECT_NE(s2.px[16 * 48 + 16], s.prev[15 * 48 + 17]);
}

TEST(DctFrames, SamplesBeyondSixteenBitsWrapInTheSevenBitTables) {
    // A valid all-intra frame whose luma DC predictor climbs (or falls) by 255 in every block:
    // block n (from 1) has coefficient 0 = 255 n * 65536 (Q[0] = 8 * 8192 at any quality), a
    // flat block of (255 n * 65536) >> 17 = floor(255 n / 2), and from n = 258 on that lies
    // beyond 16 bits. The fast tables take its low 7 bits, whatever its size.
    QmColorTables tab = Tables();
    int q[64];
    QmBuildKind4Table(0, q);
    ASSERT_EQ(q[0], 65536);
    constexpr int kW = 64, kH = 272;  // 68 macroblocks, 272 luma blocks
    for (int sign : {1, -1}) {
        std::vector<int> bits;
        auto put = [&](int v, int n) {
            for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
        };
        for (int m = 0; m < (kW / 16) * (kH / 16); ++m) {
            for (int b = 0; b < 4; ++b) {
                put(0x7E, 7);                      // luma dc size 8: 1111110
                put(sign > 0 ? 0xFF : 0x00, 8);    // +255, or 0 - 255
                put(2, 2);                         // end of block
            }
            for (int b = 0; b < 2; ++b) {
                put(0, 2);  // chroma dc size 0
                put(2, 2);
            }
        }
        std::vector<uint8_t> data = {kW, 0, kH & 255, kH >> 8, 0, 0, 0, 1};
        for (int pad = 0; pad < 64; ++pad) bits.push_back(0);
        while (bits.size() % 32) bits.push_back(0);
        for (size_t w = 0; w < bits.size(); w += 32) {
            uint32_t word = 0;
            for (int i = 0; i < 32; ++i) word = word << 1 | static_cast<uint32_t>(bits[w + static_cast<size_t>(i)]);
            for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
        Surface s(kW, kH);
        EXPECT_EQ(QmDecodeKind4Frame(tab, q, 1, data.data(), data.size(), s.t), 0);
        int n = 0;
        for (int my = 0; my < kH; my += 16)
            for (int mx = 0; mx < kW; mx += 16)
                for (int quad = 0; quad < 4; ++quad) {
                    ++n;
                    const long long v = sign * 255LL * n;
                    const long long sample = v >= 0 ? v / 2 : -((-v + 1) / 2);  // floor of v / 2
                    const int x = mx + (quad & 1) * 8 + 3, y = my + (quad >> 1) * 8 + 5;
                    ASSERT_EQ(s.px[static_cast<size_t>(y * kW + x)], tab.Fast(static_cast<int>(sample & 127), 0, 0))
                        << "sign " << sign << " block " << n << " sample " << sample;
                }
    }
}

TEST(DctFrames, BrokenStreamsStayInsideTheSurface) {
    QmColorTables tab = Tables();
    int q[64];
    QmBuildKind4Table(50, q);
    Surface s(32, 32);
    std::vector<uint8_t> junk(8, 0);
    for (int i = 0; i < 200; ++i) junk.push_back(static_cast<uint8_t>(i * 97 + 13));
    EXPECT_GT(QmDecodeKind4Frame(tab, q, 0, junk.data(), junk.size(), s.t) + QmDecodeKind4Frame(tab, q, 1, junk.data(), 12, s.t), 0);
    // A surface that is not a whole number of macroblocks is refused.
    Surface odd(20, 16);
    EXPECT_EQ(QmDecodeKind3Frame(tab, q, junk.data(), junk.size(), odd.t), 1);
}

}  // namespace

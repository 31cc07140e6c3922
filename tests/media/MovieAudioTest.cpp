/*
 * Checks the movie sound decoders sample by sample against small reference decoders written here
 * and against values worked by hand, then runs encoder output back through the XA decoder. The
 * decoders keep their state in variables of the caller: a sample position and two past samples per
 * channel for XA, a packed predictor and step index for IMA. Passing the same variables to the
 * next call continues the stream, and several tests split or chain units to prove it. Output is
 * interleaved left and right, so index 2 * i is the left value of sample i.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/movie/QmAdpcm.h"
#include "tools/datagen/lib/MovieWriter.h"

namespace {

// An independent reading of the XA-style unit: nibble in the top of a 32-bit word, shifted down
// by shift + 8, filtered in 1/256 units.
struct XaRef {
    // The last two decoded samples, after clamping. A test that starts the decoder with other
    // history must set the same values here.
    int newer = 0, older = 0;
    // The order is sign extension, scaling, filter, rounding, clamp. For nibble 7, shift 12,
    // filter 0 and no history: 7 x 2^28 shifted down by 20 is 1792, plus 128 is 1920, over 256 is
    // 7.
    int next(int nibble, int shift, int filter) {
        static const int k0[4] = {0, 240, 460, 392}, k1[4] = {0, 0, -208, -220};
        // Nibbles 8 to 15 stand for -8 to -1.
        int n = nibble >= 8 ? nibble - 16 : nibble;
        long long t = (long long)n * (1LL << 28);
        t >>= (shift + 8);
        long long x = (t + (long long)k0[filter] * newer + (long long)k1[filter] * older + 128);
        // C++ division rounds toward zero, so negatives need their own branch: -1 must give -1
        // here, where plain division would give 0.
        x = x >= 0 ? x / 256 : -((-x + 255) / 256);  // floor division
        x = std::clamp<long long>(x, -32768, 32767);
        // The old newer has to move down before it is overwritten. The clamped value goes into the
        // history, so clipping affects the samples that follow.
        older = newer;
        newer = (int)x;
        return (int)x;
    }
};

TEST(XaAdpcm, FilterZeroShiftTwelveGivesTheNibbleValues) {
    // A mono unit is one header byte, with the filter in the high nibble and the shift in the low,
    // and 14 data bytes holding 28 nibbles.
    std::vector<uint8_t> unit(15);
    unit[0] = 0x0C;  // filter 0, shift 12
    // Byte 1 becomes 0x23, so sample 0 has nibble 2 and sample i has nibble (i + 2) & 15. Sample 6
    // is the first negative one, nibble 8 read as -8. This also fixes the high nibble as the
    // earlier sample.
    for (int i = 1; i < 15; ++i) unit[i] = static_cast<uint8_t>(((2 * i) & 15) << 4 | ((2 * i + 1) & 15));
    std::vector<int16_t> out(56);
    int16_t* o = out.data();
    int pos = 0, newer = 0, older = 0;
    XaDecodeMono(28, &pos, &newer, &older, unit.data(), unit.size(), &o);
    EXPECT_EQ(pos, 28);
    EXPECT_EQ(o - out.data(), 56);
    for (int i = 0; i < 28; ++i) {
        int n = (i + 2) & 15;
        int expect = n >= 8 ? n - 16 : n;
        EXPECT_EQ(out[2 * i], expect) << i;
        EXPECT_EQ(out[2 * i + 1], expect) << "mono goes to both channels";
    }
}

TEST(XaAdpcm, ShiftsThirteenToFifteenFollowTheFormula) {
    // Filter 0: x = (n << 28 >> (s + 8) + 128) >> 8, i.e. (n * 2^(20 - s) + 128) >> 8 with a
    // floor shift. Worked by hand for the nibbles 7, 1, 2, 3, -1, -8 (shift 12 gives n itself).
    struct Case {
        int shift;
        int expect[6];
    } cases[] = {
        {13, {4, 1, 1, 2, 0, -4}},   // n * 128 + 128: 1024, 256, 384, 512, 0, -896; over 256
        {14, {2, 0, 1, 1, 0, -2}},   // n * 64 + 128: 576, 192, 256, 320, 64, -384
        {15, {1, 0, 0, 0, 0, -1}},   // n * 32 + 128: 352, 160, 192, 224, 96, -128
    };
    const uint8_t nibbles[6] = {7, 1, 2, 3, 15, 8};
    for (const Case& c : cases) {
        std::vector<uint8_t> mono(15, 0), stereo(30, 0);
        mono[0] = static_cast<uint8_t>(c.shift);  // filter 0
        // Stereo units have two header bytes, filters then shifts, each with the left channel in
        // the high nibble. Byte 0 stays zero, so both channels use filter 0.
        stereo[1] = static_cast<uint8_t>(c.shift << 4 | c.shift);
        for (int i = 0; i < 6; i += 2) mono[1 + i / 2] = static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]);
        // The right channel gets the nibbles in reverse order, so swapped channels would show: the
        // first byte is 0x78, which at shift 13 must give 4 on the left and -4 on the right.
        for (int i = 0; i < 6; ++i) stereo[2 + i] = static_cast<uint8_t>(nibbles[i] << 4 | nibbles[5 - i]);
        std::vector<int16_t> out(56), so(56);
        int16_t* o = out.data();
        int pos = 0, newer = 0, older = 0;
        XaDecodeMono(28, &pos, &newer, &older, mono.data(), mono.size(), &o);
        o = so.data();
        int p2 = 0, ln = 0, lo = 0, rn = 0, ro = 0;
        XaDecodeStereo(28, &p2, &ln, &lo, &rn, &ro, stereo.data(), stereo.size(), &o);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out[2 * i], c.expect[i]) << "shift " << c.shift << " nibble " << i;
            EXPECT_EQ(so[2 * i], c.expect[i]) << "left, shift " << c.shift << " nibble " << i;
            EXPECT_EQ(so[2 * i + 1], c.expect[5 - i]) << "right, shift " << c.shift << " nibble " << i;
        }
    }
    // With history: filter 1 (240/256) and shift 13 from newer = 1000: nibble 7 gives
    // (896 + 240000 + 128) >> 8 = 941, then nibble -8 gives (-1024 + 225840 + 128) >> 8 = 878.
    std::vector<uint8_t> unit(15, 0);
    // Filter 1 in the high nibble, shift 13 in the low; the data byte 0x78 then holds nibbles 7
    // and -8.
    unit[0] = 0x1D;
    unit[1] = 0x78;
    std::vector<int16_t> out(56);
    int16_t* o = out.data();
    int pos = 0, newer = 1000, older = 0;
    XaDecodeMono(28, &pos, &newer, &older, unit.data(), unit.size(), &o);
    EXPECT_EQ(out[0], 941);
    EXPECT_EQ(out[2], 878);
}

TEST(XaAdpcm, MonoAndStereoMatchTheFormulaAndClamp) {
    // Every filter and a spread of shifts, with history that drives the sums past the limits.
    for (int filter = 0; filter < 4; ++filter) {
        for (int shift : {0, 3, 8, 12}) {
            std::vector<uint8_t> mono(30), stereo(30);
            mono[0] = static_cast<uint8_t>(filter << 4 | shift);
            // The second unit mirrors the first one's parameters, so filter and shift usually
            // change at the boundary while the history carries over. Filter 1 with shift 3 is
            // followed by filter 2 with shift 9.
            mono[15] = static_cast<uint8_t>(((3 - filter) << 4) | (12 - shift));
            for (int i = 1; i < 15; ++i) mono[i] = static_cast<uint8_t>(0x7 << 4 | 0x7);  // big positive steps
            for (int i = 16; i < 30; ++i) mono[i] = static_cast<uint8_t>(0x88);           // big negative steps
            XaRef ref;
            // Opposite signs make the two-tap filters overshoot at once: filter 2 alone gives (460
            // + 208) x 30000 / 256, about 78281, far above 32767.
            ref.newer = 30000;
            ref.older = -30000;
            std::vector<int16_t> out(112);
            int16_t* o = out.data();
            int pos = 0, newer = ref.newer, older = ref.older;
            XaDecodeMono(56, &pos, &newer, &older, mono.data(), mono.size(), &o);
            ASSERT_EQ(pos, 56);
            for (int i = 0; i < 56; ++i) {
                // Sample 29 is unit 1, sample 1: byte 15 + 1 + 0 = 16, low nibble.
                int u = i / 28, k = i % 28;
                uint8_t b = mono[u * 15 + 1 + k / 2];
                int nib = k % 2 ? b & 15 : b >> 4;
                int f = mono[u * 15] >> 4, s = mono[u * 15] & 15;
                ASSERT_EQ(out[2 * i], ref.next(nib, s, f)) << filter << " " << shift << " " << i;
            }
            // The history handed back matters as much as the sound, since the next call starts
            // from it.
            EXPECT_EQ(newer, ref.newer);
            EXPECT_EQ(older, ref.older);

            // Left and right get different filters and shifts, so a decoder that mixed up the
            // header nibbles would fail.
            stereo[0] = static_cast<uint8_t>(filter << 4 | (3 - filter));
            stereo[1] = static_cast<uint8_t>(shift << 4 | (12 - shift));
            for (int i = 2; i < 30; ++i) stereo[i] = static_cast<uint8_t>((i * 37) & 255);
            XaRef l, r;
            std::vector<int16_t> so(56);
            o = so.data();
            int p2 = 0, ln = 0, lo = 0, rn = 0, ro = 0;
            XaDecodeStereo(28, &p2, &ln, &lo, &rn, &ro, stereo.data(), stereo.size(), &o);
            for (int i = 0; i < 28; ++i) {
                ASSERT_EQ(so[2 * i], l.next(stereo[2 + i] >> 4, shift, filter));
                ASSERT_EQ(so[2 * i + 1], r.next(stereo[2 + i] & 15, 12 - shift, 3 - filter));
            }
        }
    }
}

TEST(XaAdpcm, ResumesInsideAChunkAndNeverReadsPastIt) {
    std::vector<uint8_t> units(45);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<uint8_t>(i * 29 + 3);
    // Headers are overwritten so the units use filters 0, 1 and 2 at shift 10. Units 1 and 2 then
    // depend on earlier samples, and history lost between calls would change the result.
    for (int u = 0; u < 3; ++u) units[u * 15] = static_cast<uint8_t>((u % 4) << 4 | 10);
    std::vector<int16_t> whole(3 * 56), parts(3 * 56);
    int16_t* o = whole.data();
    int pos = 0, n = 0, d = 0;
    XaDecodeMono(84, &pos, &n, &d, units.data(), units.size(), &o);
    o = parts.data();
    int p2 = 0, n2 = 0, d2 = 0;
    XaDecodeMono(28, &p2, &n2, &d2, units.data(), units.size(), &o);
    XaDecodeMono(56, &p2, &n2, &d2, units.data(), units.size(), &o);  // starts at the unit holding 28
    EXPECT_EQ(whole, parts);
    // A request past the data stops at its last whole unit.
    o = parts.data();
    int p3 = 0, n3 = 0, d3 = 0;
    // 44 bytes hold two whole units and 14 bytes of a third, so of the 280 samples asked for only
    // 2 x 28 = 56 are decoded.
    XaDecodeMono(28 * 10, &p3, &n3, &d3, units.data(), 44, &o);
    EXPECT_EQ(p3, 56);
}

// The IMA reference: the standard difference rule on plain step indexes.
struct ImaRef {
    int pred = 0, index = 0;
    // The difference uses the step from before this nibble; the index moves only afterwards. Each
    // fraction is truncated by itself: step 7 with nibble 7 gives 0 + 7 + 3 + 1 = 11, whereas 7 x
    // 15 / 8 in one division would give 13.
    int next(int n) {
        int step = kImaStepTable[index];
        int d = step / 8;
        if (n & 4) d += step;
        if (n & 2) d += step / 2;
        if (n & 1) d += step / 4;
        pred = std::clamp(pred + ((n & 8) ? -d : d), -32768, 32767);
        static const int t[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
        // The clamp keeps the next table lookup within entries 0 to 88.
        index = std::clamp(index + t[n & 7], 0, 88);
        return pred;
    }
};

TEST(ImaAdpcm, TwoChunksDecodeAsOneStreamWithClampedIndexes) {
    std::vector<uint8_t> data;
    // Nibble 7 raises the index by 8, so 11 of these bytes take it from 0 to 88. Nibble 0 lowers
    // it by 1, so the 40 zero bytes after them bring it to 48.
    for (int i = 0; i < 40; ++i) data.push_back(0x77);  // climbs to the top index and clamps at 32767
    for (int i = 0; i < 40; ++i) data.push_back(0x00);  // falls back to index 0
    for (int i = 0; i < 40; ++i) data.push_back(static_cast<uint8_t>(0xF8 ^ (i * 13)));
    std::vector<int16_t> out(data.size() * 2);
    uint32_t pred = 0, idx = 0;
    // Each byte holds one nibble per channel and yields two values, so 50 bytes fill 100 and the
    // second call writes from out + 100. The cut falls among the zero bytes, where a lost
    // predictor or index would show at once.
    ImaDecodeStereo(data.data(), out.data(), 50, &pred, &idx);
    ImaDecodeStereo(data.data() + 50, out.data() + 100, data.size() - 50, &pred, &idx);
    ImaRef l, r;
    int maxIndex = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        ASSERT_EQ(out[2 * i], l.next(data[i] >> 4)) << i;
        ASSERT_EQ(out[2 * i + 1], r.next(data[i] & 15)) << i;
        maxIndex = std::max(maxIndex, l.index);
        if (i == 39) {
            EXPECT_EQ(l.index, 88);
            EXPECT_EQ(out[2 * i], 32767);
        }
    }
    EXPECT_EQ(maxIndex, 88);
    // Both channels share one word, left in the low half; the cast restores the sign of the
    // predictor.
    EXPECT_EQ(static_cast<int16_t>(pred & 0xFFFF), l.pred);
    // The decoder stores the step index times 64, at most 88 x 64 = 5632, which fits its 16-bit
    // half.
    EXPECT_EQ(static_cast<int>(idx & 0xFFFF), l.index * 64);
    EXPECT_EQ(static_cast<int>(idx >> 16), r.index * 64);
}

TEST(MovieAudioEncoders, WriterOutputDecodesCloseToTheSource) {
    std::vector<int16_t> tone;
    // A square wave of 8000 either way on a slow ramp. It flips every 20 samples while a unit
    // holds 28, so the jumps fall at changing places within the units.
    for (int i = 0; i < 28 * 20; ++i) tone.push_back(static_cast<int16_t>(8000 * ((i / 20) % 2 ? 1 : -1) + i));
    int hist[4] = {0, 0, 0, 0};
    std::vector<uint8_t> xa = datagen::EncodeXaChunk(tone, 1, hist);
    ASSERT_EQ((xa.size() - 12) % 15, 0u);
    std::vector<int16_t> out(tone.size() * 2);
    int16_t* o = out.data();
    // The chunk opens with 12 bytes before its units; the starting history is read from bytes 4 to
    // 7, low byte first. The casts to 16 bits keep negative values negative.
    int pos = 0, n = static_cast<int16_t>(xa[4] | xa[5] << 8), d = static_cast<int16_t>(xa[6] | xa[7] << 8);
    XaDecodeMono(static_cast<int>(tone.size()), &pos, &n, &d, xa.data() + 12, xa.size() - 12, &o);
    double err = 0;
    for (size_t i = 0; i < tone.size(); ++i) err += std::abs(out[2 * i] - tone[i]);
    // The coding is lossy, so only the mean error is bounded, at a tenth of the wave's 8000.
    EXPECT_LT(err / tone.size(), 800.0);
}

}  // namespace

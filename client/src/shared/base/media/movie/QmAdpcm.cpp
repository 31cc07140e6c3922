/*
 * Turns 4-bit compressed audio into interleaved 16-bit stereo samples, from an XA-style form (mono
 * or stereo) and from an IMA form. The decoding state belongs to the caller: the last two samples
 * of a channel for XA, a predictor and a step index per channel for IMA. Consecutive calls must
 * pass the same variables back, or the sound jumps where they join. The XA functions check the
 * data size before each unit, while the IMA function reads exactly the bytes it is told to.
 */
#include "media/movie/QmAdpcm.h"

#include <algorithm>
#include <array>

namespace {

// The four prediction filters of XA ADPCM, in 1/256 units.
constexpr int kXaK0[4] = {0, 240, 460, 392};
// Weights of the older sample, as kXaK0 holds those of the newer; filter 0 uses neither.
constexpr int kXaK1[4] = {0, 0, -208, -220};
constexpr int kImaIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
// The last row of the step table, in the times-64 scale of the indexes.
constexpr int kMaxStepIndex64 = 88 * 64;

int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

// The shifted nibble is in 1/256 units like the filters, so adding 128 before the final shift
// rounds. With filter 0 and shift 0, nibble 7 gives 7340032 and then 28672.
int XaSample(int nibble, int shift, int filter, int* newer, int* older) {
    // The nibble sits in the top four bits of a word and is shifted down arithmetically (by 8 to
    // 23, all within the word).
    int32_t t = static_cast<int32_t>(static_cast<uint32_t>(nibble & 0xF) << 28) >> (shift + 8);
    int x = (t + kXaK0[filter] * *newer + kXaK1[filter] * *older + 128) >> 8;
    // Clamped before it enters the history, so the next prediction starts from a 16-bit value.
    x = Clamp16(x);
    *older = *newer;
    *newer = x;
    return x;
}

// Differences for every step and nibble, computed once (one row of 16 per step).
const std::array<int32_t, 89 * 16>& ImaDifferences() {
    static const std::array<int32_t, 89 * 16> table = [] {
        std::array<int32_t, 89 * 16> t{};
        for (int s = 0; s < 89; ++s) {
            for (int n = 0; n < 16; ++n) {
                int step = kImaStepTable[s];
                // An eighth of the step is always added, then the whole, half and quarter by bit.
                // Step 16 with nibble 5 gives 2 + 16 + 4 = 22, and nibble 13 gives -22.
                int d = step >> 3;
                if (n & 4) d += step;
                if (n & 2) d += step >> 1;
                if (n & 1) d += step >> 2;
                t[s * 16 + n] = (n & 8) ? -d : d;
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

const int16_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Works in whole units: a count of 30 decodes two, so `*out` needs room for 56 frames, and a
// position inside a unit decodes from that unit's start.
void XaDecodeMono(int count, int* pos, int* newer, int* older, const uint8_t* data, size_t dataBytes, int16_t** out) {
    if (count <= 0 || *pos < 0) return;
    size_t unit = static_cast<size_t>(*pos) / 28;
    int16_t* o = *out;
    for (int done = 0; done < count; done += 28, ++unit) {
        // After a stop here `*pos` and `*out` cover just the units decoded: 40 bytes hold two, and
        // the last 10 are left.
        if ((unit + 1) * 15 > dataBytes) break;
        const uint8_t* u = data + unit * 15;
        int filter = (u[0] >> 4) & 3, shift = u[0] & 0xF;
        for (int i = 1; i < 15; ++i) {
            for (int nib : {u[i] >> 4, u[i] & 0xF}) {
                int16_t s = static_cast<int16_t>(XaSample(nib, shift, filter, newer, older));
                *o++ = s;
                *o++ = s;
            }
        }
        *pos += 28;
    }
    *out = o;
}

void XaDecodeStereo(int count, int* pos, int* leftNewer, int* leftOlder, int* rightNewer, int* rightOlder,
                    const uint8_t* data, size_t dataBytes, int16_t** out) {
    if (count <= 0 || *pos < 0) return;
    size_t unit = static_cast<size_t>(*pos) / 28;
    int16_t* o = *out;
    for (int done = 0; done < count; done += 28, ++unit) {
        if ((unit + 1) * 30 > dataBytes) break;
        const uint8_t* u = data + unit * 30;
        // The high nibble is the left channel's in both header bytes; the mask keeps the filter
        // within its four entries.
        int lf = (u[0] >> 4) & 3, rf = u[0] & 3;
        int ls = u[1] >> 4, rs = u[1] & 0xF;
        for (int i = 2; i < 30; ++i) {
            *o++ = static_cast<int16_t>(XaSample(u[i] >> 4, ls, lf, leftNewer, leftOlder));
            *o++ = static_cast<int16_t>(XaSample(u[i] & 0xF, rs, rf, rightNewer, rightOlder));
        }
        *pos += 28;
    }
    *out = o;
}

void ImaDecodeStereo(const uint8_t* data, int16_t* out, size_t bytes, uint32_t* predictors, uint32_t* stepIndexes) {
    const auto& diff = ImaDifferences();
    // The casts restore the sign: 0xFFFF0001 unpacks to 1 on the left and -1 on the right.
    int pred[2] = {static_cast<int16_t>(*predictors & 0xFFFF), static_cast<int16_t>(*predictors >> 16)};
    int index[2] = {static_cast<int>(*stepIndexes & 0xFFFF), static_cast<int>(*stepIndexes >> 16)};
    // Keeps the first table lookup inside its 89 rows whatever index comes in.
    for (int c = 0; c < 2; ++c) index[c] = std::clamp(index[c], 0, kMaxStepIndex64);
    for (size_t i = 0; i < bytes; ++i) {
        int nibbles[2] = {data[i] >> 4, data[i] & 0xF};
        for (int c = 0; c < 2; ++c) {
            int n = nibbles[c];
            // Uses the index from before this nibble. From predictor 0 and index 0, nibble 7 adds
            // 11, then the index rises to 512, which is row 8 with step 16.
            pred[c] = Clamp16(pred[c] + diff[static_cast<size_t>(index[c] / 64) * 16 + n]);
            *out++ = static_cast<int16_t>(pred[c]);
            index[c] = std::clamp(index[c] + 64 * kImaIndexTable[n & 7], 0, kMaxStepIndex64);
        }
    }
    *predictors = (static_cast<uint32_t>(pred[0]) & 0xFFFF) | (static_cast<uint32_t>(pred[1]) << 16);
    *stepIndexes = static_cast<uint32_t>(index[0]) | (static_cast<uint32_t>(index[1]) << 16);
}

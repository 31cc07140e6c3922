/*
 * Carries runs of 5-5-5 pixels from a source onto a target by copying, recolouring through a hue's
 * 32 colours, or blending with fixed weights or a table. The operators share one signature, so
 * SpanRows and the name table can take any of them as a pointer. They keep no state of their own
 * but read drawHue and currentBlendTable at each call, so both must be set before the span is
 * drawn. Nothing is clipped here: the caller passes only pixels that exist.
 */
#include "render/SpanOps.h"

#include <cstddef>
#include <cstring>

#include "core/CApp.h"
#include "render/BlendTables.h"
#include "render/HueManager.h"
#include "render/LightTables.h"

int drawHue = 0;
// Starts at table 1, so a table blend works before the first SelectBlendTable.
const uint16_t (*currentBlendTable)[32] = blendTables[1];

namespace {
// The 32 colours of the current hue; a number outside the table reads entry 0 instead of
// running off it.
inline const uint16_t* Hue() {
    const int h = (drawHue >= 0 && drawHue < HueManager::kHueCount) ? drawHue : 0;
    return HueManager::hueTable[h].colors;
}
// The left side holds red and green, the right side green and blue; they match only when all three
// are equal. 0x4210 gives 0x210 on both sides. Pixel 0 counts as grey.
inline bool IsGrey(uint16_t p) { return (p >> 5) == (p & 0x3FF); }
// Clearing each channel's lowest bit leaves room for the carry of the channel below, so one
// addition serves all three. White over 0 gives 0x3DEF. The set lowest bit keeps the result from
// being 0.
inline uint16_t Blend50(uint16_t t, uint16_t s) { return uint16_t((((t & 0x7BDE) + (s & 0x7BDE)) >> 1) | 1); }
// Values are cut to 5 bits, so an entry above 31 cannot spill into the next channel.
inline uint16_t TableBlend(uint16_t t, uint16_t s) {
    const uint16_t (*b)[32] = currentBlendTable;
    return uint16_t(((b[(t >> 10) & 31][(s >> 10) & 31] & 31) << 10) | ((b[(t >> 5) & 31][(s >> 5) & 31] & 31) << 5) |
                    (b[t & 31][s & 31] & 31));
}
} // namespace

void SpanFill(uint16_t* target, uint16_t colour, int count) {
    for (int i = 0; i < count; ++i) target[i] = colour;
}

// The row offset is taken in ptrdiff_t, so a negative pitch walks upwards.
void SpanRows(SpanOp op, uint16_t* target, int pitch, const uint16_t* source, int width, int rows) {
    for (int r = 0; r < rows; ++r) op(target + ptrdiff_t(r) * pitch, source + ptrdiff_t(r) * width, width);
}

// Overlapping spans are allowed; the test keeps a negative count from turning into a huge size.
void SpanCopy(uint16_t* target, const uint16_t* source, int count) {
    if (count > 0) std::memmove(target, source, size_t(count) * 2);
}

// The transparent spans store every pixel (the old one where the source is 0), so that the
// loops vectorize; a branch per pixel of sparse text cost more than the blend itself.
void SpanCopyTransparent(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = source[i] ? source[i] : target[i];
}

// Red alone picks the colour: 0x4210 has red 16 and becomes H[16]. A source 0 is stored as H[0].
void SpanHue(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) target[i] = H[(source[i] >> 10) & 31];
}

void SpanHueTransparent(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) target[i] = source[i] ? H[(source[i] >> 10) & 31] : target[i];
}

void SpanHueByGreen(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) target[i] = H[(source[i] >> 5) & 31];
}

// Coloured pixels pass unchanged.
void SpanPartialHue(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) {
        const uint16_t s = source[i];
        target[i] = IsGrey(s) ? H[(s >> 10) & 31] : s;
    }
}

// Zero must be tested first, because it would pass as grey and store H[0].
void SpanPartialHueTransparent(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) {
        const uint16_t s = source[i];
        if (s) target[i] = IsGrey(s) ? H[(s >> 10) & 31] : s;
    }
}

void SpanBlend50(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = source[i] ? Blend50(target[i], source[i]) : target[i];
}

// The source has the greater weight: 0x7FFF over 0 gives 0x5AD7.
void SpanBlend75(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i)
        if (source[i]) target[i] = mix(source[i], target[i]);
}

// With no test for 0, an empty source pixel darkens the target to about a quarter.
void SpanBlend75All(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = mix(source[i], target[i]);
}

// The swapped arguments give the target the three quarters.
void SpanBlend25All(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = mix(target[i], source[i]);
}

void SpanHueBlend75(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i)
        if (source[i]) target[i] = mix(H[(source[i] >> 10) & 31], target[i]);
}

void SpanHueBlend75All(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) target[i] = mix(H[(source[i] >> 10) & 31], target[i]);
}

// Only recoloured grey pixels are blended; coloured ones replace the target.
void SpanPartialHueBlend75(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) {
        const uint16_t s = source[i];
        if (s) target[i] = IsGrey(s) ? mix(H[(s >> 10) & 31], target[i]) : s;
    }
}

void SpanPartialHueBlend75All(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) {
        const uint16_t s = source[i];
        target[i] = IsGrey(s) ? mix(H[(s >> 10) & 31], target[i]) : s;
    }
}

void SpanBlendTable(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = TableBlend(target[i], source[i]);
}

void SpanHueByGreenBlendTable(uint16_t* target, const uint16_t* source, int count) {
    const uint16_t* H = Hue();
    for (int i = 0; i < count; ++i) target[i] = TableBlend(target[i], H[(source[i] >> 5) & 31]);
}

// A pixel is replaced when its red exceeds green and blue together, which needs red of at least 1,
// so the rows used are 0 to 30. Source 0 fails the test and is stored as 0.
void SpanCensorBlood(uint16_t* target, const uint16_t* source, int count) {
    const int c = CApp::censoredBloodColor;
    const int cr = (c >> 10) & 31, cg = (c >> 5) & 31, cb = c & 31;
    for (int i = 0; i < count; ++i) {
        const uint16_t s = source[i];
        const int r = (s >> 10) & 31, g = (s >> 5) & 31, b = s & 31;
        if (r > g + b) {
            // A redder pixel gives a brighter colour.
            const uint8_t* row = lightLevelTable[31 - r];
            target[i] = uint16_t((row[cr] << 10) | (row[cg] << 5) | row[cb]);
        } else {
            target[i] = s;
        }
    }
}

// SpanFill is absent because its signature differs.
const NamedSpanOp spanOperators[18] = {
    {"SpanCopy", SpanCopy},
    {"SpanCopyTransparent", SpanCopyTransparent},
    {"SpanHue", SpanHue},
    {"SpanHueTransparent", SpanHueTransparent},
    {"SpanHueByGreen", SpanHueByGreen},
    {"SpanPartialHue", SpanPartialHue},
    {"SpanPartialHueTransparent", SpanPartialHueTransparent},
    {"SpanBlend50", SpanBlend50},
    {"SpanBlend75", SpanBlend75},
    {"SpanBlend75All", SpanBlend75All},
    {"SpanBlend25All", SpanBlend25All},
    {"SpanHueBlend75", SpanHueBlend75},
    {"SpanHueBlend75All", SpanHueBlend75All},
    {"SpanPartialHueBlend75", SpanPartialHueBlend75},
    {"SpanPartialHueBlend75All", SpanPartialHueBlend75All},
    {"SpanBlendTable", SpanBlendTable},
    {"SpanHueByGreenBlendTable", SpanHueByGreenBlendTable},
    {"SpanCensorBlood", SpanCensorBlood},
};

bool IsOpaqueRenderMode(int32_t mode) { return (mode & 0xF) == 0; }

// Bit 3 overrides the lower bits: mode 3 picks table 3 and returns 3, mode 0xB picks table 1 and
// returns 11. The choice holds until the next call.
int SelectBlendTable(int32_t mode) {
    const int m = mode & 0xF;
    currentBlendTable = (mode & 0x8) ? blendTables[1] : blendTables[m & 7];
    return m;
}

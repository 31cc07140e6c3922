#pragma once
#include <cstdint>

// Span operators: each writes count source pixels onto count target pixels in one way. All
// pixels are 5-5-5; 0 is transparent wherever an operator tests for it. H[i] below is colour i
// of hue entry drawHue of HueManager::hueTable.
using SpanOp = void (*)(uint16_t* target, const uint16_t* source, int count);

// Index (from 0) of the hue entry the recolouring operators use: the hue number minus 1.
extern int drawHue;
// 32 x 32 channel values [target channel][source channel], chosen by SelectBlendTable.
extern const uint16_t (*currentBlendTable)[32];

// Three quarters of a and one quarter of b, lowest bit set (never 0).
inline uint16_t mix(uint16_t a, uint16_t b) {
    return uint16_t((((((b & 0x739C) + (a & 0x739C)) >> 1) + (a & 0x7BDE)) >> 1) | 1);
}

// Count pixels of one colour (a run of decoded art).
void SpanFill(uint16_t* target, uint16_t colour, int count);
void SpanCopy(uint16_t* target, const uint16_t* source, int count);
void SpanCopyTransparent(uint16_t* target, const uint16_t* source, int count);
void SpanHue(uint16_t* target, const uint16_t* source, int count);
void SpanHueTransparent(uint16_t* target, const uint16_t* source, int count);
void SpanHueByGreen(uint16_t* target, const uint16_t* source, int count);
void SpanPartialHue(uint16_t* target, const uint16_t* source, int count);
void SpanPartialHueTransparent(uint16_t* target, const uint16_t* source, int count);
void SpanBlend50(uint16_t* target, const uint16_t* source, int count);
void SpanBlend75(uint16_t* target, const uint16_t* source, int count);
void SpanBlend75All(uint16_t* target, const uint16_t* source, int count);
void SpanBlend25All(uint16_t* target, const uint16_t* source, int count);
void SpanHueBlend75(uint16_t* target, const uint16_t* source, int count);
void SpanHueBlend75All(uint16_t* target, const uint16_t* source, int count);
void SpanPartialHueBlend75(uint16_t* target, const uint16_t* source, int count);
void SpanPartialHueBlend75All(uint16_t* target, const uint16_t* source, int count);
void SpanBlendTable(uint16_t* target, const uint16_t* source, int count);
void SpanHueByGreenBlendTable(uint16_t* target, const uint16_t* source, int count);
void SpanCensorBlood(uint16_t* target, const uint16_t* source, int count);

// The eighteen operators with their names, in the order above (tests and benchmarks).
struct NamedSpanOp {
    const char* name;
    SpanOp op;
};
extern const NamedSpanOp spanOperators[18];

// The operator on `rows` rows of `width` pixels: target rows `pitch` apart, source rows
// `width` apart (a glyph or a small picture onto a bitmap).
void SpanRows(SpanOp op, uint16_t* target, int pitch, const uint16_t* source, int width, int rows);

// Render modes: opaque when mode & 0xF is 0.
bool IsOpaqueRenderMode(int32_t mode);
// Points currentBlendTable at the mode's table (bit 3 set: table 1) and returns mode & 0xF.
int SelectBlendTable(int32_t mode);

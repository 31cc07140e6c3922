#pragma once
#include <cstddef>
#include <cstdint>

#include "media/movie/QmColorTables.h"

// The DCT frame kinds of the movie format: kind 3 (intra macroblocks with the format's own code)
// and kind 4 (motion copies or intra macroblocks with MPEG-1's codes), decoded straight into a
// 16-bit surface.

// Coefficient positions in transmission order (the JPEG/MPEG zig-zag, rows and columns exchanged).
extern const uint8_t kQmZigzag[64];
// The default intra quantiser matrix of MPEG-1, raster order.
extern const uint8_t kQmMpegIntraMatrix[64];

// The scale factors of the inverse transform, raster order: round(8192 / (s(r) s(c))).
const int* QmAanFactors();
void QmBuildKind3Table(int quality, int q[64]);
void QmBuildKind4Table(int quality, int q[64]);

// The scaled inverse transform of one block: rows, then columns, outputs shifted right by 17.
void QmInverseDct(const int64_t in[64], int out[64]);

// Where a frame is written: `pixels` rows `pitch` pixels apart; `previous` (same layout) is read
// by motion copies. `doubled` writes every pixel twice (the surface is twice the frame width).
struct QmDctTarget {
    uint16_t* pixels = nullptr;
    const uint16_t* previous = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    bool doubled = false;
};

// Both return the number of macroblocks that broke the stream's limits (0 for a clean frame);
// decoding stops at the end of the data.
int QmDecodeKind3Frame(const QmColorTables& tables, const int q[64], const uint8_t* data, size_t bytes,
                       const QmDctTarget& target);
// `flags` is byte 7 of the header: bit 0 every macroblock intra, bit 1 precise conversion.
// `data` is the whole payload (the bit stream starts at byte 8).
int QmDecodeKind4Frame(const QmColorTables& tables, const int q[64], uint8_t flags, const uint8_t* data, size_t bytes,
                       const QmDctTarget& target);

// One run/level pair of MPEG-1's AC code table (the code without its sign bit).
struct QmAcCode {
    uint16_t bits;
    uint8_t length;
    uint8_t run;
    uint8_t level;
};
extern const QmAcCode kQmAcCodes[];
extern const int kQmAcCodeCount;
// The dc size codes of MPEG-1 for luminance and chrominance, by size 0-8.
struct QmDcCode {
    uint8_t bits;
    uint8_t length;
};
extern const QmDcCode kQmDcLuma[9];
extern const QmDcCode kQmDcChroma[9];

#pragma once
#include <cstdint>

#include "render/Bmp.h"
#include "render/SpanOps.h"

// A run-length art entry as the cache returns it (art ids 0x4000 and above): a 32-bit value
// the blitters do not read, u16 width, u16 height, one u16 offset per row (in 16-bit words
// from the start of the run data), then the run data. A row is a list of runs {u16 gap,
// u16 count, count pixels}; count 0 ends the row. Little-endian, 2-byte aligned.
struct ArtEntry {
    uint16_t header[2];
    uint16_t width;
    uint16_t height;

    const uint16_t* words() const { return reinterpret_cast<const uint16_t*>(this); }
    const uint16_t* rowOffsets() const { return words() + 4; }
    const uint16_t* runData() const { return words() + 4 + height; }
    // The first run of row r (r below height).
    const uint16_t* row(int r) const { return runData() + rowOffsets()[r]; }
};

// True when every row offset and run of the entry lies inside its length bytes, every row
// ends, and no run reaches past the width. Entries that fail are never drawn.
bool ValidateArtEntry(const uint8_t* data, int32_t length);

// The entry of an art id through the cache (files 3 and 4): land 0..0x3FFF, statics 0x4000 +
// graphic; null when missing or (statics) not well formed. The entry stays owned by the cache.
// length, when given, receives the entry's size in bytes.
const ArtEntry* GetArt(int artId, int32_t* length = nullptr);
// The pixel at (x, y) of run-length art; 0 when transparent, outside or art is null.
uint16_t GetArtPixel(const ArtEntry* art, int x, int y);

// The target of the art blitters: pixel (x, y) at pixels + y * pitch + x.
void SetBlitTarget(uint16_t* pixels, int pitch);
extern uint16_t* blitTargetPixels;
extern int blitTargetPitch;

// Draws all of the art with its top-left at (x, y) of the target (cut to the art's width).
void BlitArt(SpanOp op, const ArtEntry* art, int x, int y);
// The same, limited to clip (target coordinates, right and bottom exclusive).
void BlitArtClipped(SpanOp op, const ArtEntry* art, const ClipRect& clip, int x, int y);

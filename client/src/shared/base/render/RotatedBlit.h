#pragma once
#include <cstdint>

#include "render/Bmp.h"

struct ArtEntry;

// The 256-step angle system of effects: step i is i x 2 pi / 256 radians. Sine and cosine
// times 65536, truncated toward zero.
extern int32_t angleSin[256];
extern int32_t angleCos[256];
void BuildAngleTables();
// pi radians are 128 steps; truncated toward zero. Callers use the result modulo 256.
int RadiansToAngleIndex(float radians);

// Art drawn turned by an angle step about its centre into the blit target. src is the
// art-space rectangle walked; (x, y) is where its top-left lands; clip is in target pixels.
// Art pixels of value 0 are transparent. The hued forms take the hue entry index.
void BlitArtRotated(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip);
void BlitArtRotatedHued(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip,
                        int hue);
// Through currentBlendTable.
void BlitArtRotatedBlended(const ArtEntry* art, const ClipRect& src, int x, int y, int angle, const ClipRect& clip);
void BlitArtRotatedHuedBlended(const ArtEntry* art, const ClipRect& src, int x, int y, int angle,
                               const ClipRect& clip, int hue);
// The bounds of rect turned by the angle step about its centre.
void RotateRectBounds(int angle, ClipRect* rect);

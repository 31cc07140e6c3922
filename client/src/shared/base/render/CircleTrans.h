#pragma once
#include <cstdint>

#include "render/Bmp.h"
#include "render/SpanOps.h"

class CObj;
struct ArtEntry;

// The circle of transparency: tall statics fade out around a point near the player so that
// the player stays visible behind them. There is one circle; its state is the class's.
class CircleTrans {
public:
    using BlendFn = uint16_t (*)(uint16_t drawn, uint16_t under, int d2);

    // r is held to 2..256.
    static void SetRadius(int r);
    // Each coordinate is held inside the gameplay window.
    static void SetPos(int x, int y);
    // Recomputes radiusSquared, shift, blend and the bounds.
    static void Update();
    // Whether the object fades (a static whose top is more than 5 above the player and whose
    // picture meets the circle's bounds).
    static bool Covers(const CObj* obj);
    // One visible run of a blit (target in the current back buffer): outside the circle the
    // operator writes, inside the operator's result is mixed with what was there.
    static void BlendSpan(SpanOp op, uint16_t* target, const uint16_t* source, int count);
    // Per 5-bit channel (drawn d2 + under (radiusSquared - d2)) / radiusSquared.
    static uint16_t BlendShift(uint16_t drawn, uint16_t under, int d2);
    static uint16_t BlendDivide(uint16_t drawn, uint16_t under, int d2);
    // Back to the start state (radius 64, centre half the gameplay window).
    static void Reset();

    static inline int32_t left = 0, top = 0, right = 0, bottom = 0;
    static inline int32_t radius = 64;
    static inline int32_t radiusSquared = 4096;
    static inline int32_t shift = 12;
    static inline int32_t centerX = 0;
    static inline int32_t centerY = 0;
    static inline BlendFn blend = &CircleTrans::BlendShift;
};

// BlitArtClipped whose visible runs go through CircleTrans::BlendSpan.
void BlitArtClippedCircle(SpanOp op, const ArtEntry* art, const ClipRect& clip, int x, int y);

/*
 * Blends art into the blit target so that it fades towards the centre of one shared circle.
 * SetRadius, SetPos and Reset change the circle and end in Update, which derives the squared
 * radius, the bounds and the blend function. Covers tells whether an object qualifies, and
 * BlitArtClippedCircle sends the visible runs through BlendSpan, which mixes them pixel by pixel.
 */
#include "render/CircleTrans.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "render/ArtBlit.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "world/CMobile.h"
#include "world/CObj.h"

namespace {
// An input of 1 also gives 0, but Update never passes it: a radius of at least 2 squares to at
// least 4.
int Log2IfPowerOfTwo(int v) {
    if (v <= 0 || (v & (v - 1)) != 0) return 0;
    int s = 0;
    while ((1 << s) < v) ++s;
    return s;
}

inline uint16_t Mix(uint16_t s, uint16_t t, int d2, int rs, int shift, bool byShift) {
    uint32_t out = 0;
    for (int at = 0; at <= 10; at += 5) {
        const int sc = (s >> at) & 31, tc = (t >> at) & 31;
        // With rs 4096 and d2 1024, a drawn 31 over 0 gives 31 * 1024 >> 12 = 7, so less of the
        // drawn pixel shows nearer the centre.
        const int v = sc * d2 + tc * (rs - d2);
        out |= uint32_t(byShift ? v >> shift : v / rs) << at;
    }
    return uint16_t(out);
}

// The blitter calls a plain function with no extra argument, so the wrapped operator reaches
// CircleRun through this static.
SpanOp circleOp = nullptr;
void CircleRun(uint16_t* target, const uint16_t* source, int count) {
    CircleTrans::BlendSpan(circleOp, target, source, count);
}

struct Init {
    Init() {
        CircleTrans::Reset();
        // CircleTransRadius and CircleTransPos in the configuration and the radius slider.
        configHooks().circleTransSetRadius = &CircleTrans::SetRadius;
        configHooks().circleTransSetPos = &CircleTrans::SetPos;
    }
} init;
} // namespace

uint16_t CircleTrans::BlendShift(uint16_t drawn, uint16_t under, int d2) {
    return Mix(drawn, under, d2, radiusSquared, shift, true);
}

uint16_t CircleTrans::BlendDivide(uint16_t drawn, uint16_t under, int d2) {
    return Mix(drawn, under, d2, radiusSquared, shift, false);
}

void CircleTrans::Update() {
    radiusSquared = radius * radius;
    shift = Log2IfPowerOfTwo(radiusSquared);
    // Radius 64 squares to 4096 and can shift by 12; radius 50 gives 2500, which is no power of
    // two, and has to divide.
    blend = shift ? &CircleTrans::BlendShift : &CircleTrans::BlendDivide;
    left = centerX - radius - 1;
    top = centerY - radius - 1;
    right = centerX + radius + 1;
    bottom = centerY + radius + 1;
}

void CircleTrans::SetRadius(int r) {
    radius = r < 2 ? 2 : (r > 256 ? 256 : r);
    Update();
}

void CircleTrans::SetPos(int x, int y) {
    const int w = GraphicManager::getGameplayWindowPixelWidth();
    const int h = GraphicManager::getGameplayWindowPixelHeight();
    // The upper limit applies only once the window has a size: at width 800 an x of 900 becomes
    // 799, at width 0 it stays 900.
    centerX = x < 0 ? 0 : (w > 0 && x > w - 1 ? w - 1 : x);
    centerY = y < 0 ? 0 : (h > 0 && y > h - 1 ? h - 1 : y);
    Update();
}

void CircleTrans::Reset() {
    radius = 64;
    centerX = GraphicManager::getGameplayWindowPixelWidth() / 2;
    centerY = GraphicManager::getGameplayWindowPixelHeight() / 2;
    Update();
}

bool CircleTrans::Covers(const CObj* obj) {
    if (!obj || obj->IsDynamic()) return false;
    if (obj->graphic >= 6038 && obj->graphic <= 6066) return false;
    const int playerZ = pPlayerObject ? pPlayerObject->z : 0;
    // With the player at z 0, an object at z 0 and height 5 stays solid, while height 6 can fade.
    // Without a player, z 0 is assumed.
    if (obj->z + obj->GetHeight() - playerZ <= 5) return false;
    const ClipRect pic{obj->screenRect.left - viewScreenOffsetX, obj->screenRect.top - viewScreenOffsetY,
                       obj->screenRect.right - viewScreenOffsetX, obj->screenRect.bottom - viewScreenOffsetY};
    return RectsOverlap(pic, ClipRect{left, top, right, bottom});
}

void CircleTrans::BlendSpan(SpanOp op, uint16_t* target, const uint16_t* source, int count) {
    if (!op || count <= 0) return;
    // The run's place in view coordinates comes from its offset in the blit target.
    const int pitch = blitTargetPitch;
    const ptrdiff_t at = blitTargetPixels && pitch > 0 ? target - blitTargetPixels : -1;
    if (at < 0) {
        op(target, source, count);
        return;
    }
    const int py = int(at / pitch), px0 = int(at % pitch);
    const int dy = py - centerY;
    // The whole run lies on one row, so a row beyond the radius needs no test per pixel.
    if (dy * dy > radiusSquared) {
        op(target, source, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int dx = px0 + i - centerX;
        const int d2 = dx * dx + dy * dy;
        if (d2 > radiusSquared) {
            op(target + i, source + i, 1);
            continue;
        }
        // The operator works on a copy, so target[i] still holds the old pixel for the blend. If
        // the operator leaves the copy alone, mixing two equal colours changes nothing visible.
        uint16_t drawn = target[i];
        op(&drawn, source + i, 1);
        target[i] = blend(drawn, target[i], d2);
    }
}

void BlitArtClippedCircle(SpanOp op, const ArtEntry* art, const ClipRect& clip, int x, int y) {
    // Restoring the previous operator lets one such blit run inside another.
    SpanOp saved = circleOp;
    circleOp = op;
    BlitArtClipped(&CircleRun, art, clip, x, y);
    circleOp = saved;
}

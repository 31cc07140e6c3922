#pragma once
#include <cstdint>

#include "gump/CGump.h"
#include "render/CDrawItem.h"

class CMobile;
class CMissileGump;
class CSequence;

// The draw item of an effect with a place in the world: listed in the draw table so the art
// is painted in the right depth order. Owned by its gump.
class CMissileItem : public CDrawItem {
public:
    explicit CMissileItem(CMissileGump* owner);
    ~CMissileItem() override;

    void Release() override { delete this; }
    void DrawClip(const ClipRect& clip) override;
    void CalcScreenRect() override;
    bool IsDynamic() const override { return true; }
    bool IsMissile() const override { return true; }
    uint32_t GetTileFlags() const override { return 4; }
    int GetTopZ() const override { return z; }
    int GetBottomZ() const override { return z; }
    int GetZToward(int) const override { return z; }
    void RemoveFromWorld() override {}

    // Sets the exact map position and the location (its truncation).
    void SetMapPosition(double x, double y, double zz);

    CMissileGump* owner;
    double mapX = 0, mapY = 0, mapZ = 0;
    double mapStepX = 0, mapStepY = 0, mapStepZ = 0;
};

// One graphical effect: a top-level gump that draws nothing and lives by its per-tick update.
class CMissileGump : public CGump {
public:
    // Flights: place to place, place to mobile, mobile to place, mobile to mobile.
    CMissileGump(int srcX, int srcY, int srcZ, int dstX, int dstY, int dstZ, int graphic, int speed,
                 int fixedDirection, int explode, uint32_t hue, uint32_t renderMode);
    CMissileGump(int srcX, int srcY, int srcZ, CMobile* target, int graphic, int speed, int fixedDirection,
                 int explode, uint32_t hue, uint32_t renderMode);
    CMissileGump(CMobile* source, int dstX, int dstY, int dstZ, int graphic, int speed, int fixedDirection,
                 int explode, uint32_t hue, uint32_t renderMode);
    CMissileGump(CMobile* source, CMobile* target, int graphic, int speed, int fixedDirection, int explode,
                 uint32_t hue, uint32_t renderMode);
    // A standing effect at a place.
    CMissileGump(int x, int y, int z, int graphic, int speed, int duration, int startBackwards, int bounce,
                 uint32_t hue, uint32_t renderMode);
    // An effect playing on a mobile (drawn by the mobile).
    CMissileGump(CMobile* mobile, int graphic, int speed, int duration, int startBackwards, int bounce,
                 uint32_t hue, uint32_t renderMode);
    // A lightning bolt on a mobile.
    CMissileGump(CMobile* mobile, uint32_t hue, uint32_t renderMode);
    ~CMissileGump() override;

    void Update() override;
    bool IsMissileGump() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    // The effect draws nothing itself and is never under the pointer.
    void SaveUnder(const ClipRect&) override {}
    void Draw(const ClipRect&) override {}
    bool HitTest(int, int) override { return false; }

    int16_t targetX = 0, targetY = 0, targetZ = 0;
    CMobile* target = nullptr;
    CMissileItem* drawItem = nullptr;
    int32_t targetScreenX = 0, targetScreenY = 0;
    double stepX = 0, stepY = 0;
    double exactX = 0, exactY = 0;
    uint8_t angle = 0;
    uint8_t stepsLeft = 0;
    uint8_t frameDelay = 1;
    uint8_t frameTimer = 0;
    uint8_t speed = 0;
    uint16_t firstArt = 0;
    uint16_t endArt = 0;
    uint16_t art = 0;
    int32_t explode = 0;
    int32_t rotates = 0;
    int32_t stationary = 0;
    int32_t backwards = 0;
    int32_t bounce = 0;
    int32_t animated = 0;
    int32_t lightning = 0;
    CMissileGump* nextEffect = nullptr;
    CSequence* sequence = nullptr;
    uint32_t hue = 0;
    uint32_t renderMode = 0;

    // The random source of the lightning images (a number below n); tests may replace it.
    static inline int (*randomBelow)(int n) = nullptr;

private:
    void InitCommon(int graphic, bool fixedFlight, uint32_t hue, uint32_t renderMode);
    void InitFlightStart(int screenX, int screenY, int cellX, int cellY, int cellZ);
    void InitFlightToPlace(int dstX, int dstY, int dstZ, int speedArg);
    void InitFlightToMobile(CMobile* target, int speedArg);
    void InitFlightAngle(int fixedDirection, int explodeArg);
    void InitStanding(int speedArg, int duration, int startBackwards, int bounceArg);
    void ComputeAngle();
    void Advance();
    // Steps the art; true when it changed.
    bool StepArt();
    void Relist();
};

// Screen points in view pixels.
void EffectScreenPointOfCell(int x, int y, int z, int* sx, int* sy);
void EffectScreenPointOfMobile(const CMobile* mobile, int* sx, int* sy);

// Packets 0x70 and 0xC0: type 0 a flight, 1 lightning on the source, 2 a standing effect at
// the source location, 3 an effect on the source mobile. While a sequence is recorded the
// effect is stored instead of played.
void StartGraphicalEffect(int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY, int srcZ,
                          int dstX, int dstY, int dstZ, int speed, int duration, int startBackwards, int bounce,
                          int fixedDirection, int explode);
void StartHuedGraphicalEffect(int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY,
                              int srcZ, int dstX, int dstY, int dstZ, int speed, int duration, int startBackwards,
                              int bounce, int fixedDirection, int explode, uint32_t hue, uint32_t renderMode);

// Moves every effect by (dX, dY) after the view zero point moved by (-dX, -dY).
void ScrollEffects(int dX, int dY);
// Deletes every top-level effect (a map recentring).
void DeleteAllMissileGumps();
// Deletes every effect that flies to or plays on the mobile (the mobile is going away).
void DeleteMissileGumpsOf(CMobile* mobile);
// Draws a static art with the effect blitters, its top-left at rect's top-left (world
// pixels); 0 when the art is missing, else the blitter's answer.
int DrawArtItem(int graphic, int angle, const ClipRect& rect, const ClipRect& clip, uint32_t hue,
                uint32_t renderMode);

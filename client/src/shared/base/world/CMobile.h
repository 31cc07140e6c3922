#pragma once
#include <cstdint>

#include "world/CObj.h"

class CSequence;

constexpr int kEquipmentLayers = 30;
enum EquipmentLayer : int {
    LAYER_NONE = 0,
    LAYER_RIGHT_HAND = 1,
    LAYER_LEFT_HAND = 2,
    LAYER_BACKPACK = 21,
    LAYER_MOUNT = 25,
    LAYER_VENDOR_STOCK = 26,
    LAYER_VENDOR_BUY = 27,
};

// Map steps of directions 0-7 (0 north, clockwise); the first two repeat at the end.
extern const int directionOffsetX[10];
extern const int directionOffsetY[10];

// Cleared for good once a notoriety of 100 or more has been read.
extern uint8_t showCriminalWarning;

// One step reported by the server.
struct MobileStep {
    int16_t x = 0, y = 0, z = 0;
    uint16_t graphic = 0;
    uint8_t direction = 0; // bit 7 running
    uint8_t statusFlags = 0;
};

// A creature or character: a container that wears items in 30 layers, queues steps and plays
// actions.
class CMobile : public CContainerObj {
public:
    CMobile();
    CMobile(uint32_t serial, int body, int increment);
    ~CMobile() override;

    ListLinks<CMobile> mobileLinks;
    CDynamicObj* layers[kEquipmentLayers] = {};
    int32_t stepTicksLeft = 0;
    int32_t frameCounter = 0;
    int32_t running = 0;
    int32_t standing = 0;
    uint32_t activityTime = 0;
    int32_t warMode = 0;
    MobileStep steps[4];
    int16_t prevX = 0, prevY = 0, prevZ = 0;
    int32_t stepCount = 0;
    int32_t pixelOffsetX = 0, pixelOffsetY = 0;
    int32_t drawZ = 0;
    int32_t falling = 0, fallHeight = 0;
    int32_t actionRunning = 0;
    uint16_t actionFrame = 0;
    uint16_t groupFrameCount = 0;
    uint16_t action = 0;
    uint16_t actionTicks = 0;
    uint16_t actionDelay = 0;
    uint16_t actionBackward = 0;
    uint16_t actionBounce = 0;
    uint16_t actionRepeatCount = 0;
    uint16_t actionRepetition = 0;
    int32_t marked = 0;
    CGump* attachedEffects = nullptr;
    CSequence* pendingSequence = nullptr;
    int32_t effectGrowX = 0, effectGrowY = 0;
    int32_t actionListIndex = -1;
    CGump* tradeWindow = nullptr;
    void ForgetWindow(CGump* window) override;
    int32_t notoriety = 0;

    // The mobile's own operations.
    virtual void ComputeFigureBounds() {}
    // The figure's rectangle (world pixels) without touching screenRect (render/FigureDraw.cpp).
    void ComputeFigureBounds(ClipRect* out);
    // The figure's anchor point in world pixels (render/FigureDraw.cpp).
    void GetScreenAnchor(int* x, int* y) const override;
    // Seated on a chair (render/SeatedFigure.cpp): non-zero when a composed pixel of the
    // seated picture lies under world point (x, y).
    virtual bool HitTestFigure(int x, int y);
    // The seated figure's rect and picture; they replace the standing ones while IsSeated.
    void CalcSeatedBounds(ClipRect* out);
    void DrawSeated(const ClipRect& clip);
    virtual int GetActionFrame() const { return actionRunning ? actionFrame : -1; }
    // Sets drawZ: the altitude the figure is drawn at between two cells while it steps.
    virtual void UpdateWalkZ();
    virtual bool IsDead() const { return graphic == 402 || graphic == 403; }
    virtual void PlayFootstep();
    // While listed: repaints the light areas of the worn and held light sources (and, for the
    // player with the circle of transparency on, the circle's bounds) before the figure moves.
    void DirtyAttachedLights();
    virtual void SetNotoriety(int value);
    virtual bool CanHarmWithoutWarning();
    virtual bool CanHelpWithoutWarning();

    bool IsMobile() const override { return true; }
    int GetHeight() const override { return 15; }
    int GetTileDataExtra() const override { return 1; }
    bool CanPickUp() const override { return false; }
    uint32_t GetTileFlags() const override { return 0; }
    // The roof clip and the cover test (render/RoofClip.cpp).
    bool IsHidden() const override;
    int GetArtId() const override;
    void Release() override;
    // Listed by the figure rule in the cell it steps into; every listing may step a footstep.
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    // The figure's picture: body, mount, worn items and attached effects (render/FigureDraw.cpp).
    void CalcScreenRect() override;
    void DrawClip(const ClipRect& clip) override;

    int GetNotoriety();
    bool IsMounted() const;
    // The worn item of a layer, or null (the layer is bounded to 0-29).
    CDynamicObj* GetLayer(int layer) const;
    void StartAction(int action, int frameCount, int delay, int repeatCount, int backward, int bounce);
    bool StopAction();
    void PlayDeath(uint32_t corpseSerial, int fallFlag);

    // What the last footstep played (tests watch it): sound id, and whether it was the
    // player's own.
    static inline int lastFootstepSound = -1;
    static inline int lastFootstepOwn = 0;
    static inline long footstepCount = 0;

private:
    void Init(int body);
};

// The player's own mobile.
class CPlayerMobile : public CMobile {
public:
    CPlayerMobile();
    CPlayerMobile(uint32_t serial, int body, int increment);
    ~CPlayerMobile() override;

    int32_t hits = 0, maxHits = 0, mana = 0, maxMana = 0, stamina = 0, maxStamina = 0;
    int32_t statusCompare[3] = {-1, -1, -1};
    CMobile* combatant = nullptr;
    int32_t following = 0;
    uint32_t followSerial = 0;
    int32_t followRequest[3] = {};
    uint32_t walkKeys[5] = {};

    // The first non-zero walk key, cleared (0 when none).
    uint32_t TakeWalkKey();
    // Into the first empty slot (nothing when all five hold keys).
    void AddWalkKey(uint32_t key);
    // Into slot index 0..4; other indexes are ignored.
    void SetWalkKey(uint32_t key, int index);
    // Also sets the view's zero point from the player's cell and step.
    void UpdateWalkZ() override;

    bool IsPlayer() const override { return true; }
    // The player is never cut by the roof clip: hidden only when not listed.
    bool IsHidden() const override { return inDrawList == 0; }
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    void SetNotoriety(int value) override;
    bool CanHarmWithoutWarning() override { return true; }
    bool CanHelpWithoutWarning() override { return true; }
};

// The hue a mobile's notoriety is shown in (0 for a null mobile).
int GetNotorietyHue(CMobile* mobile);

// The pending links between dying mobiles and their corpses.
struct DeathRecord {
    uint32_t corpseSerial;
    uint32_t mobileSerial; // with bit 31 set
    int32_t direction;
    int32_t fallFlag;
};
int AddDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial, int direction, int fallFlag);
CObj* FindCorpseByMobileSerial(uint32_t mobileSerial);
bool HasDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial);
void RemoveDeathRecord(uint32_t corpseSerial, uint32_t mobileSerial, int keepMobile);
int DeathRecordCount();
const DeathRecord* GetDeathRecords();
void ClearDeathRecords();

// Ticks a step of this mobile takes from one cell to the next.
int FramesPerTile(const CMobile* mobile);

struct MovementAction {
    int action;
    int frame;
};
MovementAction SelectMovementAction(int body, int direction, int frameCounter, int actionFrame, int frameCount,
                                    int actionId, int running, int mounted, int standing, int rightHandLight);

#pragma once
#include <cstdint>

#include "gump/CGump.h"

class CMobile;

// The health bar that hangs below a mobile in the game view: the last target's (kind 1) or the
// combatant's the server names (kind 2). It asks for the mobile's status when it opens, follows
// the mobile every tick and closes itself when the mobile is gone. The status handlers write
// hits and maxHits of every bar of the serial.
class CTargetGump : public CGump {
public:
    static constexpr int kFrameArt = 4200, kFillArt = 4201;
    explicit CTargetGump(CMobile* mobile);
    ~CTargetGump() override;

    // Paints the frame in the mobile's notoriety colour and the fill to hits / maxHits.
    void Render();
    // How many columns of the fill show: floor(34 x fraction) - 1, none for 0 hits; a full bar
    // when hits pass the maximum or the maximum is 0.
    static int FillColumns(int hits, int maxHits);

    void Draw(const ClipRect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void Update() override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsTargetGump() const override { return true; }

    int32_t kind = 0;
    int32_t maxHits = 1;
    int32_t hits = 1;
    uint32_t serial = 0;
    CMobile* mobile = nullptr;  // looked up again by serial every tick
    int renders = 0;            // diagnostics

    // Every bar, in the order made.
    static CTargetGump* bars[];
    static int barCount;
    static constexpr int kMaxBars = 64;
};

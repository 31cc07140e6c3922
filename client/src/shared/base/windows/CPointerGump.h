#pragma once
#include "gump/CGump.h"

// The guide arrow: points from the player toward a map place the server names, kept at that
// place on screen inside the game view; every eleventh tick it flashes in hue 34.
class CPointerGump : public CGump {
public:
    CPointerGump(int targetX, int targetY, int kind);
    ~CPointerGump() override;

    void Draw(const ClipRect& dirty) override;
    // Never hit: the mouse goes through to the world (the base's mouse operations ignore it).
    bool HitTest(int, int) override { return false; }
    void Update() override;
    bool UsesColorKey() const override { return true; }
    bool IsPointerGump() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    // The arrow art for a map direction in 256ths of a turn (0 north, 64 east).
    static int ArtForAngle(int angle);

    int targetX = 0, targetY = 0;
    int kind = 0;
    int tickCounter = 0;
    int artBase = 4500;
    int artId = 4500;  // the arrow drawn last
    bool hued = false;  // whether the last redraw was the flash
};

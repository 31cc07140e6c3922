#pragma once
#include "gump/CGump.h"

// A button drawn from gump art (or an invisible hot spot over a rectangle) that calls a callback
// on its owner: mode 0 clicks on release, 1 toggles between frames 0 and 1, 2 repeats while held.
class CButtonGump : public CGump {
public:
    CButtonGump(int x, int y, CGump* ignored, int mode, int firstFrame, GumpButtonCallback callback, int normalArt,
                int pressedArt, int group);
    // A hot spot over left..right x top..bottom (inclusive), hit anywhere in it.
    CButtonGump(int left, int top, int right, int bottom, CGump* ignored, int mode, int firstFrame,
                GumpButtonCallback callback, int group);
    ~CButtonGump() override;

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override { hovered = 0; }
    void OnMouseTick() override;
    void Update() override;
    bool IsButtonGump() const override { return true; }
    int MinimizedGroup() const override { return group; }

    // Hands the bitmaps of frames 0 and 1 to the button (which owns them from then on).
    void SetOwnBitmaps(BMP* normal, BMP* pressed);

    int32_t mode = 0;
    int32_t repeatDelay = 0;
    int32_t buttonId = 0;
    int32_t pressedArt = 0;
    int32_t hoverArt = 0;
    int32_t blinkOffTicks = 10;
    int32_t blinkOnTicks = 1;
    int32_t blinkArt = 0;
    int32_t reportsId = 0;
    int32_t disabled = 0;
    int32_t group = 0;
    int32_t ownBitmap = 0;
    int32_t hovered = 0;
    int32_t shapedHit = 1;
    GumpButtonCallback callback = nullptr;
    int32_t buttonDown = 0;
    int32_t blinkOn = 0;
    int32_t blinkCounter = 0;

private:
    void Report();
    GumpFrame frameTable[2];
};

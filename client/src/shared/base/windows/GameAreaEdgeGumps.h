#pragma once
#include <cstdint>

#include "gump/CGump.h"

// One of the four thin strips around the game area (0 top, 1 bottom, 2 left, 3 right): art
// 2700 repeated along the top and bottom, 2701 down the sides. Dragging one moves the whole
// game area on the screen, never past the screen's top-left or bottom-right corner.
class GameAreaEdgeGump : public CGump {
public:
    explicit GameAreaEdgeGump(int which);
    ~GameAreaEdgeGump() override;

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    // Right buttons do nothing here, but the press gave this strip the capture.
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;

    bool IsGameAreaRelative() const override { return true; }
    bool IsGameAreaEdgeGump() const override { return true; }
    bool UsesColorKey() const override { return false; }
    bool IsClosedByCloseAll() const override { return false; }

    static constexpr int kHorizontalArt = 2700, kVerticalArt = 2701;

    int which = 0;
    int32_t dragging = 0;
    int32_t anchorX = 0, anchorY = 0;
};

// The four strips, by which; null where none exists.
extern CGump* gameAreaEdgeGumps[4];
void CreateGameAreaEdgeGumps();
// Deletes the strips present and makes the four anew for the game area's present size.
void RecreateGameAreaEdgeGumps();
extern long gameAreaEdgeRecreations;

#pragma once
#include <cstdint>

class CGump;

// Where GraphicManager meets the view, the map and the windows (GraphicManagerLinks.cpp).
int ViewMapWidth();
int ViewScreenOffsetX();
int ViewScreenOffsetY();
int ViewRingOffset();
void ViewDirtyWhole();
void ViewRender();
void DrawGumpsAndPresent();
CGump* CreateMainMenuGump();
void ShowDeathText(const char* text);
void OpenDeathMenu();

namespace GraphicManager {
// Where DrawTextFrame puts its line (screen x, top row).
constexpr int kTextFrameX = 20;
constexpr int kTextFrameY = 40;
// One step of the death fade over the view's rows, walking the ring.
void FadeViewOneStep();
}  // namespace GraphicManager

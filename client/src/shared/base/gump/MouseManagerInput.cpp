// Mouse input to the gumps: the button messages, the wheel and the per-tick hover, leave, drag
// and tick events.
#include "gump/MouseManager.h"

void MouseManager::buttonPoint(int x, int y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    const bool valid = currentIndex >= 0 && cursors[currentIndex].valid;
    imageX = x - (valid ? hotX : 0);
    imageY = y - (valid ? hotY : 0);
}

void MouseManager::SetCapture(CGump* gump) { pCapture = gump; }
void MouseManager::OnLButtonDown(int x, int y) { buttonPoint(x, y); }
void MouseManager::OnLButtonUp(int x, int y) { buttonPoint(x, y); }
void MouseManager::OnRButtonDown(int x, int y) { buttonPoint(x, y); }
void MouseManager::OnRButtonUp(int x, int y) { buttonPoint(x, y); }
void MouseManager::OnMouseMove(int x, int y) { SetPosition(x, y); }
void MouseManager::OnWheel(int x, int y, int) { buttonPoint(x, y); }
void MouseManager::Update() {}
void MouseManager::UpdateHelpHovering() {}
void MouseManager::GetMapPosAt(int, int, int* mapX, int* mapY) {
    if (mapX) *mapX = -1;
    if (mapY) *mapY = -1;
}

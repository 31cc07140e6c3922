// Whether the pointer is near the centre of the game area (walking there walks, farther runs).
#include "gump/MouseManager.h"
#include "render/GraphicManager.h"

bool MouseManager::IsNearCenter() {
    int x = 0, y = 0;
    GetPosition(&x, &y);
    const long long dx = x - GraphicManager::getGameplayWindowCenterX();
    const long long dy = y - GraphicManager::getGameplayWindowCenterY();
    return 9 * dx * dx + 16 * dy * dy <= 409600;
}

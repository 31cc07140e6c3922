#include "gump/CDeathMenuGump.h"

#include "render/GraphicManager.h"

CDeathMenuGump::CDeathMenuGump() {
    name = "death menu gump";
    artId = 5100;
    width = 280;
    height = 100;
    x = GraphicManager::getGameplayWindowCenterX() - 140;
    y = GraphicManager::getGameplayWindowCenterY() - 50;
}

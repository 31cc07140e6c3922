#include "world/CObjectManager.h"

#include "core/NVReport.h"

void CObjectManager::startup() {
    NVReport::message("CObjectManager::startup: begin.\n");
    started = 1;
}

void CObjectManager::shutdown() {
    NVReport::message("CObjectManager::shutdown: stopping.\n");
    started = 0;
}

void CObjectManager::UpdateMovement() {}
void CObjectManager::ClearWorld() {}
void AgeSavedBarks() {}

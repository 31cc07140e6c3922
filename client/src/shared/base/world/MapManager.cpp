#include "world/MapManager.h"

#include "core/NVReport.h"

void MapManager::startup() {
    NVReport::message("MapManager::startup: begin.\n");
    started = 1;
}

void MapManager::shutdown() {
    NVReport::message("MapManager::shutdown: stopping.\n");
    started = 0;
}

void MapManager::Reset() {}

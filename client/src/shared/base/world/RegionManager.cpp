#include "world/RegionManager.h"

#include "core/NVReport.h"

void RegionManager::startup() {
    NVReport::message("RegionManager::startup: begin.\n");
    started = 1;
}

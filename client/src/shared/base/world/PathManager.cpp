#include "world/PathManager.h"

#include "core/NVReport.h"

void PathManager::startup() {
    NVReport::message("PathManager::startup: begin.\n");
    started = 1;
}

void PathManager::shutdown() {
    NVReport::message("PathManager::shutdown: stopping.\n");
    started = 0;
}

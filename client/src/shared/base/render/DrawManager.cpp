#include "render/DrawManager.h"

#include "core/NVReport.h"

void DrawManager::startup() {
    NVReport::message("DrawManager::startup: begin.\n");
    started = 1;
}

void DrawManager::shutdown() {
    NVReport::message("DrawManager::shutdown: stopping.\n");
    started = 0;
}

void ResetDrawTable() { NVReport::message("ResetDrawTable: draw cells cleared.\n"); }

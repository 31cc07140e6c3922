#include "render/HueManager.h"

#include "core/NVReport.h"

void HueManager::startup() {
    NVReport::message("HueManager::startup: begin.\n");
    for (HueEntry& h : hueTable)
        for (int i = 0; i < 32; ++i) h.colors[i] = static_cast<uint16_t>((i << 10) | (i << 5) | i);
    started = 1;
}

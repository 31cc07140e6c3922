#include "world/MzezuDanager.h"

#include "core/NVReport.h"

void MzezuDanager::startup() {
    NVReport::message("MzezuDanager::startup: begin.\n");
    started = 1;
}

#include "render/thelightthingie.h"

#include "core/NVReport.h"

void thelightthingie::startup() {
    NVReport::message("thelightthingie::startup: begin.\n");
    started = 1;
}

void thelightthingie::shutdown() {
    NVReport::message("thelightthingie::shutdown: stopping.\n");
    started = 0;
}

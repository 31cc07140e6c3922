/*
 * Startup logs its begin message, then marks itself as started.
 */
#include "render/SkipDrawHandler.h"

#include "core/NVReport.h"

void SkipDrawHandler::startup() {
    NVReport::message("SkipDrawHandler::startup: begin.\n");
    started = 1;
}
